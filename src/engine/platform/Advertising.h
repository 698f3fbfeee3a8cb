// The advertising service the game talks to, with the contract of a mobile advertising SDK:
//
//   service.Initialize(appId)
//   banner = service.CreateBanner(unitId, size, position); banner->Load() / Show() / Hide() / Destroy()
//       a loaded banner shows itself until hidden
//   ad = service.CreateInterstitial(unitId); ad->Load(); ad->IsLoaded(); ad->Show(); ad->Destroy()
//       one show per load; a shown or destroyed interstitial is not loaded
//   service.RewardedVideo(): one shared rewarded video; Load(unitId), IsLoaded(), Show()
//
// Calls return at once; what comes of them arrives later through the ads' events, always on the
// main thread between frames (the service's frame-start hook), never inside the call itself. A
// destroyed ad raises nothing more. A full-screen ad pauses the game while it is up: the time scale
// is set to 0 and pointer input goes to the ad only; both are given back when it closes.
//
// Events by ad kind:
//   banner, interstitial: onLoaded, onFailedToLoad(error), onOpened, onClosed, onLeftApplication
//   rewarded video:       onLoaded, onFailedToLoad(error), onOpened, onStarted, onRewarded(reward),
//                         onClosed, onLeftApplication
#pragma once

#include <memory>
#include <string>

#include "core/Event.h"

namespace hr {

/// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
/// A banner's size: the standard banner, or the screen's full width at the adaptive height.
enum class AdSize { Banner, AdaptiveFullWidth };

struct AdReward {
    std::string type;
    double amount = 0;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void Load() = 0;  ///< a plain request; shows itself when loaded (unless hidden)
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;

    Event<> onLoaded;
    Event<std::string> onFailedToLoad;
    Event<> onOpened;           ///< the player opened the banner's advert
    Event<> onClosed;           ///< and came back from it
    Event<> onLeftApplication;  ///< the advert took the player out of the game
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void Load() = 0;  ///< a plain request
    virtual bool IsLoaded() const = 0;
    /// Shows a loaded ad full-screen. False, and nothing happens, when it is not loaded or another
    /// full-screen ad is up.
    virtual bool Show() = 0;
    virtual void Destroy() = 0;

    Event<> onLoaded;
    Event<std::string> onFailedToLoad;
    Event<> onOpened;
    Event<> onClosed;
    Event<> onLeftApplication;
};

class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;
    virtual void Load(const std::string& unitId) = 0;
    virtual bool IsLoaded() const = 0;
    /// As InterstitialAd::Show. The reward comes only when the video is watched to its end.
    virtual bool Show() = 0;

    Event<> onLoaded;
    Event<std::string> onFailedToLoad;
    Event<> onOpened;
    Event<> onStarted;
    Event<AdReward> onRewarded;
    Event<> onClosed;
    Event<> onLeftApplication;
};

class AdvertisingService {
public:
    virtual ~AdvertisingService() = default;
    /// Starts the service for an app. Loads before a successful start fail.
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    /// The one rewarded video shared by the whole game.
    virtual RewardedVideoAd& RewardedVideo() = 0;
};

/// The service the game uses: the house-ad service (platform/HouseAds.h).
AdvertisingService& Ads();

}  // namespace hr
