// A course played through the game's screens by `holdrun sim`: the start button and the pedal lead
// to the level-complete screen, and a crash to the crash screen, a continue and the finish; the
// run's analytics.jsonl holds the progression.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Files.h"

namespace {

namespace fs = std::filesystem;

struct SimRun {
    int code = -1;
    std::vector<nlohmann::json> dumps;     ///< the dump lines
    std::vector<std::string> progression;  ///< the game analytics' texts, in order
};

SimRun Sim(const std::string& input, const std::string& name) {
    const hr::test::TempDir dir("flow-" + name);
    const fs::path& data = dir.path();
    std::string fixtures = HR_FIXTURES_DIR;
    std::string cmd = std::string(HR_HOLDRUN_EXE) + " sim " + fixtures + "/flow/level4.json --seconds 20 --input " +
                      fixtures + "/flow/" + input +
                      " --dump GameplayUI/GameOver,GameplayUI/LevelComplete/NextButton --dump-every 0.5 --data-dir " +
                      data.string() + " 2>/dev/null";
    SimRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? out.size() : end + 1;
        if (line.rfind("{\"frame\"", 0) == 0) r.dumps.push_back(nlohmann::json::parse(line));
    }
    std::ifstream events(data / "analytics.jsonl");
    for (std::string line; std::getline(events, line);) {
        auto e = nlohmann::json::parse(line);
        if (e.value("service", "") == "game") r.progression.push_back(e.value("progression", ""));
    }
    return r;
}

/// The first dump time at which the object at `path` is active, or -1.
double FirstActive(const SimRun& r, const std::string& path) {
    for (const auto& d : r.dumps)
        for (const auto& o : d["objects"])
            if (o["path"] == path && o.value("active", false)) return d["t"].get<double>();
    return -1;
}

TEST(FlowRun, TheStartButtonAndThePedalLeadToTheLevelCompleteScreen) {
    SimRun r = Sim("play_through.json", "win");
    ASSERT_EQ(r.code, 0);
    EXPECT_GT(FirstActive(r, "GameplayUI/LevelComplete/NextButton"), 10);
    EXPECT_LT(FirstActive(r, "GameplayUI/GameOver"), 0);
    EXPECT_EQ(r.progression, std::vector<std::string>{"Level_1 Completed"});
}

TEST(FlowRun, ACrashIsContinuedAndTheRaceStillFinishes) {
    SimRun r = Sim("crash_continue.json", "crash");
    ASSERT_EQ(r.code, 0);
    const double crash = FirstActive(r, "GameplayUI/GameOver");
    EXPECT_NEAR(crash, 4.0, 0.51);
    EXPECT_GT(FirstActive(r, "GameplayUI/LevelComplete/NextButton"), crash);
    EXPECT_EQ(r.progression, (std::vector<std::string>{"Level_1 Crashed", "Level_1 Crashed", "Level_1 Completed"}));
}

}  // namespace
