// `holdrun campaign --record` and its replay by `holdrun sim Loader --input`: the bot's game from the
// loader, written down as pointer events, is played again frame for frame (the same saved settings,
// advert and analytics logs), and the replay shows what a player meets on the way: the banner, no
// interstitial after levels 1 and 2, one shown and closed after level 3, and the level map at the end.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Command {
    int code = -1;
    std::string out;
};

Command RunCommand(const std::string& cmd) {
    Command c;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return c;
    std::array<char, 4096> buf{};
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) c.out.append(buf.data(), n);
    const int status = pclose(p);
    c.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<json> JsonLines(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') out.push_back(json::parse(line));
    return out;
}

/// A fresh folder, removed afterwards.
struct Folder {
    explicit Folder(const std::string& name)
        : path(fs::temp_directory_path() / ("holdrun-record-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

struct Campaign {
    Command run;
    json summary;
    std::string record;  // the record file's text
};

/// `holdrun campaign --levels LEVELS --record` into `data`.
Campaign Record(const std::string& levels, const fs::path& data) {
    const fs::path file = data / "record.json";
    Campaign c;
    c.run = RunCommand(std::string(HR_HOLDRUN_EXE) + " campaign --levels " + levels + " --record " + file.string() +
                       " --data-dir " + (data / "game").string() + " 2>/dev/null");
    if (!c.run.out.empty()) c.summary = json::parse(c.run.out.substr(0, c.run.out.find('\n')));
    c.record = Slurp(file);
    return c;
}

struct Replay {
    Command run;
    std::vector<json> dumps;
};

/// `holdrun sim Loader` with the record, as long as the campaign's game, into a fresh data folder.
Replay Play(const Campaign& c, const fs::path& data) {
    Replay r;
    const std::string seconds = json(c.summary["record"]["seconds"].get<double>()).dump();
    r.run = RunCommand(std::string(HR_HOLDRUN_EXE) + " sim Loader --input " + c.summary["record"]["file"].get<std::string>() +
                       " --seconds " + seconds + " --dump LevelManager --dump-every 5 --data-dir " +
                       (data / "replay").string() + " 2>/dev/null");
    r.dumps = JsonLines(r.run.out);
    return r;
}

/// The replay went through the same game: the saved settings and the services' logs are the
/// campaign's, byte for byte, and it ended where the campaign did, on the level map.
void ExpectSameGame(const Campaign& c, const Replay& r, const fs::path& data) {
    ASSERT_EQ(r.run.code, 0) << r.run.out;
    ASSERT_FALSE(r.dumps.empty());
    EXPECT_DOUBLE_EQ(r.dumps.back()["t"].get<double>(), c.summary["record"]["seconds"].get<double>());
    EXPECT_EQ(r.dumps.back()["scene"], "LevelProgression") << "the game ends on the level map";
    for (const char* file : {"prefs.json", "ads.jsonl", "analytics.jsonl"})
        EXPECT_EQ(Slurp(data / "game" / file), Slurp(data / "replay" / file)) << file << " differs";
}

int Count(const std::vector<json>& lines, const std::string& call) {
    int n = 0;
    for (const json& l : lines) n += l.value("call", "") == call;
    return n;
}

/// The unscaled time of the first line of `lines` with `key` = `value`, or -1.
double TimeOf(const std::vector<json>& lines, const std::string& key, const std::string& value) {
    for (const json& l : lines)
        if (l.value(key, "") == value) return l["time"].get<double>();
    return -1;
}

TEST(RecordReplay, TheFirstLevelsRecordIsTheSameEachTimeAndItsReplayPlaysTheSameGameToTheMap) {
    Folder a("level1-a"), b("level1-b");
    const Campaign first = Record("1", a.path);
    ASSERT_EQ(first.run.code, 0) << "the bot wins level 1: " << first.run.out;
    const Campaign second = Record("1", b.path);
    ASSERT_FALSE(first.record.empty());
    EXPECT_EQ(first.record, second.record) << "the same campaign makes the same record";
    EXPECT_EQ(first.summary["levels"], second.summary["levels"]);

    const json events = json::parse(first.record);
    ASSERT_EQ(first.summary["record"]["events"], events.size());
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front()["target"], "GameplayUI/StartUI/PlayButton") << "the start press comes first";
    for (const json& e : events) EXPECT_TRUE(e.contains("pointer")) << e.dump();

    const Replay replay = Play(first, a.path);
    ExpectSameGame(first, replay, a.path);
    const std::vector<json> ads = JsonLines(Slurp(a.path / "replay" / "ads.jsonl"));
    EXPECT_EQ(Count(ads, "banner.onLoaded"), 1);
    EXPECT_EQ(Count(ads, "interstitial.Show"), 0) << "level 1 shows no interstitial";
}

TEST(RecordReplay, FromTheLoaderThroughLevelThreeTheReplayShowsTheInterstitialOnlyAfterLevelThree) {
    Folder data("levels1-3");
    const Campaign c = Record("1-3", data.path);
    ASSERT_NE(c.run.code, 2) << c.run.out;
    if (c.run.code != 0) {
        std::string lost;
        for (const json& l : c.summary["levels"])
            if (l["result"] != "won") lost += " level " + l["level"].dump() + " " + l["result"].get<std::string>() + ";";
        GTEST_SKIP() << "the bot does not win levels 1 to 3 yet (" << lost << " ), so there is no game to replay";
    }
    const Replay replay = Play(c, data.path);
    ExpectSameGame(c, replay, data.path);

    const std::vector<json> ads = JsonLines(Slurp(data.path / "replay" / "ads.jsonl"));
    const std::vector<json> events = JsonLines(Slurp(data.path / "replay" / "analytics.jsonl"));
    EXPECT_EQ(Count(ads, "banner.onLoaded"), 1) << "the banner loaded";
    const double third = TimeOf(events, "progression", "Level_3 Completed");
    ASSERT_GT(third, 0) << "level 3 was won";
    EXPECT_GT(TimeOf(events, "progression", "Level_2 Completed"), 0);
    ASSERT_EQ(Count(ads, "interstitial.Show"), 1) << "one interstitial, and none after levels 1 and 2";
    EXPECT_GT(TimeOf(ads, "call", "interstitial.Show"), third) << "shown on level 3's end screen";
    EXPECT_EQ(Count(ads, "interstitial.close"), 1) << "and closed by the player";
    EXPECT_GT(TimeOf(ads, "call", "interstitial.close"), TimeOf(ads, "call", "interstitial.Show"));
}

}  // namespace
