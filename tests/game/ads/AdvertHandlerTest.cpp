// The advert handler on the house-ad service with the game's own advert prefabs: one handler for
// the run, adverts kept loaded on the reload period, the interstitial and the rewarded video shown
// through the hub, the three mends, and a game that plays on with no fill or bad identifiers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/Content.h"
#include "game/ads/AdvertHandler.h"
#include "game/ads/JCBridge.h"
#include "platform/HouseAds.h"
#include "reflect/Json.h"
#include "support/JsonLines.h"
#include "support/Pointer.h"
#include "support/Recorder.h"
#include "ui/RectTransform.h"
#include "support/Ok.h"
#include "support/Files.h"

namespace hr::game {
namespace {

using test::Recorder;
constexpr double kDt = 1.0 / 60.0;
const std::string kScene = std::string(HR_FIXTURES_DIR) + "/ads/Handler.json";

// Each test adjusts settings_ if it needs to, calls Begin, runs frames, and then judges the
// handler by live objects and by the calls and events the ad service wrote to its log.
class AdvertHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterTestTypes();
        Runtime::Get().Reset();
        ASSERT_TRUE(test::Ok(Content::SetDir(Content::DefaultDir())));
        logPath_ = (tmp_.path() / "ads.jsonl").string();
        std::filesystem::remove(logPath_);
        settings_.logPath = logPath_;
    }
    void TearDown() override {
        Runtime::Get().Reset();
        HouseAds().Close();
        std::filesystem::remove(logPath_);
    }
    /// The service with the settings, then the fixture scene; `setUp` may change the handler before it starts.
    void Begin(std::function<void(AdvertHandler&)> setUp = {}) {
        // The service takes its settings before the scene loads, so a test's changes to settings_
        // count only when made before Begin. The handler's instance is already set once the load
        // returns, but the handler starts in the frame below, which is why setUp runs between the
        // two.
        HouseAds().Configure(settings_);
        ASSERT_TRUE(test::Ok(Runtime::Get().LoadSceneNow(kScene, LoadSceneMode::Single)));
        ASSERT_TRUE(AdvertHandler::instance);
        if (setUp) setUp(*AdvertHandler::instance);
        Runtime::Get().Frame(kDt);
    }
    static void RunFor(double seconds) {
        // Rounds to the nearest frame, so 0.1 s is 6 frames and 5.3 s is 318. Plain truncation
        // could lose a frame when the quotient lands just under a whole number.
        for (int i = 0, n = static_cast<int>(std::llround(seconds / kDt)); i < n; ++i) Runtime::Get().Frame(kDt);
    }
    // The press is only queued, and the frame that follows delivers it, so a click also moves time
    // on by one kDt.
    static void Click(const std::string& path) {
        test::QueueClick(path);
        Runtime::Get().Frame(kDt);
    }
    // Presses that reached the game, as counted by the Recorder on the scene's Game object. The
    // fixture scene must be loaded, since neither lookup is checked.
    static int Pings() { return FindObjectByPath("Game")->GetComponent<Recorder>()->counter; }
    // Entries in the order they were written. An empty call keeps every entry, otherwise only
    // those whose "call" field matches exactly.
    std::vector<json> Log(const std::string& call = "") {
        HouseAds().EndFrame();
        std::vector<json> out;
        for (json& j : test::ReadJsonLines(logPath_))
            if (call.empty() || j["call"] == call) out.push_back(j);
        return out;
    }

    HouseAdSettings settings_;
    hr::test::TempDir tmp_{"handler"};
    std::string logPath_;
};

TEST_F(AdvertHandlerTest, TheFirstHandlerLivesOnAndALaterCopyDestroysItself) {
    Begin();
    AdvertHandler* first = AdvertHandler::instance.get();
    // Being in the keep-alive scene is what lets the handler outlast the Single load below.
    EXPECT_EQ(first->gameObject()->scene(), Runtime::Get().keepAliveScene());
    ASSERT_TRUE(test::Ok(Runtime::Get().LoadSceneNow(kScene, LoadSceneMode::Single)));
    RunFor(0.1);
    EXPECT_EQ(AdvertHandler::instance.get(), first);
    EXPECT_EQ(FindObjectByPath("AdvertHandler#2"), nullptr);
    EXPECT_EQ(JCBridge::OnLaunchAdInterstitial.size(), 2u) << "the empty handler and the first handler's";
    // One entry each after two loads shows that the later copy destroyed itself without setting up
    // the service or asking for adverts of its own.
    EXPECT_EQ(Log("Initialize").size(), 1u);
    EXPECT_EQ(Log("CreateBanner").size(), 1u);
    EXPECT_EQ(Log("CreateInterstitial").size(), 1u);
}

TEST_F(AdvertHandlerTest, StartLoadsTheBannerTheInterstitialAndTheRewardedVideo) {
    Begin();
    RunFor(0.6);
    AdvertHandler& h = *AdvertHandler::instance;
    EXPECT_TRUE(h.interstitial && h.interstitial->IsLoaded());
    EXPECT_TRUE(h.rewardBasedVideo && h.rewardBasedVideo->IsLoaded());
    GameObject* banner = FindObjectByPath("HouseAdBanner");
    ASSERT_TRUE(banner);
    auto* strip = dynamic_cast<RectTransform*>(FindObjectByPath("HouseAdBanner/Strip")->transform());
    EXPECT_EQ(strip->anchorMin, Vector2(0, 0)) << "the lower edge, full width";
    EXPECT_EQ(strip->anchorMax, Vector2(1, 0));
    ASSERT_EQ(Log("Initialize").size(), 1u);
    EXPECT_EQ(Log("Initialize")[0]["result"], "ok");
    EXPECT_EQ(Log("banner.onLoaded").size(), 1u);
    EXPECT_EQ(Log("interstitial.onLoaded").size(), 1u);
    EXPECT_EQ(Log("rewarded.onLoaded").size(), 1u);
    // Pressed while the banner is on screen, so a banner that caught input would leave the count
    // at 0.
    Click("Canvas/Play");
    EXPECT_EQ(Pings(), 1) << "the banner takes no presses";
}

TEST_F(AdvertHandlerTest, WithNoBannerPositionNoBannerIsEverAskedFor) {
    Begin([](AdvertHandler& h) { h.bannerPos = AdvertHandler::BannerPos::none; });
    // Long enough for the start and the reload checks at 5 and 10 seconds, any of which could have
    // asked for a banner.
    RunFor(11);
    EXPECT_TRUE(Log("CreateBanner").empty());
    EXPECT_TRUE(Log("banner.Load").empty());
}

TEST_F(AdvertHandlerTest, AFailedBannerIsAskedAgainAtEachReloadCheck) {
    settings_.fillRate = 0;
    Begin();
    RunFor(16);
    std::vector<json> loads = Log("banner.Load");
    ASSERT_EQ(loads.size(), 4u) << "at the start and at the checks after 5, 10 and 15 seconds";
    // Starts at 1 to compare each load with the one before it. Checks happen on whole frames, so a
    // gap may differ from 5 seconds by up to two frames, about 0.033 s.
    for (size_t i = 1; i < loads.size(); ++i)
        EXPECT_NEAR(loads[i]["time"].get<double>() - loads[i - 1]["time"].get<double>(), 5, 2 * kDt);
    EXPECT_EQ(Log("CreateBanner").size(), 1u) << "the same banner, loaded again";
    EXPECT_TRUE(AdvertHandler::instance->bannerFailed);
}

TEST_F(AdvertHandlerTest, AnInterstitialSlowerThanTheReloadPeriodIsLetFinish) {
    // The check at 5 seconds finds this load still under way, and it finishes at about 7. A single
    // create and no destroy show that the check left it alone.
    settings_.loadLatency = 7;
    Begin();
    RunFor(7.2);
    AdvertHandler& h = *AdvertHandler::instance;
    EXPECT_TRUE(h.interstitial->IsLoaded());
    EXPECT_EQ(Log("CreateInterstitial").size(), 1u);
    EXPECT_EQ(Log("interstitial.onLoaded").size(), 1u);
    EXPECT_TRUE(Log("interstitial.Destroy").empty());
}

TEST_F(AdvertHandlerTest, AFailedInterstitialIsDestroyedAndReplacedAtTheNextCheck) {
    settings_.fillRate = 0;
    Begin();
    RunFor(5.3);
    std::vector<json> created = Log("CreateInterstitial");
    ASSERT_EQ(created.size(), 2u);
    std::vector<json> destroyed = Log("interstitial.Destroy");
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0]["ad"], "interstitial#1");
    // The replacement was asked for at about 5 seconds, so at 5.3 its own failure is not in yet
    // and only the first advert's is logged.
    EXPECT_TRUE(Log("interstitial.onFailedToLoad").size() == 1u);
}

TEST_F(AdvertHandlerTest, AskingForAnInterstitialWithNoneLoadedEndsAtOnce) {
    struct Case {
        double fill, latency;
        const char* what;
    };
    // After the one second run below, the first case has already failed (0.5 s latency) and the
    // second is still waiting (3 s latency).
    for (const Case& c : {Case{0, 0.5, "no fill"}, Case{1, 3, "still loading"}}) {
        Runtime::Get().Reset();
        settings_.fillRate = c.fill;
        settings_.loadLatency = c.latency;
        Begin();
        RunFor(1);
        int closed = 0;
        AdvertHandler::OnInterstatialAdClosed.Subscribe([&] { ++closed; });
        JCBridge::LaunchAdInterstitial();
        // No frame has run since the launch, so the close must be raised inside the call itself.
        EXPECT_EQ(closed, 1) << c.what;
        // Takes the second case to about 4 seconds, past its 3 s latency. The advert that arrives
        // late must not show itself or raise a second close.
        RunFor(3);
        EXPECT_EQ(closed, 1) << c.what;
        EXPECT_EQ(HouseAds().fullScreenAd(), nullptr) << c.what;
        EXPECT_TRUE(Log("interstitial.Show").empty()) << c.what << ": only a loaded one is shown";
    }
}

TEST_F(AdvertHandlerTest, AnInterstitialPausesTheGameAndItsCloseIsRaisedOnce) {
    Begin();
    RunFor(1);
    // A scale other than 1 tells restoring the earlier value on close apart from simply resetting
    // it to 1.
    Time::timeScale = 0.8f;
    int closed = 0;
    AdvertHandler::OnInterstatialAdClosed.Subscribe([&] { ++closed; });
    JCBridge::LaunchAdInterstitial();
    ASSERT_TRUE(HouseAds().fullScreenAd());
    AdvertHandler& h = *AdvertHandler::instance;
    float checkClock = h._time;
    Click("Canvas/Play");
    RunFor(3.2);
    EXPECT_EQ(Pings(), 0) << "the game hears nothing while the advert is up";
    // Exact equality holds because a paused clock adds nothing, however many frames pass.
    EXPECT_EQ(h._time, checkClock) << "game time stands still";
    EXPECT_EQ(closed, 0);
    Click("HouseAdInterstitial/Close");
    RunFor(0.1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Time::timeScale, 0.8f);
    EXPECT_EQ(HouseAds().fullScreenAd(), nullptr);
    Click("Canvas/Play");
    EXPECT_EQ(Pings(), 1);
    EXPECT_EQ(Log("interstitial.Destroy").size(), 1u) << "the shown one is destroyed on close";
    // At a scale of 0.8 these 7 seconds are 5.6 seconds of game time, still more than one 5 second
    // reload period, with the pause before adding nothing to the check clock.
    RunFor(7);
    EXPECT_TRUE(h.interstitial->IsLoaded()) << "and a new one is loaded at the next check";
    EXPECT_EQ(Log("CreateInterstitial").size(), 2u);
    EXPECT_EQ(Log("interstitial.Destroy").size(), 2u) << "destroyed once more before it is replaced";
    // The handler still held the closed advert when the check came, so its second destroy reaches
    // the service, which ignores it.
    EXPECT_EQ(Log("interstitial.Destroy")[1]["result"], "ignored: already destroyed");
    EXPECT_EQ(closed, 1);
}

TEST_F(AdvertHandlerTest, ARewardedVideoClosedEarlyGivesNoReward) {
    Begin();
    int closed = 0;
    AdvertHandler::OnRewardVideoClosed.Subscribe([&] { ++closed; });
    JCBridge::LaunchRewardVideoAd();  // not loaded yet: dropped
    RunFor(0.1);
    EXPECT_EQ(HouseAds().fullScreenAd(), nullptr);
    EXPECT_EQ(closed, 0);

    RunFor(1);
    JCBridge::LaunchRewardVideoAd();
    ASSERT_TRUE(HouseAds().fullScreenAd());
    // Closing after 2 seconds is too early for a reward, while the 5.2 seconds given to the second
    // video below are enough to finish it.
    RunFor(2);
    Click("HouseAdRewarded/Close");
    RunFor(0.1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(JCBridge::rewardVideoStatus, RewardVideoStatus::dontGiveReward);

    RunFor(6);  // the next check loads it again
    JCBridge::LaunchRewardVideoAd();
    ASSERT_TRUE(HouseAds().fullScreenAd());
    RunFor(5.2);
    // Watching to the end only marks the video as complete. The reward status comes with the
    // close, so both steps are checked in order.
    EXPECT_EQ(JCBridge::rewardVideoStatus, RewardVideoStatus::completeWatched);
    Click("HouseAdRewarded/Close");
    RunFor(0.1);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(JCBridge::rewardVideoStatus, RewardVideoStatus::giveReward);
}

TEST_F(AdvertHandlerTest, WithNoFillOrBadIdentifiersTheGamePlaysOn) {
    struct Case {
        double fill;
        std::string appId;
        const char* failure;
    };
    // The second case has full fill, so its failure can come only from the bad identifier.
    for (const Case& c : {Case{0, "holdrun~house", "no fill"}, Case{1, "not an app id", "not initialised"}}) {
        Runtime::Get().Reset();
        settings_.fillRate = c.fill;
        // Clears the previous case's entries, so that failed[0] below belongs to this case.
        std::filesystem::remove(logPath_);
        Begin([&](AdvertHandler& h) { h.adId = c.appId; });
        // Passes the check at 5 seconds, so the retry after a failure is covered as well as the
        // start.
        RunFor(6);
        int closed = 0;
        AdvertHandler::OnInterstatialAdClosed.Subscribe([&] { ++closed; });
        JCBridge::LaunchAdInterstitial();
        JCBridge::LaunchRewardVideoAd();
        JCBridge::ShowBannerAd();
        JCBridge::HideBannerAd();
        // Four hub calls were made, but only the interstitial request raises this event, and it
        // does so once.
        EXPECT_EQ(closed, 1) << c.failure;
        RunFor(0.1);
        EXPECT_EQ(HouseAds().fullScreenAd(), nullptr) << c.failure;
        EXPECT_EQ(FindObjectByPath("HouseAdBanner"), nullptr) << c.failure;
        // With no advert shown, nothing may have paused the game.
        EXPECT_EQ(Time::timeScale, 1.0f);
        Click("Canvas/Play");
        EXPECT_EQ(Pings(), 1) << c.failure;
        std::vector<json> failed = Log("banner.onFailedToLoad");
        ASSERT_FALSE(failed.empty()) << c.failure;
        EXPECT_NE(failed[0]["error"].get<std::string>().find(c.failure), std::string::npos) << failed[0].dump();
    }
}

}  // namespace
}  // namespace hr::game
