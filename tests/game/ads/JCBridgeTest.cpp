// The service event hub: its events start with one empty handler, raise in subscription order, and
// a waking hub resets its flags but neither its events nor the rewarded-video status.
#include <gtest/gtest.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "game/ads/JCBridge.h"

namespace hr::game {
namespace {

// These events and flags are statics, so what one test leaves in them would reach the next. The
// handlers below capture test locals by reference, and the reset after the body drops them before
// another test can raise the event.
class JCBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Get().Reset(); }
    void TearDown() override { Runtime::Get().Reset(); }
};

TEST_F(JCBridgeTest, RequestsRaiseSafelyBeforeAnyoneListens) {
    for (Event<>* e : {&JCBridge::OnLaunchAdInterstitial, &JCBridge::OnLaunchRewardVideoAd, &JCBridge::OnShowBannerAd,
                       &JCBridge::OnHideBannerAd})
        EXPECT_EQ(e->size(), 1u) << "one empty handler";
    // This event starts with no handler at all, unlike the four above, so its Invoke below covers
    // raising an empty list.
    EXPECT_EQ(JCBridge::OnContinueAdRewarded.size(), 0u);
    LogCapture log;
    JCBridge::LaunchAdInterstitial();
    JCBridge::LaunchRewardVideoAd();
    JCBridge::ShowBannerAd();
    JCBridge::HideBannerAd();
    JCBridge::OnContinueAdRewarded.Invoke();
    // The whole log is compared, trailing space included, so the other three requests and the bare
    // Invoke must write nothing.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"LaunchAdInterstitial "}));
}

TEST_F(JCBridgeTest, HandlersRunInSubscriptionOrderAndUnsubscribe) {
    std::string order;
    auto a = JCBridge::OnLaunchAdInterstitial.Subscribe([&] { order += "a"; });
    JCBridge::OnLaunchAdInterstitial.Subscribe([&] { order += "b"; });
    JCBridge::LaunchAdInterstitial();
    JCBridge::OnLaunchAdInterstitial.Unsubscribe(a);
    JCBridge::LaunchAdInterstitial();
    // The first launch adds "ab"; with a unsubscribed the second adds just "b".
    EXPECT_EQ(order, "abb");
    Runtime::Get().Reset();
    EXPECT_EQ(JCBridge::OnLaunchAdInterstitial.size(), 1u) << "a reset leaves the empty handler only";
}

TEST_F(JCBridgeTest, WakingResetsTheFlagsButKeepsEventsAndTheRewardStatus) {
    // Each field first gets a value other than its reset one, or the zeros checked after waking
    // would prove nothing.
    JCBridge::SubmitScore(2, 1500);
    JCBridge::LaunchLeaderboards();
    JCBridge::LaunchAchievements();
    JCBridge::interstitialLaunch = true;
    JCBridge::rewardFlag = 4;
    JCBridge::isCrashed = 1;
    JCBridge::rewardVideoStatus = RewardVideoStatus::giveReward;
    EXPECT_EQ(JCBridge::lbNumber, 2);
    EXPECT_EQ(JCBridge::lbScore, 1500);
    EXPECT_TRUE(JCBridge::lbLaunch && JCBridge::achLaunch);
    int raised = 0;
    JCBridge::OnShowBannerAd.Subscribe([&] { ++raised; });

    // Adding the component is enough to wake it; no frame runs before the checks.
    GameObject::Create("Hub")->AddComponent<JCBridge>();
    EXPECT_EQ(JCBridge::lbNumber, 0);
    EXPECT_EQ(JCBridge::lbScore, 0);
    EXPECT_FALSE(JCBridge::lbLaunch || JCBridge::achLaunch || JCBridge::interstitialLaunch);
    EXPECT_EQ(JCBridge::rewardFlag, 0);
    EXPECT_EQ(JCBridge::isCrashed, 0);
    EXPECT_EQ(JCBridge::rewardVideoStatus, RewardVideoStatus::giveReward);
    // The handler was subscribed before the hub woke, so a count of 1 shows that waking kept it.
    JCBridge::ShowBannerAd();
    EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace hr::game
