// The advertising service that ships: a local house-ad service that behaves like a mobile SDK but
// serves the game's own adverts from content prefabs.
//
// Loads: each request fills with probability `fillRate` (a fixed sequence from `seed`, so a run
// repeats exactly) and reports after `loadLatency` seconds of unscaled time. A request fails instead
// when the service was not initialised, an identifier is malformed or belongs to another publisher,
// or the advert's prefab is missing or lacks its component. Identifiers:
//   app        "<publisher>~<app>"      e.g. "studio~puzzler"
//   ad unit    "<publisher>/<unit>"     e.g. "studio/interstitial"
// with letters, digits, '_', '-' and '.' in each part.
//
// Drawing: every advert is a prefab (names in the settings) instantiated on a canvas of its own that
// survives scene loads and sorts above the game's canvases:
//   banner        a prefab holding a HouseAdBanner, placed at the banner's position when it loads
//   interstitial  a prefab holding a HouseAdOverlay: full screen, a countdown, then a close button
//   rewarded      the same, closable at any time; it pays out only when the countdown ran out
// While a full-screen advert is up the game is paused (time scale 0, saved and given back on
// close) and pointer events aimed at anything outside the advert are dropped (releases still pass,
// so a press held when the advert opened ends normally).
//
// Log: every call and every callback is one JSON line of ads.jsonl in the data folder:
//   {"time": 1.5, "call": "interstitial.Load", "ad": "interstitial#1", "unit": "...", "result": "loading"}
//   {"time": 2.0, "call": "interstitial.onLoaded", "ad": "interstitial#1", "result": "delivered"}
// "time" is seconds of unscaled time since the run started; the first line of a run is "open",
// with the settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Advertising.h"

namespace hr {

class GameObject;

struct HouseAdSettings {
    double fillRate = 1;                               ///< chance that a load fills, 0..1
    double loadLatency = 0.5;                          ///< unscaled seconds from a load to its result
    uint32_t seed = 1;                                 ///< picks which loads fill when 0 < fillRate < 1
    std::string logPath;                               ///< ads.jsonl; "" writes no log
    std::string bannerPrefab = "HouseAdBanner";        ///< content/prefabs/<name>.json
    std::string interstitialPrefab = "HouseAdInterstitial";
    std::string rewardedPrefab = "HouseAdRewarded";
};

class HouseAdService : public AdvertisingService {
public:
    HouseAdService();
    ~HouseAdService() override;

    /// Starts the service afresh with these settings: earlier ads go quiet, the log opens (appending).
    void Configure(const HouseAdSettings& settings);
    const HouseAdSettings& settings() const;
    /// Flushes and closes the log (end of a run).
    void Close();

    void Initialize(const std::string& appId) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
    RewardedVideoAd& RewardedVideo() override;

    /// The full-screen advert on screen, or null.
    GameObject* fullScreenAd() const;

    // ---- frame work (installed by the platform module) ----
    /// Frame start: keeps pointer input for a full-screen advert, then delivers the callbacks due.
    void BeginFrame();
    /// End of frame: writes the log lines of the frame.
    void EndFrame();
    /// Runtime reset: every ad and pending callback is forgotten, the log closed.
    void Reset();

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

/// The process's house-ad service (what Ads() returns).
HouseAdService& HouseAds();

}  // namespace hr
