// The house-ad service: load results after the latency and between frames, fills, the full-screen
// pause and its input, rewards, destroyed ads, the banner on screen and the ads.jsonl lines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/Content.h"
#include "platform/HouseAdOverlay.h"
#include "platform/HouseAds.h"
#include "reflect/Json.h"
#include "support/JsonLines.h"
#include "support/Pointer.h"
#include "support/Recorder.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "support/Ok.h"
#include "support/Files.h"

namespace hr::test {
namespace {

// Scenes and prefabs come from this fixture directory instead of the default one, so the object
// paths, texts and durations checked below are those of its files.
const std::string kContent = std::string(HR_FIXTURES_DIR) + "/ads/content";
// One frame at 60 a second. RunFor turns seconds into frames with it, and timing checks allow
// about one of these as tolerance.
constexpr double kDt = 1.0 / 60.0;

// Each test starts with the fixture's Game scene loaded and the ad service running on settings_,
// with an empty log. A test that wants other conditions edits settings_ and hands them over again
// through Start or Configure, then moves time on with RunFor, because results arrive as frames
// pass and not inside the calls.
class HouseAdsTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        ASSERT_TRUE(test::Ok(Content::SetDir(kContent)));
        logPath_ = (tmp_.path() / "ads.jsonl").string();
        // A log left at this path would put older lines ahead of "open", which the log test
        // expects first.
        std::filesystem::remove(logPath_);
        settings_.logPath = logPath_;
        settings_.bannerPrefab = "TestBanner";
        settings_.interstitialPrefab = "TestInterstitial";
        settings_.rewardedPrefab = "TestRewarded";
        Start();
        ASSERT_TRUE(test::Ok(Runtime::Get().LoadSceneNow(kContent + "/scenes/Game.json", LoadSceneMode::Single)));
        Frame();
    }
    // The runtime is torn down while the service is still there. The log is deleted only after
    // Close, once its writer has finished.
    void TearDown() override {
        RuntimeTest::TearDown();
        HouseAds().Close();
        std::filesystem::remove(logPath_);
        (void)Content::SetDir(Content::DefaultDir());
    }
    // Configure comes before Initialize, since configuring again puts the service back to not
    // initialised. The ad units used here start with the same "test" as this app id; "other/inter"
    // is refused as another publisher's.
    void Start(const std::string& appId = "test~app") {
        HouseAds().Configure(settings_);
        HouseAds().Initialize(appId);
    }
    // Rounds to whole frames, because a division that lands just under a whole number would lose a
    // frame if truncated: 0.6 s is 36 frames, and 0.5 s less one frame is 29.
    static void RunFor(double seconds) { Frames(static_cast<int>(std::llround(seconds / kDt))); }
    // The click is only queued, so it takes the following frame to reach whatever is under it.
    static void Click(const std::string& path) {
        QueueClick(path);
        Frame();
    }
    // The scene's Recorder counts clicks on Canvas/Play, which makes this the test of whether
    // input gets through to the game.
    static int Pings() { return FindObjectByPath("Game")->GetComponent<Recorder>()->counter; }
    // Runs the service's end-of-frame step by hand first, so the file is not read halfway through
    // a frame's work.
    std::vector<json> LogLines() {
        HouseAds().EndFrame();
        return ReadJsonLines(logPath_);
    }

    HouseAdSettings settings_;
    test::TempDir tmp_{"house-ads"};
    std::string logPath_;
};

// Counts what an interstitial reports.
struct Calls {
    int loaded = 0, failed = 0, opened = 0, closed = 0;
    std::string error;
    // Set by a load and by a failure alike, so one field times either result; -1 means neither has
    // come.
    double loadedAt = -1;
    // The handlers hold this object's address, so it must stay in place and alive for as long as
    // the ad can still report.
    void Watch(InterstitialAd& ad) {
        ad.onLoaded.Subscribe([this] { ++loaded, loadedAt = Time::unscaledTime; });
        ad.onFailedToLoad.Subscribe([this](std::string e) { ++failed, error = e, loadedAt = Time::unscaledTime; });
        ad.onOpened.Subscribe([this] { ++opened; });
        ad.onClosed.Subscribe([this] { ++closed; });
    }
};

TEST_F(HouseAdsTest, LoadsReportAfterTheLatencyFillingOrFailingWithTheReason) {
    struct Case {
        std::string unit;
        double fill;
        bool initialise;
        std::string prefab;
        std::string error;  // "" loads
    };
    // The first row is the only one that loads. Each later row spoils one thing: the fill, the
    // initialisation, the unit's form, its publisher, or the prefab.
    const Case cases[] = {
        {"test/inter", 1, true, "TestInterstitial", ""},
        {"test/inter", 0, true, "TestInterstitial", "no fill"},
        {"test/inter", 1, false, "TestInterstitial", "not initialised"},
        {"test inter", 1, true, "TestInterstitial", "malformed ad unit id"},
        {"other/inter", 1, true, "TestInterstitial", "another publisher"},
        {"test/inter", 1, true, "NoOverlay", "has no HouseAdOverlay"},
        {"test/inter", 1, true, "Missing", "internal error"},
    };
    for (const Case& c : cases) {
        settings_.fillRate = c.fill;
        settings_.interstitialPrefab = c.prefab;
        HouseAds().Configure(settings_);
        // The rows before the uninitialised one did initialise, so that row also depends on
        // Configure dropping the earlier Initialize.
        if (c.initialise) HouseAds().Initialize("test~app");
        auto ad = Ads().CreateInterstitial(c.unit);
        Calls calls;
        calls.Watch(*ad);
        const double asked = Time::unscaledTime;
        ad->Load();
        EXPECT_EQ(calls.loaded + calls.failed, 0) << c.unit << ": nothing comes inside the call";
        // 29 frames, one short of the 30 that make up the half-second latency. The two frames that
        // follow end at 31, so rounding in the summed time cannot decide the result.
        RunFor(0.5 - kDt);
        EXPECT_EQ(calls.loaded + calls.failed, 0) << c.prefab << ": nothing before the latency";
        RunFor(2 * kDt);
        EXPECT_EQ(calls.loaded, c.error.empty() ? 1 : 0) << c.error;
        EXPECT_EQ(calls.failed, c.error.empty() ? 0 : 1) << c.error;
        // For the row that loads, the expected text is empty and find returns 0, so this check
        // passes without an error having come.
        EXPECT_NE(calls.error.find(c.error), std::string::npos) << calls.error;
        EXPECT_NEAR(calls.loadedAt - asked, 0.5, kDt + 1e-4);
        EXPECT_EQ(ad->IsLoaded(), c.error.empty());
    }
}

TEST_F(HouseAdsTest, CallbacksArriveBetweenFramesNeverInsideAFrame) {
    // With no latency the result is due at once, the case in which it could most easily slip out
    // inside Load or in the middle of a frame.
    settings_.loadLatency = 0;
    Start();
    GameObject::Create("Clock")->AddComponent<Recorder>();
    auto ad = Ads().CreateInterstitial("test/inter");
    ad->onLoaded.Subscribe([] { journal().push_back("loaded"); });
    ad->Load();
    // Clearing after Load drops the setup's entries. It would also drop a "loaded" that came
    // inside the call, and the check on the first entry would then fail.
    journal().clear();
    Frame();
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal().front(), "loaded") << "before the frame's fixed steps and updates";
}

TEST_F(HouseAdsTest, AnInterstitialPausesTheGameAndClosesOnceGivingItBack) {
    auto ad = Ads().CreateInterstitial("test/inter");
    Calls calls;
    calls.Watch(*ad);
    ad->Load();
    RunFor(0.6);
    // A value other than 1 tells giving back the game's scale apart from merely resetting it to
    // normal.
    Time::timeScale = 0.5f;
    ASSERT_TRUE(ad->Show());
    EXPECT_FALSE(ad->IsLoaded()) << "one show per load";
    GameObject* overlay = HouseAds().fullScreenAd();
    ASSERT_TRUE(overlay);
    // In the keep-alive scene the advert is not tied to the game scene, which may be replaced
    // while it shows.
    EXPECT_EQ(overlay->scene(), Runtime::Get().keepAliveScene());
    // The pause holds as soon as Show returns, while onOpened is only looked for after a frame.
    EXPECT_EQ(Time::timeScale, 0.0f);
    Frame();
    EXPECT_EQ(calls.opened, 1);

    // The countdown runs on unscaled time; until it ends there is nothing to close, and the game
    // hears no pointer events.
    EXPECT_FALSE(FindObjectByPath("TestInterstitial/Close")->activeSelf());
    EXPECT_EQ(FindObjectByPath("TestInterstitial/Countdown")->GetComponent<Text>()->text, "Close in 1");
    Click("TestInterstitial/Close");
    Click("Canvas/Play");
    EXPECT_EQ(Pings(), 0);
    EXPECT_EQ(calls.closed, 0);
    RunFor(1.0);
    ASSERT_TRUE(FindObjectByPath("TestInterstitial/Close")->activeSelf());
    // Both clicks are queued before any frame runs, so the second is already waiting when the
    // first closes the advert.
    QueueClick("TestInterstitial/Close");
    QueueClick("TestInterstitial/Close");  // a double tap closes once
    Frame();
    EXPECT_EQ(Time::timeScale, 0.5f) << "the game's own time scale is back";
    // The time scale is back within the frame of the click; the closed callback and the removal of
    // the overlay get a few more frames.
    RunFor(0.2);
    EXPECT_EQ(calls.closed, 1);
    EXPECT_EQ(HouseAds().fullScreenAd(), nullptr);
    EXPECT_EQ(FindObjectByPath("TestInterstitial"), nullptr);
    Click("Canvas/Play");
    EXPECT_EQ(Pings(), 1) << "input reaches the game again";
    EXPECT_FALSE(ad->Show()) << "a shown interstitial needs a new load";
}

TEST_F(HouseAdsTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    // Both showings below use this one object, so the handlers are subscribed once and their
    // counts add up over the two.
    RewardedVideoAd& video = Ads().RewardedVideo();
    int opened = 0, started = 0, closed = 0;
    std::vector<AdReward> rewards;
    video.onOpened.Subscribe([&] { ++opened; });
    video.onStarted.Subscribe([&] { ++started; });
    video.onRewarded.Subscribe([&](AdReward r) { rewards.push_back(r); });
    video.onClosed.Subscribe([&] { ++closed; });

    video.Load("test/rewarded");
    RunFor(0.6);
    ASSERT_TRUE(video.Show());
    // One second is not yet the end of this video, while the 2.1 s of the second showing is past
    // it.
    RunFor(1.0);
    Click("TestRewarded/Close");  // closed early: no reward
    RunFor(0.1);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(rewards.empty());

    video.Load("test/rewarded");
    RunFor(0.6);
    ASSERT_TRUE(video.Show());
    // Closing must put back the earlier scale of 1 only if the game has left the pause's 0 alone.
    // Here the 2 has to survive the close.
    Time::timeScale = 2;  // the game set a time scale of its own meanwhile: it is kept
    RunFor(2.1);
    EXPECT_EQ(FindObjectByPath("TestRewarded/Countdown")->GetComponent<Text>()->text, "Reward earned");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].type, "coins");
    EXPECT_EQ(rewards[0].amount, 5);
    // Still the 1 from the first showing: the reward is paid when the video ends, while the advert
    // waits on screen to be closed.
    EXPECT_EQ(closed, 1) << "the reward comes before the close";
    Click("TestRewarded/Close");
    RunFor(0.1);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(Time::timeScale, 2.0f);
}

// Only opened and closed events are counted, since failed loads are expected here. What matters is
// that no call leaves an overlay, a banner, a changed time scale or blocked input behind.
TEST_F(HouseAdsTest, WithNoFillEveryCallIsHarmless) {
    settings_.fillRate = 0;
    Start();
    auto banner = Ads().CreateBanner("test/banner", AdSize::AdaptiveFullWidth, AdPosition::Bottom);
    auto ad = Ads().CreateInterstitial("test/inter");
    RewardedVideoAd& video = Ads().RewardedVideo();
    int events = 0;
    ad->onOpened.Subscribe([&] { ++events; });
    ad->onClosed.Subscribe([&] { ++events; });
    video.onOpened.Subscribe([&] { ++events; });
    banner->Load();
    ad->Load();
    video.Load("test/rewarded");
    RunFor(0.6);
    banner->Hide();
    // Show on a banner that never loaded must not create one.
    banner->Show();
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_FALSE(ad->Show());
    EXPECT_FALSE(video.IsLoaded());
    EXPECT_FALSE(video.Show());
    // A failed ad can be asked to load again; it fails again with nothing opened or closed.
    ad->Load();
    RunFor(1.0);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(HouseAds().fullScreenAd(), nullptr);
    EXPECT_EQ(FindObjectByPath("TestBanner"), nullptr) << "no banner is drawn";
    EXPECT_EQ(Time::timeScale, 1.0f);
    Click("Canvas/Play");
    EXPECT_EQ(Pings(), 1);
    banner->Destroy();
    ad->Destroy();
}

TEST_F(HouseAdsTest, ADestroyedAdCallsBackNoMore) {
    auto pending = Ads().CreateInterstitial("test/inter");
    Calls calls;
    calls.Watch(*pending);
    pending->Load();
    pending->Destroy();
    // Runs past the latency, so the result falls due after the ad was destroyed. It is then logged
    // as dropped instead of being delivered.
    RunFor(0.6);
    EXPECT_EQ(calls.loaded + calls.failed, 0);
    // The shared pointer keeps the object usable after Destroy, so a late call is refused and
    // logged.
    pending->Load();
    EXPECT_FALSE(pending->IsLoaded());

    // Destroyed while on screen: the advert goes and the game is given back, without a close.
    auto shown = Ads().CreateInterstitial("test/inter");
    Calls shownCalls;
    shownCalls.Watch(*shown);
    shown->Load();
    RunFor(0.6);
    Time::timeScale = 0.75f;
    ASSERT_TRUE(shown->Show());
    shown->Destroy();
    RunFor(0.1);
    EXPECT_EQ(HouseAds().fullScreenAd(), nullptr);
    EXPECT_EQ(Time::timeScale, 0.75f);
    EXPECT_EQ(shownCalls.closed, 0);

    std::vector<json> lines = LogLines();
    bool dropped = false, refused = false;
    // The whole log is searched, because lines of the second ad are mixed in and the positions do
    // not matter here.
    for (const json& l : lines) {
        dropped = dropped || (l["call"] == "interstitial.onLoaded" && l["result"] == "dropped: destroyed");
        refused = refused || (l["call"] == "interstitial.Load" && l["result"] == "refused: destroyed");
    }
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(refused);
}

TEST_F(HouseAdsTest, AnAdvertRemovedByOthersStillEndsWithAClose) {
    auto ad = Ads().CreateInterstitial("test/inter");
    Calls calls;
    calls.Watch(*ad);
    ad->Load();
    RunFor(0.6);
    ASSERT_TRUE(ad->Show());
    // Destroys the overlay object directly, as a script or scene clean-up might, bypassing the
    // ad's own Destroy. Unlike that call, this must still report a close, or a game waiting for it
    // would hang.
    Destroy(HouseAds().fullScreenAd());
    RunFor(0.1);
    EXPECT_EQ(calls.closed, 1);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(HouseAdsTest, ABannerShowsItselfWhenLoadedAtItsPlaceAndStaysAcrossScenes) {
    auto wide = Ads().CreateBanner("test/banner", AdSize::AdaptiveFullWidth, AdPosition::Top);
    wide->Load();
    // 0.4 s falls short of the half-second latency; the next 0.2 s goes past it.
    RunFor(0.4);
    EXPECT_EQ(FindObjectByPath("TestBanner"), nullptr) << "nothing until it has loaded";
    RunFor(0.2);
    GameObject* view = FindObjectByPath("TestBanner");
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->activeSelf());
    auto* strip = dynamic_cast<RectTransform*>(FindObjectByPath("TestBanner/Strip")->transform());
    // Anchors run from 0 to 1 with y upwards, so (0, 1) to (1, 1) stretches the strip along the
    // top edge.
    EXPECT_EQ(strip->anchorMin, Vector2(0, 1));
    EXPECT_EQ(strip->anchorMax, Vector2(1, 1));
    EXPECT_EQ(strip->rect().width, 720) << "the screen's full width";

    wide->Hide();
    EXPECT_FALSE(view->activeSelf());
    wide->Show();
    EXPECT_TRUE(view->activeSelf());
    ASSERT_TRUE(test::Ok(Runtime::Get().LoadSceneNow(kContent + "/scenes/Game.json", LoadSceneMode::Single)));
    Frame();
    // Compares the pointer, so the same banner must have survived the scene load; a new one under
    // the same name would fail.
    EXPECT_EQ(FindObjectByPath("TestBanner"), view);
    wide->Destroy();
    Frame();
    EXPECT_EQ(FindObjectByPath("TestBanner"), nullptr);

    auto corner = Ads().CreateBanner("test/banner", AdSize::Banner, AdPosition::BottomRight);
    corner->Hide();  // hidden before it loads: it loads hidden
    corner->Load();
    RunFor(0.6);
    // The lookup finds inactive objects too, which is how a hidden banner can be told from a
    // missing one.
    view = FindObjectByPath("TestBanner");
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->activeSelf());
    strip = dynamic_cast<RectTransform*>(FindObjectByPath("TestBanner/Strip")->transform());
    EXPECT_EQ(strip->anchorMin, Vector2(1, 0));
    EXPECT_EQ(strip->rect().width, 640) << "the standard banner keeps its own width";
}

TEST_F(HouseAdsTest, EveryCallAndCallbackIsALineOfTheLog) {
    auto ad = Ads().CreateInterstitial("test/inter");
    ad->Load();
    RunFor(0.6);
    ASSERT_TRUE(ad->IsLoaded());
    ASSERT_TRUE(ad->Show());
    RunFor(1.1);
    Click("TestInterstitial/Close");
    Frame();
    std::vector<json> lines = LogLines();
    std::vector<std::string> calls, results;
    // Starts below zero so that a first line stamped 0 passes; after that, times may repeat but
    // not go back.
    double last = -1;
    for (const json& l : lines) {
        ASSERT_TRUE(l.contains("time") && l.contains("call") && l.contains("result")) << l.dump();
        EXPECT_GE(l["time"].get<double>(), last);
        last = l["time"].get<double>();
        calls.push_back(l["call"]);
        results.push_back(l["result"]);
    }
    // The list is exact and in order: even the IsLoaded query above has its line, so adding a call
    // to this test shifts the positions used below.
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "Initialize", "CreateInterstitial", "interstitial.Load",
                                               "interstitial.onLoaded", "interstitial.IsLoaded", "interstitial.Show",
                                               "interstitial.onOpened", "interstitial.close", "interstitial.onClosed"}));
    EXPECT_EQ(results[3], "loading");
    EXPECT_EQ(results[4], "delivered");
    EXPECT_EQ(results[6], "opening");
    EXPECT_EQ(results[8], "closed by the player");
    EXPECT_EQ(lines[3]["unit"], "test/inter");
    EXPECT_EQ(lines[3]["ad"], "interstitial#1");
    // The "open" line records the settings in force, here a fill of 1 and a latency of 0.5 s.
    EXPECT_EQ(lines[0]["fill"], 1.0);
    EXPECT_EQ(lines[0]["latency"], 0.5);
}

TEST_F(HouseAdsTest, AFillRateBelowOneFillsThatShareOfLoadsTheSameWayForTheSameSeed) {
    // Starting again with the seed restarts the random sequence, so the string of 1s and 0s
    // depends on the seed and the order of loads alone.
    auto pattern = [&](uint32_t seed) {
        settings_.fillRate = 0.3;
        settings_.seed = seed;
        settings_.logPath.clear();
        Start();
        // Holds every ad until its result has come and been read.
        std::vector<std::shared_ptr<InterstitialAd>> ads;
        for (int i = 0; i < 300; ++i) {
            ads.push_back(Ads().CreateInterstitial("test/inter"));
            ads.back()->Load();
        }
        RunFor(0.6);
        std::string filled;
        for (auto& a : ads) filled += a->IsLoaded() ? '1' : '0';
        return filled;
    };
    std::string first = pattern(7);
    long fills = std::count(first.begin(), first.end(), '1');
    // 300 loads at 0.3 give about 90 fills with a standard deviation near 8, so 60 to 120 is wide
    // enough for an ordinary seed yet excludes a wrong rate.
    EXPECT_GT(fills, 60);
    EXPECT_LT(fills, 120);
    EXPECT_EQ(pattern(7), first);
    EXPECT_NE(pattern(8), first);
}

}  // namespace
}  // namespace hr::test
