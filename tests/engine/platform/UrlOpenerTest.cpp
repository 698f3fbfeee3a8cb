// Opening addresses: what counts as one, and (natively) the address reaching the opener program as
// its one argument, untouched by any shell.
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

#include "core/Log.h"
#include "support/Files.h"

#ifndef __EMSCRIPTEN__
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/native/SpawnUrlOpener.h"
#endif

namespace hr::test {
namespace {

// Checks which texts count as addresses and how an accepted one travels through UrlOpener to its
// backend. The backend and the list of opened addresses are static and shared between tests, so
// the fixture clears both after each one. The native test puts a small script in the opener's
// place and reads back the arguments it was given.
class UrlOpenerTest : public ::testing::Test {
protected:
    void TearDown() override {
        UrlOpener::SetBackend(nullptr);
        UrlOpener::ClearOpened();
    }
};

TEST_F(UrlOpenerTest, OnlyAddressesAreOpened) {
    for (const char* ok : {"https://play.google.com/store/apps/details?id=com.a.b", "itms-apps://x", "mailto:a@b"})
        EXPECT_TRUE(UrlOpener::IsOpenableAddress(ok)) << ok;
    // A leading dash would read as an option to the opener program. The others hold whitespace,
    // lack a scheme or start it with a digit, or have nothing after the colon.
    for (const char* bad : {"", "--help", "-x:y", "no scheme", "https://a b", "https://a\nb", ":x", "1http://x", "http:"})
        EXPECT_FALSE(UrlOpener::IsOpenableAddress(bad)) << bad;
    LogCapture log;
    EXPECT_FALSE(UrlOpener::Open("--version"));
    EXPECT_TRUE(log.Contains("refused"));
    // A refused address is not recorded either; only the accepted one shows up in opened().
    EXPECT_TRUE(UrlOpener::opened().empty());
    EXPECT_TRUE(UrlOpener::Open("https://apps.apple.com/app/id42"));
    EXPECT_TRUE(log.Contains("OpenURL: https://apps.apple.com/app/id42"));
    EXPECT_EQ(UrlOpener::opened(), std::vector<std::string>{"https://apps.apple.com/app/id42"});
}

#ifndef __EMSCRIPTEN__
TEST_F(UrlOpenerTest, TheAddressReachesTheProgramAsOneUntouchedArgument) {
    TempDir dir("opener");
    std::string out = dir.str() + "/args.txt";
    std::string program = dir.str() + "/fake-open";
    // The script writes its argument count, then each argument on its own line. It writes to a
    // temporary name and renames it, so the polling loop sees either no file or a whole one.
    WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + out + ".tmp\" && mv \"" + out + ".tmp\" \"" + out + "\"\n");
    chmod(program.c_str(), 0755);
    UrlOpener::SetBackend(MakeSpawnUrlOpener(program));
    // Full of characters a shell would act on: parsed by one, the text after the semicolon would
    // run touch and create the file "owned".
    const std::string url = "https://x.test/?a=1;touch${IFS}" + dir.str() + "/owned&b=$(id)|`id`'\"";
    ASSERT_TRUE(UrlOpener::Open(url));
    // Open does not wait for the program, so the test polls for up to 500 x 10 ms, five seconds.
    for (int i = 0; i < 500 && ReadFile(out).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFile(out), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "owned"));

    // A program that cannot be started is reported by Open itself, through its return value and
    // the log.
    UrlOpener::SetBackend(MakeSpawnUrlOpener(dir.str() + "/no-such-program"));
    LogCapture log;
    EXPECT_FALSE(UrlOpener::Open("https://x.test/"));
    EXPECT_TRUE(log.Contains("cannot start"));
}
#endif

}  // namespace
}  // namespace hr::test
