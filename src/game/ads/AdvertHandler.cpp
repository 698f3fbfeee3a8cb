// The advert handler: keeping the adverts loaded, showing them on request, and their outcomes.
#include "game/ads/AdvertHandler.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "game/ads/JCBridge.h"
#include "reflect/Registry.h"

namespace hr::game {
namespace {

// LowerCenter has no case of its own and takes the default, Bottom. The value none would land
// there too, but CreateBannerAd returns before asking for its position.
AdPosition PositionOf(AdvertHandler::BannerPos p) {
    switch (p) {
        case AdvertHandler::BannerPos::LowerLeft: return AdPosition::BottomLeft;
        case AdvertHandler::BannerPos::LowerRight: return AdPosition::BottomRight;
        case AdvertHandler::BannerPos::UpperCenter: return AdPosition::Top;
        case AdvertHandler::BannerPos::UpperLeft: return AdPosition::TopLeft;
        case AdvertHandler::BannerPos::UpperRight: return AdPosition::TopRight;
        default: return AdPosition::Bottom;
    }
}

// A callback that reaches the handler only while it lives.
template <class... Args>
std::function<void(Args...)> To(AdvertHandler* handler, void (AdvertHandler::*method)(Args...)) {
    // The adverts' own subscriptions are made without keeping their tokens, so Detach cannot
    // remove them. This reference is what turns a late callback into a no-op once the handler is
    // gone.
    Ref<AdvertHandler> self(handler);
    return [self, method](Args... args) {
        if (AdvertHandler* h = self.get()) (h->*method)(args...);
    };
}

}  // namespace

// ---- life ---------------------------------------------------------------------------------------

void AdvertHandler::Awake() {
    // The first handler to wake becomes the instance and survives scene changes. A later one marks
    // itself as a duplicate, which makes Start, Update and OnDestroy skip it, so it neither
    // subscribes to anything nor disturbs the first one's adverts.
    if (instance) {
        duplicate_ = true;
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void AdvertHandler::Start() {
    if (duplicate_) return;
    // The service is initialized before any advert is requested from it. The rewarded video is an
    // object the service hands out by reference, so this class only points to it, whereas it
    // creates its interstitial and banner itself.
    AdvertisingService& ads = Ads();
    ads.Initialize(adId);
    rewardBasedVideo = &ads.RewardedVideo();
    LaodInstertialAd();
    CreateBannerAd();
    // Asking for the video before attaching the callbacks loses nothing, since the handlers for
    // loaded and failed do no work.
    LoadRewardVideoAd();
    AttachRewardVideoCallbacks();
    // Requests to show adverts arrive through these two static events of JCBridge. They outlive
    // the handler, so the tokens are kept for Detach.
    launchInterstitialToken_ = JCBridge::OnLaunchAdInterstitial.Subscribe(To(this, &AdvertHandler::ShowInstertialAd));
    launchRewardToken_ = JCBridge::OnLaunchRewardVideoAd.Subscribe(To(this, &AdvertHandler::ShowRewardVideoAd));
}

// A periodic check that repairs whatever is not ready; each of the three calls returns early when
// its advert needs nothing. With INVOKE_REWARD_AD_TIME at 30, it runs on the first frame where the
// sum passes 30. The timer then restarts from 0, dropping the overshoot.
void AdvertHandler::Update() {
    if (duplicate_) return;
    _time += Time::deltaTime;
    if (_time > INVOKE_REWARD_AD_TIME) {
        _time = 0;
        LoadRewardVideoAd();
        LaodInstertialAd();
        CreateBannerAd();
    }
}

void AdvertHandler::OnDestroy() {
    // Only the handler that holds the instance cleans up, so destroying a duplicate leaves the
    // live one in place.
    if (duplicate_ || instance.get() != this) return;
    instance = nullptr;
    // Unsubscribing comes before the adverts are destroyed, so no new show request can reach a
    // handler that is being taken down. The rewarded video is only detached, not destroyed,
    // because it came from the service.
    Detach();
    if (bannerView) bannerView->Destroy();
    if (interstitial) interstitial->Destroy();
}

void AdvertHandler::Detach() {
    JCBridge::OnLaunchAdInterstitial.Unsubscribe(launchInterstitialToken_);
    JCBridge::OnLaunchRewardVideoAd.Unsubscribe(launchRewardToken_);
    // The video's events without arguments share one type and fit in a single list of event and
    // token pairs. The failed and rewarded events carry an argument, so each has its own token.
    for (auto& [event, token] : rewardTokens_) event->Unsubscribe(token);
    rewardTokens_.clear();
    if (rewardBasedVideo) {
        rewardBasedVideo->onFailedToLoad.Unsubscribe(rewardFailedToken_);
        rewardBasedVideo->onRewarded.Unsubscribe(rewardedToken_);
    }
}

// ---- keeping the adverts ready ------------------------------------------------------------------

void AdvertHandler::LaodInstertialAd() {
    if (interstitial && interstitial->IsLoaded()) return;
    // A load in flight is let finish (replacing it would lose a slow one for good), and the one on
    // screen stays until it is closed.
    if (interstitial && (interstitialLoading || interstitialShowing)) return;
    // Destroyed before it is replaced, so nothing of the old one calls back into the new one's flags.
    if (interstitial) interstitial->Destroy();
    // Reached only when there is no advert, or when the present one is neither loaded, loading nor
    // on screen, as after a failed load or a close.
    interstitial = Ads().CreateInterstitial(instertialAdId);
    SubscribeToInterstitalAd();
    // Set after subscribing and before Load, so that a result delivered during the Load call is
    // heard and its handler's clearing of the flag is not overwritten.
    interstitialLoading = true;
    interstitial->Load();
}

// Needed for each new interstitial, because the events belong to the advert object and not to the
// service.
void AdvertHandler::SubscribeToInterstitalAd() {
    interstitial->onLoaded.Subscribe(To(this, &AdvertHandler::HandleOnAdLoaded));
    interstitial->onFailedToLoad.Subscribe(To(this, &AdvertHandler::HandleOnAdFailedToLoad));
    interstitial->onOpened.Subscribe(To(this, &AdvertHandler::HandleOnAdOpened));
    interstitial->onClosed.Subscribe(To(this, &AdvertHandler::HandleOnAdClosed));
    interstitial->onLeftApplication.Subscribe(To(this, &AdvertHandler::HandleOnAdLeavingApplication));
}

void AdvertHandler::CreateBannerAd() {
    if (bannerView) {
        // A banner whose load failed is asked again at the next check.
        if (bannerFailed) {
            // Cleared before the new attempt, so another failure can set it again and earn a
            // further try at the next check.
            bannerFailed = false;
            bannerView->Load();
        }
        return;
    }
    // No banner is wanted, and bannerView stays null. Each check looks again, so choosing a
    // position later creates the banner then; once it exists, changing bannerPos no longer has an
    // effect here.
    if (bannerPos == BannerPos::none) return;
    bannerView = Ads().CreateBanner(bannerAdId, AdSize::AdaptiveFullWidth, PositionOf(bannerPos));
    AttachBannerCallbacks();
    bannerView->Load();
}

void AdvertHandler::AttachBannerCallbacks() {
    bannerView->onLoaded.Subscribe(To(this, &AdvertHandler::OnBannerAdLoaded));
    bannerView->onFailedToLoad.Subscribe(To(this, &AdvertHandler::OnBannerAdFailedToLoad));
    bannerView->onOpened.Subscribe(To(this, &AdvertHandler::OnBannerAdOpened));
    bannerView->onClosed.Subscribe(To(this, &AdvertHandler::OnBannerAdClosed));
    bannerView->onLeftApplication.Subscribe(To(this, &AdvertHandler::OnBannerAdLeavingApplication));
}

// Does nothing before Start has fetched the video or while one is loaded. Since Update comes back
// here regularly, the failure handler does not have to start a retry.
void AdvertHandler::LoadRewardVideoAd() {
    if (!rewardBasedVideo || rewardBasedVideo->IsLoaded()) return;
    rewardBasedVideo->Load(rewardVideoId);
}

void AdvertHandler::AttachRewardVideoCallbacks() {
    RewardedVideoAd& v = *rewardBasedVideo;
    // Subscribes and records the event's address beside its token, so that Detach can undo the
    // whole list in one loop. The addresses point into the service's video object.
    auto add = [&](Event<>& e, void (AdvertHandler::*m)()) { rewardTokens_.emplace_back(&e, e.Subscribe(To(this, m))); };
    add(v.onLoaded, &AdvertHandler::HandleRewardBasedVideoLoaded);
    rewardFailedToken_ = v.onFailedToLoad.Subscribe(To(this, &AdvertHandler::HandleRewardBasedVideoFailedToLoad));
    add(v.onOpened, &AdvertHandler::HandleRewardBasedVideoOpened);
    add(v.onStarted, &AdvertHandler::HandleRewardBasedVideoStarted);
    rewardedToken_ = v.onRewarded.Subscribe(To(this, &AdvertHandler::HandleRewardBasedVideoRewarded));
    add(v.onClosed, &AdvertHandler::HandleRewardBasedVideoClosed);
    add(v.onLeftApplication, &AdvertHandler::HandleRewardBasedVideoLeftApplication);
}

// ---- showing ------------------------------------------------------------------------------------

void AdvertHandler::ShowInstertialAd() {
    // The tests run left to right, so Show is tried only on a loaded advert that is not already on
    // screen. When it succeeds, OnInterstatialAdClosed is left for HandleOnAdClosed to raise.
    if (interstitial && !interstitialShowing && interstitial->IsLoaded() && interstitial->Show()) {
        interstitialShowing = true;
        return;
    }
    // Nothing to show: whoever waits for the end goes on now.
    OnInterstatialAdClosed.Invoke();
}

// Unlike ShowInstertialAd, this raises no closed event when nothing is loaded, so a caller cannot
// count on OnRewardVideoClosed following every request.
void AdvertHandler::ShowRewardVideoAd() {
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) rewardBasedVideo->Show();
}

// ---- the service's callbacks --------------------------------------------------------------------

void AdvertHandler::HandleOnAdLoaded() { interstitialLoading = false; }
// Clearing the flag is the whole reaction. The next check then finds an advert that is neither
// loaded nor loading, destroys it and requests another.
void AdvertHandler::HandleOnAdFailedToLoad(std::string) { interstitialLoading = false; }
void AdvertHandler::HandleOnAdOpened() {}

void AdvertHandler::HandleOnAdClosed() {
    // While this is set, LaodInstertialAd refuses to replace the advert, so it has to be cleared
    // for the next one to be loaded.
    interstitialShowing = false;
    OnInterstatialAdClosed.Invoke();
    // The field keeps the destroyed advert, which is not loaded: the next check loads a new one.
    if (interstitial) interstitial->Destroy();
}

void AdvertHandler::HandleOnAdLeavingApplication() {}
void AdvertHandler::OnBannerAdLoaded() { bannerFailed = false; }
// Only notes the failure; CreateBannerAd sees the flag at the next check and loads the same banner
// again.
void AdvertHandler::OnBannerAdFailedToLoad(std::string) { bannerFailed = true; }
void AdvertHandler::OnBannerAdOpened() {}
void AdvertHandler::OnBannerAdClosed() {}
void AdvertHandler::OnBannerAdLeavingApplication() {}
void AdvertHandler::HandleRewardBasedVideoLoaded() {}
void AdvertHandler::HandleRewardBasedVideoFailedToLoad(std::string) {}
// Wipes the previous video's outcome, so an old completeWatched cannot count for the one now
// opening.
void AdvertHandler::HandleRewardBasedVideoOpened() { JCBridge::rewardVideoStatus = RewardVideoStatus::none; }
void AdvertHandler::HandleRewardBasedVideoStarted() {}

// Only marks the video as watched to the end and ignores the reward's contents. The decision to
// pay out waits for HandleRewardBasedVideoClosed.
void AdvertHandler::HandleRewardBasedVideoRewarded(AdReward) {
    JCBridge::rewardVideoStatus = RewardVideoStatus::completeWatched;
}

// Turns the mark into a verdict. Opened, rewarded, closed goes none, completeWatched, giveReward;
// opened and closed without a reward goes none, dontGiveReward. The reward must therefore be
// reported before the close. The status is set before the event is raised, so listeners can read
// it.
void AdvertHandler::HandleRewardBasedVideoClosed() {
    JCBridge::rewardVideoStatus = JCBridge::rewardVideoStatus == RewardVideoStatus::completeWatched
                                      ? RewardVideoStatus::giveReward
                                      : RewardVideoStatus::dontGiveReward;
    OnRewardVideoClosed.Invoke();
}

void AdvertHandler::HandleRewardBasedVideoLeftApplication() {}

// ---- registration -------------------------------------------------------------------------------

void AdvertHandler::ResetEvents() {
    // These events are static and outlast any handler, so a reset has to drop their old
    // subscribers explicitly before the empty one is put back.
    for (Event<>* e : {&OnRewardVideoClosed, &OnInterstatialAdClosed}) {
        e->Clear();
        e->Subscribe([] {});
    }
}

// Exposes the settings together with running state such as the timer and the three flags. The
// methods are found by these strings, for instance when a UIBinding names one, so renaming an
// entry breaks the bindings that use it.
void AdvertHandler::Bind(TypeBuilder<AdvertHandler>& b) {
    b.Static("instance", &AdvertHandler::instance)
        .Field("adId", &AdvertHandler::adId)
        .Field("instertialAdId", &AdvertHandler::instertialAdId)
        .Field("bannerAdId", &AdvertHandler::bannerAdId)
        .Field("rewardVideoId", &AdvertHandler::rewardVideoId)
        .Field("bannerPos", &AdvertHandler::bannerPos)
        .Field("INVOKE_REWARD_AD_TIME", &AdvertHandler::INVOKE_REWARD_AD_TIME)
        .Field("_time", &AdvertHandler::_time)
        .Field("interstitialLoading", &AdvertHandler::interstitialLoading)
        .Field("interstitialShowing", &AdvertHandler::interstitialShowing)
        .Field("bannerFailed", &AdvertHandler::bannerFailed)
        .Method("LaodInstertialAd", &AdvertHandler::LaodInstertialAd)
        .Method("CreateBannerAd", &AdvertHandler::CreateBannerAd)
        .Method("LoadRewardVideoAd", &AdvertHandler::LoadRewardVideoAd)
        .Method("ShowInstertialAd", &AdvertHandler::ShowInstertialAd)
        .Method("ShowRewardVideoAd", &AdvertHandler::ShowRewardVideoAd);
}

}  // namespace hr::game
