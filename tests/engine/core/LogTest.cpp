// The log's sinks: captures, the append file, the stderr switch, and lines from several threads.
#include "core/Log.h"

#include <gtest/gtest.h>
#include "support/Files.h"
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using hr::test::ReadFile;

// A fresh directory per test, removed afterwards; the log file is closed again so no test leaks it.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = fs::temp_directory_path() /
               ("hr-logtest-" + std::to_string(getpid()) + "-" + std::to_string(stamp));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        hr::LogToFile("");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

}  // namespace

TEST(LogCaptureTest, EveryLiveCaptureSeesEveryLineLoggedWhileItLives) {
    hr::LogCapture outer;
    hr::Log("before inner");
    auto* inner = new hr::LogCapture;
    auto* third = new hr::LogCapture;
    hr::Log("while both");
    delete inner;  // out of creation order: the others keep receiving
    hr::Log("after inner");
    delete third;
    hr::Log("outer alone");

    EXPECT_EQ(outer.lines(),
              (std::vector<std::string>{"before inner", "while both", "after inner", "outer alone"}));
    hr::LogCapture late;
    EXPECT_TRUE(late.lines().empty());
}

TEST(LogCaptureTest, ContainsAndCountMatchFragmentsPerLine) {
    hr::LogCapture capture;
    hr::Log("prefs: saved /a/b.json");
    hr::Log("prefs: cannot save /a/b.json");
    hr::Log("");
    EXPECT_TRUE(capture.Contains("/a/b.json"));
    EXPECT_EQ(capture.Count("/a/b.json"), 2);
    EXPECT_EQ(capture.Count("cannot"), 1);
    EXPECT_FALSE(capture.Contains("saved /a/b.json\nprefs"));  // fragments never span lines
    EXPECT_EQ(capture.Count(""), 3);
    capture.Clear();
    EXPECT_FALSE(capture.Contains("prefs"));
}

TEST_F(LogFileTest, AppendsLinesToTheFileUntilClosed) {
    fs::path path = dir_ / "run.log";
    std::ofstream(path) << "earlier run\n";
    ASSERT_TRUE(hr::LogToFile(path.string()));
    hr::Log("first");
    hr::Log("second");
    EXPECT_EQ(ReadFile(path), "earlier run\nfirst\nsecond\n");  // flushed per line, old content kept

    ASSERT_TRUE(hr::LogToFile(""));
    hr::Log("not in the file");
    EXPECT_EQ(ReadFile(path), "earlier run\nfirst\nsecond\n");
}

TEST_F(LogFileTest, UnopenablePathIsLoggedAndKeepsTheCurrentFile) {
    fs::path good = dir_ / "good.log";
    fs::path bad = dir_ / "missing-dir" / "x.log";
    ASSERT_TRUE(hr::LogToFile(good.string()));
    hr::LogCapture capture;
    EXPECT_FALSE(hr::LogToFile(bad.string()));
    EXPECT_EQ(capture.Count(bad.string()), 1);
    hr::Log("still here");
    EXPECT_NE(ReadFile(good).find("still here\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(bad));
}

// Redirecting stderr needs a real file descriptor 2; in the web build stdio talks to node directly.
#ifndef __EMSCRIPTEN__
TEST(LogStderrTest, StderrSinkCanBeSwitchedOffAndOn) {
    hr::LogCapture capture;
    hr::LogToStderr(false);
    ::testing::internal::CaptureStderr();
    hr::Log("quiet line");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    hr::LogToStderr(true);
    ::testing::internal::CaptureStderr();
    hr::Log("loud line");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "loud line\n");
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"quiet line", "loud line"}));  // captures either way
}

// The web build has no threads either.
TEST(LogThreadTest, LinesFromSeveralThreadsArriveWholeAndNoneIsLost) {
    constexpr int kThreads = 4;
    constexpr int kLines = 2000;
    hr::LogToStderr(false);
    hr::LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                hr::Log("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    for (auto& thread : threads) thread.join();
    hr::LogToStderr(true);

    ASSERT_EQ(capture.lines().size(), static_cast<size_t>(kThreads * kLines));
    std::vector<int> next(kThreads, 0);  // each thread's lines stay in its own order
    for (const std::string& line : capture.lines()) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        EXPECT_EQ(i, next[t]++) << line;
    }
}
#endif
