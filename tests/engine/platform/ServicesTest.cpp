// Haptics (the switch, the counts, the backend) and the analytics lines, written at the end of a frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Analytics.h"
#include "core/Log.h"
#include "platform/Haptics.h"
#include "reflect/Json.h"
#include "support/JsonLines.h"
#include "support/Recorder.h"
#include "support/Files.h"

namespace hr::test {
namespace {

using Services = RuntimeTest;

// The first four calls reach the backend in order and raise the count of their own kind. The two
// made while switched off raise only suppressedCount, so heavyCount and failureCount stay at 1.
TEST_F(Services, HapticsPlayWhileSwitchedOnAndAreCountedEitherWay) {
    std::vector<HapticKind> played;
    Haptics::SetBackend([&](HapticKind k) { played.push_back(k); });
    Haptics::Light();
    Haptics::Heavy();
    Haptics::Failure();
    Haptics::Light();
    Haptics::enabled = false;
    Haptics::Heavy();
    Haptics::Failure();
    // The backend refers to the local vector, so it has to be taken off before the test returns.
    Haptics::SetBackend(nullptr);
    EXPECT_EQ(played, (std::vector<HapticKind>{HapticKind::Light, HapticKind::Heavy, HapticKind::Failure, HapticKind::Light}));
    json statics = DumpStatics()["Haptics"];
    EXPECT_EQ(statics["lightCount"], 2);
    EXPECT_EQ(statics["heavyCount"], 1);
    EXPECT_EQ(statics["failureCount"], 1);
    EXPECT_EQ(statics["suppressedCount"], 2);
    EXPECT_EQ(statics["enabled"], false);

    // Reset turns the switch back on and clears the counts, so the next Heavy makes heavyCount 1
    // and not 2.
    Runtime::Get().Reset();
    EXPECT_TRUE(Haptics::enabled);
    EXPECT_EQ(Haptics::lightCount, 0);
    Haptics::Heavy();  // no backend: counted, nothing else
    EXPECT_EQ(Haptics::heavyCount, 1);
}

// Events wait in memory until a frame ends or the file is closed; the line counts below follow the
// file through both.
TEST_F(Services, AnalyticsEventsAreJsonLinesWrittenAtTheEndOfTheFrame) {
    test::TempDir tmp("analytics");
    std::string path = (tmp.path() / "analytics.jsonl").string();
    std::filesystem::remove(path);
    ASSERT_TRUE(Analytics::Open(path));
    // Moves the clock to 1/60, the time the first event below must carry.
    Frame();
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Start, "Level_3 Start");
    AppAnalytics::LogEvent(AppAnalytics::kEventLevelStart, AppAnalytics::kParameterLevelName, "Level-3");
    AppAnalytics::LogEvent(AppAnalytics::kEventLevelUp, AppAnalytics::kParameterLevel, 3);
    AppAnalytics::LogEvent(AppAnalytics::kEventTutorialComplete);
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Fail, "Level_3 Crashed");
    // Reads the file afresh on each call, so it shows what has really been written so far.
    auto lines = [&] { return ReadJsonLines(path); };
    EXPECT_EQ(lines().size(), 1u) << "only the session line so far: the frame writes the rest at its end";
    Frame();
    std::vector<json> l = lines();
    // The session line plus the five events logged above, in the order of the calls.
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0]["event"], "session_start");
    EXPECT_EQ(l[1]["service"], "game");
    EXPECT_EQ(l[1]["status"], "Start");
    EXPECT_EQ(l[1]["progression"], "Level_3 Start");
    // The time is that of the call; had it been taken at writing, a frame later, it would be 2/60.
    EXPECT_NEAR(l[1]["time"].get<double>(), 1.0 / 60, 1e-6);
    EXPECT_EQ(l[2]["service"], "app");
    EXPECT_EQ(l[2]["event"], "level_start");
    EXPECT_EQ(l[2]["parameters"]["level_name"], "Level-3");
    EXPECT_EQ(l[3]["parameters"]["level"], 3);
    EXPECT_EQ(l[4]["event"], "tutorial_complete");
    EXPECT_TRUE(l[4]["parameters"].empty());
    EXPECT_EQ(l[5]["status"], "Fail");

    GameAnalytics::NewProgressionEvent(ProgressionStatus::Complete, "Level_3 Completed");
    Analytics::Close();  // the run's end writes what the frame has not
    EXPECT_EQ(lines().size(), 7u);
    // An event logged after Close is dropped: neither the call nor the next frame adds to the
    // seven lines.
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Complete, "after close");
    Frame();
    EXPECT_EQ(lines().size(), 7u);
    std::filesystem::remove(path);
}

TEST_F(Services, AnAnalyticsFileThatCannotBeOpenedDropsEventsWithOneLogLine) {
    // Must exist before Open, whose failure is what gets logged. The event and the frame after it
    // must not add a second line.
    LogCapture log;
    EXPECT_FALSE(Analytics::Open("/no/such/folder/analytics.jsonl"));
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Start, "Level_1 Start");
    Frame();
    EXPECT_EQ(log.Count("analytics.jsonl"), 1);
    Analytics::Close();
}

}  // namespace
}  // namespace hr::test
