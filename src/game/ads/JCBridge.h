// The one place the game asks for service actions (adverts, the banner, scores, leaderboards,
// achievements) without knowing who carries them out: static operations raise static events, and
// the advert handler listens to them. The component exists so that a scene object resets the hub's
// flags when it wakes; the events keep their subscribers across scenes.
#pragma once

#include "core/Component.h"
#include "core/Event.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

/// Outcome of the last rewarded video (written by the advert handler).
enum class RewardVideoStatus { none, completeWatched, inCompleteWatched, giveReward, dontGiveReward };

class JCBridge : public Behaviour {
public:
    using ContinueAdRewarded = Event<>;

    static inline int lbNumber = 0;        ///< leaderboard of the last submitted score
    static inline int lbScore = 0;         ///< last submitted score
    static inline bool lbLaunch = false;   ///< the leaderboards were asked for
    static inline bool achLaunch = false;  ///< the achievements were asked for
    static inline bool interstitialLaunch = false;
    static inline int rewardFlag = 0;
    static inline int isCrashed = 0;
    static inline RewardVideoStatus rewardVideoStatus = RewardVideoStatus::none;

    // Requests; each starts holding one empty handler (ResetEvents).
    static inline Event<> OnLaunchAdInterstitial;
    static inline Event<> OnLaunchRewardVideoAd;
    static inline Event<> OnShowBannerAd;
    static inline Event<> OnHideBannerAd;
    /// For continuing a race after a watched video; starts empty.
    static inline ContinueAdRewarded OnContinueAdRewarded;

    static void LaunchAdInterstitial();  ///< logs "LaunchAdInterstitial " and raises its event
    static void LaunchRewardVideoAd();
    static void ShowBannerAd();
    static void HideBannerAd();
    static void SubmitScore(int leaderboardNumber, int score);
    static void LaunchLeaderboards();
    static void LaunchAchievements();

    /// The events as the app starts: each request event with one empty handler, the continue
    /// event empty (registration and every runtime reset).
    static void ResetEvents();

    void Awake() override;
    static void Bind(TypeBuilder<JCBridge>& b);

private:
    // The static operations, bindable by name (buttons, input scripts).
    void CallLaunchAdInterstitial() { LaunchAdInterstitial(); }
    void CallLaunchRewardVideoAd() { LaunchRewardVideoAd(); }
    void CallShowBannerAd() { ShowBannerAd(); }
    void CallHideBannerAd() { HideBannerAd(); }
    void CallLaunchLeaderboards() { LaunchLeaderboards(); }
    void CallLaunchAchievements() { LaunchAchievements(); }
};

}  // namespace hr::game
