// The only component that talks to the advertising service. It keeps one banner, one interstitial
// and the service's shared rewarded video ready, checking them every INVOKE_REWARD_AD_TIME seconds
// of game time, shows the interstitial or the rewarded video when the hub (JCBridge) asks, and
// reports their ends through two static events. Its object survives scene loads; a later copy
// destroys itself.
//
// What the periodic check does with each advert:
//   banner        none -> create at bannerPos and load (never with bannerPos `none`);
//                 failed -> load again; loading or loaded -> leave it
//   interstitial  none, failed or shown -> destroy it and create and load a fresh one;
//                 loading, loaded or on screen -> leave it (a slow load is let finish)
//   rewarded      not loaded -> load (the service ignores a load while one is in flight)
// ShowInstertialAd shows a loaded interstitial; with none loaded it raises OnInterstatialAdClosed
// at once, so a caller waiting for the end goes on.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "platform/Advertising.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class AdvertHandler : public Behaviour {
public:
    enum class BannerPos { LowerCenter, LowerLeft, LowerRight, UpperCenter, UpperLeft, UpperRight, none };

    static inline Ref<AdvertHandler> instance;
    static inline Event<> OnRewardVideoClosed;     ///< starts holding one empty handler
    static inline Event<> OnInterstatialAdClosed;  ///< starts holding one empty handler

    // The app's identifiers with the advertising service (house-ad service format).
    std::string adId = "holdrun~house";
    std::string instertialAdId = "holdrun/interstitial";
    std::string bannerAdId = "holdrun/banner";
    std::string rewardVideoId = "holdrun/rewarded";
    BannerPos bannerPos = BannerPos::LowerCenter;
    int INVOKE_REWARD_AD_TIME = 5;  ///< reload period, seconds of game time

    // Run time.
    std::shared_ptr<InterstitialAd> interstitial;  ///< the current interstitial, or none
    RewardedVideoAd* rewardBasedVideo = nullptr;   ///< the service's shared rewarded video
    std::shared_ptr<BannerView> bannerView;        ///< the banner, or none
    float _time = 0;                               ///< seconds since the last reload check
    bool interstitialLoading = false;              ///< a load of `interstitial` is in flight
    bool interstitialShowing = false;              ///< `interstitial` is on screen
    bool bannerFailed = false;                     ///< the banner's last load failed

    void LaodInstertialAd();
    void CreateBannerAd();
    void LoadRewardVideoAd();
    void ShowInstertialAd();
    void ShowRewardVideoAd();
    void SubscribeToInterstitalAd();

    // The service's callbacks.
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(std::string message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    void OnBannerAdLoaded();
    void OnBannerAdFailedToLoad(std::string message);
    void OnBannerAdOpened();
    void OnBannerAdClosed();
    void OnBannerAdLeavingApplication();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(std::string message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(AdReward reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

    /// The two static events as the app starts (registration and every runtime reset).
    static void ResetEvents();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<AdvertHandler>& b);

private:
    void AttachBannerCallbacks();
    void AttachRewardVideoCallbacks();
    void Detach();
    Event<>::Token launchInterstitialToken_ = 0, launchRewardToken_ = 0;
    std::vector<std::pair<Event<>*, Event<>::Token>> rewardTokens_;
    Event<std::string>::Token rewardFailedToken_ = 0;
    Event<AdReward>::Token rewardedToken_ = 0;
    bool duplicate_ = false;
};

}  // namespace hr::game
