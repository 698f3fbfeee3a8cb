// The round of the levels through the executable: from the loader on a fresh data folder into
// level 1, a win recorded as the level-complete screen records it, the map and on into level 2,
// with the saved settings left in prefs.json.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Files.h"

namespace {

namespace fs = std::filesystem;

std::string Holdrun(const std::string& args) {
    std::string out;
    FILE* p = popen((std::string(HR_HOLDRUN_EXE) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

TEST(LevelLoop, FromTheLoaderThroughAWinAndTheMapIntoLevelTwo) {
    const hr::test::TempDir dir("level-loop");
    const fs::path& data = dir.path();
    const std::string fixtures = HR_FIXTURES_DIR;
    const std::string out = Holdrun("sim Loader --content " + fixtures + "/levels/content --data-dir " + data.string() +
                                " --input " + fixtures + "/levels/win_level_one.json --dump Level --dump-at 0.2,2,7.2 --seconds 7.3");
    std::vector<std::string> scenes;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        auto line = nlohmann::json::parse(out.substr(start, end - start), nullptr, false);
        if (line.is_object() && line.contains("scene")) scenes.push_back(line["scene"]);
    }
    ASSERT_GE(scenes.size(), 3u) << out;  // the three asked for, then the end of the run
    EXPECT_EQ(scenes[0], "Level1");
    EXPECT_EQ(scenes[1], "LevelProgression");
    EXPECT_EQ(scenes[2], "Level2");  // level 2 is not one that opens the upgrade screen

    std::ifstream file(data / "prefs.json");
    auto prefs = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << "no prefs.json in " << data;
    const auto& ints = prefs["int"];
    EXPECT_EQ(ints["home"], 1);
    EXPECT_EQ(ints["currentLevel"], 2);
    EXPECT_EQ(ints["SelectedLevel"], 2);
    EXPECT_EQ(ints["DisplayLevel"], 2);
    EXPECT_EQ(ints["isLevelComplete"], 0);  // the map has shown the step
    EXPECT_EQ(ints["levelSelection"], 0);
    EXPECT_EQ(ints["playingFromLS"], 0);
    EXPECT_FALSE(ints.contains("loopCount"));
}

// Started from its start screen and held from just after the start press, the pedal sends the
// whole group into the first level's traps: the race runs and every racer has been released
// (whether they get through is the player's timing).
TEST(LevelLoop, TheGameStartsOnLevelOneWhereAHeldPedalSendsTheWholeGroup) {
    const hr::test::TempDir dir("level-one");
    const fs::path& data = dir.path();
    const std::string out = Holdrun("sim Loader --data-dir " + data.string() + " --input " + std::string(HR_FIXTURES_DIR) +
                                    "/levels/hold_pedal.json --dump Race --dump-at 0.3,20 --seconds 20.5");
    std::vector<nlohmann::json> lines;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        auto line = nlohmann::json::parse(out.substr(start, end - start), nullptr, false);
        if (line.is_object() && line.contains("objects")) lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 2u) << out;
    EXPECT_EQ(lines[0]["scene"], "Level1");
    const auto& race = lines[1]["objects"][0]["components"][0]["fields"];
    EXPECT_EQ(race["race"], true) << race.dump();
    EXPECT_EQ(race["currentOpp"], race["totalNumberOfPlayers"].get<int>() - 1) << race.dump();
}

}  // namespace
