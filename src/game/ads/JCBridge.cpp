// The service event hub.
#include "game/ads/JCBridge.h"

#include "core/Log.h"
#include "reflect/Registry.h"

namespace hr::game {

void JCBridge::LaunchAdInterstitial() {
    Log("LaunchAdInterstitial ");
    OnLaunchAdInterstitial.Invoke();
}

void JCBridge::LaunchRewardVideoAd() { OnLaunchRewardVideoAd.Invoke(); }
void JCBridge::ShowBannerAd() { OnShowBannerAd.Invoke(); }
void JCBridge::HideBannerAd() { OnHideBannerAd.Invoke(); }

// Only the latest pair is kept: a second submission before the first has been read overwrites it.
// No event is raised.
void JCBridge::SubmitScore(int leaderboardNumber, int score) {
    lbNumber = leaderboardNumber;
    lbScore = score;
}

// Unlike the advert requests, these two raise no event. They set a flag that stays true until a
// bridge object wakes.
void JCBridge::LaunchLeaderboards() { lbLaunch = true; }
void JCBridge::LaunchAchievements() { achLaunch = true; }

// Clear drops all the subscribers, so listeners must subscribe after this has run. Clearing before
// adding the empty handler also leaves exactly one handler however often the reset is repeated.
void JCBridge::ResetEvents() {
    for (Event<>* e : {&OnLaunchAdInterstitial, &OnLaunchRewardVideoAd, &OnShowBannerAd, &OnHideBannerAd}) {
        e->Clear();
        e->Subscribe([] {});
    }
    // This event gets no empty handler, unlike the four above.
    OnContinueAdRewarded.Clear();
}

// Wipes requests and flags left by the previous scene. rewardVideoStatus is not touched, so the
// last video's outcome outlives the scene change, as do the event subscriptions.
void JCBridge::Awake() {
    isCrashed = 0;
    lbNumber = 0;
    lbScore = 0;
    lbLaunch = false;
    achLaunch = false;
    interstitialLaunch = false;
    rewardFlag = 0;
}

void JCBridge::Bind(TypeBuilder<JCBridge>& b) {
    b.Static("lbNumber", &JCBridge::lbNumber)
        .Static("lbScore", &JCBridge::lbScore)
        .Static("lbLaunch", &JCBridge::lbLaunch)
        .Static("achLaunch", &JCBridge::achLaunch)
        .Static("interstitialLaunch", &JCBridge::interstitialLaunch)
        .Static("rewardFlag", &JCBridge::rewardFlag)
        .Static("isCrashed", &JCBridge::isCrashed)
        .Static("rewardVideoStatus", &JCBridge::rewardVideoStatus)
        .Method("LaunchAdInterstitial", &JCBridge::CallLaunchAdInterstitial)
        .Method("LaunchRewardVideoAd", &JCBridge::CallLaunchRewardVideoAd)
        .Method("ShowBannerAd", &JCBridge::CallShowBannerAd)
        .Method("HideBannerAd", &JCBridge::CallHideBannerAd)
        .Method("LaunchLeaderboards", &JCBridge::CallLaunchLeaderboards)
        .Method("LaunchAchievements", &JCBridge::CallLaunchAchievements);
}

}  // namespace hr::game
