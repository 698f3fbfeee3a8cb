// The holdrun executable end to end: exit codes, one-line errors and the dump on stdout.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Command.h"
#include "support/Files.h"

namespace {

// `out` holds stdout and stderr together, as Holdrun merges them.
struct Result {
    int code = -1;
    std::string out;
};

// The data folder is static, so the runs of one test process share it and what one saves the next
// can read. `args` goes through the shell unquoted.
Result Holdrun(const std::string& args) {
    static const hr::test::TempDir dir("app-command");
    const std::string dataDir = dir.str();
    // Leading NAME=value words set the environment of that run.
    std::string env, rest = args;
    // A word counts as a setting when its '=' comes before the first space.
    // "HOLDRUN_PROMO_BASE=promo.example sim Demo --frames 1" moves the first word to `env` and
    // leaves "sim Demo --frames 1", so the setting lands before the executable's path.
    while (rest.find('=') != std::string::npos && rest.find('=') < rest.find(' ') && rest.find("--") != 0) {
        size_t space = rest.find(' ');
        env += rest.substr(0, space + 1);
        rest = rest.substr(space + 1);
    }
    hr::test::CommandRun run =
        hr::test::RunCommand(env + std::string(HR_HOLDRUN_EXE) + " " + rest + " --data-dir " + dataDir + " 2>&1");
    return {run.code, run.out};
}

TEST(HoldrunSim, RunsABuildListSceneAndPrintsJsonLines) {
    Result r = Holdrun("sim Demo --frames 6 --dump-at 0.05");
    ASSERT_EQ(r.code, 0) << r.out;
    size_t first = r.out.find('\n');
    ASSERT_NE(first, std::string::npos);
    auto line = nlohmann::json::parse(r.out.substr(0, first));
    EXPECT_EQ(line["scene"], "Demo");
    // 0.05 s at 60 frames a second is frame 3, within the 6 frames run.
    EXPECT_EQ(line["frame"], 3);
    EXPECT_FALSE(line["objects"].empty());
}

TEST(HoldrunSim, BadFlagsAndFilesExitWithTwoAndOneLine) {
    const char* cases[] = {
        "sim Demo --frames many",
        "sim Demo --bogus",
        "sim NoSuchScene",
        "sim Demo --input /no/such/file.json",
        "sim Demo --dump-at 1,x",
        "sim Demo --frames 1 --promo-base http://127.0.0.1/",
        "sim Demo --frames 1 --promo-ca /no/such/ca.pem",
        "shot Demo --at 0 --out no-such-folder/x.png --promo-base ftp://x/",
        "HOLDRUN_PROMO_BASE=promo.example sim Demo --frames 1",
        "sim Demo --ad-fill 2",
        "play --ad-latency soon",
        "sim Demo --audio-out /no/such/folder/out.wav",
        "frobnicate",
    };
    for (const char* args : cases) {
        Result r = Holdrun(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
        // With both streams merged, a single newline means one error line and no dump output
        // beside it.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << "\n" << r.out;
    }
}

// The file's size is compared exactly, so a frame of sound dropped or written twice fails; what
// the samples hold is not looked at.
TEST(HoldrunSim, AudioOutWritesTheRunsSoundFrameByFrame) {
    const hr::test::TempDir dir("app-audio");
    const std::string wav = (dir.path() / "out.wav").string();
    Result r = Holdrun("sim Demo --frames 30 --dump none --audio-out " + wav);
    ASSERT_EQ(r.code, 0) << r.out;
    // 30 frames of 1/60 s: half a second of mono 16-bit samples at 44100 Hz after the 44-byte header.
    EXPECT_EQ(std::filesystem::file_size(wav), 44u + 22050u * 2u);
}

}  // namespace
