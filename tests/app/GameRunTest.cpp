// The game as a player meets it, played by `holdrun sim Loader` on the game's own content with
// pointer events only: the loader opens the saved level with the shared screens, a won level leads
// through the level map to the next level (which brings the shared screens back itself), and the
// end screens request an interstitial only from level 3 on (ads.jsonl).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Everything a test looks at is parsed into memory here, because Play deletes the data folder
// before it returns. `prefs` stays null if the run left no prefs.json.
struct GameRun {
    std::vector<json> dumps;
    std::vector<json> ads;
    json prefs;
};

// A file that does not exist gives an empty list, so a run without adverts counts as zero calls. A
// malformed line throws from the parser.
std::vector<json> JsonLines(const fs::path& file) {
    std::vector<json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(json::parse(line));
    return out;
}

/// Runs the loader with `input` for `seconds`; `savedLevel` > 0 starts from that saved level.
GameRun Play(const std::string& name, const std::string& input, double seconds, const std::string& dump, int savedLevel = 0) {
    // The name keeps the tests apart and the process id keeps parallel test processes apart; a
    // leftover folder of the same name is cleared first, so no old state leaks in.
    const fs::path data = fs::temp_directory_path() / ("holdrun-game-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    // With 0 no prefs.json is written and the game starts fresh. The temporary stream closes at
    // the end of the statement, so the file is complete before the command starts.
    if (savedLevel > 0)
        std::ofstream(data / "prefs.json") << json{{"version", 1}, {"int", {{"currentLevel", savedLevel}}},
                                                   {"float", json::object()}, {"string", json::object()}};
    const std::string cmd = std::string(HR_HOLDRUN_EXE) + " sim Loader --seconds " + std::to_string(seconds) +
                            " --input " + HR_FIXTURES_DIR + "/app/" + input + " --dump " + dump +
                            " --dump-every 0.5 --data-dir " + data.string() + " 2>/dev/null";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded
    // here and the empty run returned by hand.
    EXPECT_TRUE(p);
    if (!p) return r;
    std::string out;
    std::array<char, 4096> buf{};
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    // pclose waits for the process to exit, so the files read below are finished. Output must be
    // drained first, or a full pipe would block the run.
    EXPECT_EQ(pclose(p), 0);
    for (size_t at = 0; at < out.size();) {
        size_t end = out.find('\n', at);
        // A last line without a newline is still taken; `at` then passes the end and stops the
        // loop.
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        if (line.rfind("{\"frame\"", 0) == 0) r.dumps.push_back(json::parse(line));
    }
    r.ads = JsonLines(data / "ads.jsonl");
    std::ifstream prefs(data / "prefs.json");
    if (prefs) r.prefs = json::parse(prefs);
    fs::remove_all(data);
    return r;
}

// The result points into `dump` and is valid only as long as that is.
const json* Object(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

// Times are matched through the frame number at 60 per second: frame 930 is 15.5 s. The tolerance
// is far below one frame, so `t` must be a dumped time, a multiple of 0.5 here. An object absent
// from the dump counts as inactive.
bool ActiveAt(const GameRun& r, double t, const std::string& path) {
    for (const json& d : r.dumps)
        if (std::abs(d["frame"].get<double>() / 60.0 - t) < 1e-3) {
            const json* o = Object(d, path);
            return o && o->value("activeInHierarchy", o->value("active", false));
        }
    // A missing dump fails the test; otherwise an EXPECT_FALSE on a wrong time would pass
    // unnoticed.
    ADD_FAILURE() << "no dump at " << t;
    return false;
}

/// The level number the level manager of the running level read from its scene, or 0.
int LevelAt(const GameRun& r, double t) {
    // A missing dump gives 0 without a failure of its own; the callers expect 1 or more, so it
    // still shows.
    for (const json& d : r.dumps)
        if (std::abs(d["frame"].get<double>() / 60.0 - t) < 1e-3)
            if (const json* o = Object(d, "LevelManager"))
                for (const json& c : (*o)["components"])
                    if (c.value("type", "") == "LevelManager") return c["fields"].value("levelNum", 0);
    return 0;
}

int Calls(const GameRun& r, const std::string& call) {
    int n = 0;
    for (const json& a : r.ads) n += a.value("call", "") == call ? 1 : 0;
    return n;
}

TEST(GameRun, FromTheLoaderThroughAWonFirstLevelAndTheMapToTheSecondLevelsStartScreen) {
    const GameRun r = Play("level2", "loader_to_level2.json", 26,
                           "LevelManager,Map,GameplayUI/StartUI,GameplayUI/LevelComplete/NextButton");
    EXPECT_EQ(LevelAt(r, 2), 1) << "the loader opened the first level";
    EXPECT_TRUE(ActiveAt(r, 2, "GameplayUI/StartUI")) << "with the shared screens on top";
    EXPECT_FALSE(ActiveAt(r, 3, "GameplayUI/StartUI")) << "the start press";
    EXPECT_TRUE(ActiveAt(r, 15.5, "GameplayUI/LevelComplete/NextButton")) << "held to the finish";
    EXPECT_TRUE(ActiveAt(r, 18, "Map")) << "next leads to the level map";
    EXPECT_EQ(LevelAt(r, 25), 2) << "which opens the level just unlocked";
    EXPECT_TRUE(ActiveAt(r, 25, "GameplayUI/StartUI")) << "and the level brought the shared screens back";
    EXPECT_EQ(r.prefs["int"].value("currentLevel", 0), 2);
    // Only the key is checked, not how many stars were earned.
    EXPECT_TRUE(r.prefs["int"].contains("starsOfLevel1"));
    EXPECT_EQ(Calls(r, "interstitial.Show"), 0) << "levels 1 and 2 request no interstitial";
}

TEST(GameRun, FromLevelThreeOnTheCrashScreenWaitsForTheInterstitialToClose) {
    // The saved level 3 takes the loader straight there, without playing the first two levels.
    const GameRun r = Play("level3", "level3_crash.json", 16, "LevelManager,GameplayUI/GameOver", 3);
    EXPECT_EQ(LevelAt(r, 2), 3);
    EXPECT_TRUE(ActiveAt(r, 9, "GameplayUI/GameOver")) << "the runners held into the first trap";
    EXPECT_EQ(Calls(r, "interstitial.Show"), 1);
    EXPECT_EQ(Calls(r, "interstitial.close"), 1) << "closed by the player";
    EXPECT_FALSE(ActiveAt(r, 15, "GameplayUI/GameOver")) << "the continue, live once the advert closed";
}

}  // namespace
