// The house-ad service: requests and fills, callbacks between frames, the adverts on screen, the
// full-screen pause and the log.
//
// [SECTION] the service's shared state (Core)
// [SECTION] banner, interstitial and rewarded video
// [SECTION] the service
//
// Each ad goes through these states; anything not listed is refused or ignored, and logged:
//   Idle / Failed / Shown --Load--> Loading --result--> Loaded or Failed
//   Loaded --Show--> Showing --player closes--> Shown            (full-screen ads)
//   any --Destroy--> Destroyed                                    (no callback after this)
// A request carries a serial; a result whose serial is no longer the ad's (destroyed or asked
// again since) is dropped.
#include "platform/HouseAds.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Time.h"
#include "platform/HouseAdBanner.h"
#include "platform/HouseAdOverlay.h"
#include "platform/JsonLines.h"
#include "reflect/Json.h"
#include "reflect/SceneLoader.h"

namespace hr {

using Line = nlohmann::ordered_json;

namespace {

double Now() { return Time::unscaledTime; }

// The clock as the log writes it: microseconds, without the float's noise.
double LogTime() { return std::round(double(Time::unscaledTime) * 1e6) / 1e6; }

// "<publisher><separator><name>", each part of letters, digits, '_', '-' and '.'.
bool SplitId(const std::string& id, char separator, std::string* publisher) {
    size_t at = id.find(separator);
    if (at == std::string::npos || at == 0 || at + 1 == id.size()) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        char c = id[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.' || i == at;
        if (!ok) return false;
    }
    *publisher = id.substr(0, at);
    return true;
}

// SplitMix64: a fixed sequence on every platform, unlike the standard distributions.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

const char* PositionName(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return "Top";
        case AdPosition::Bottom: return "Bottom";
        case AdPosition::TopLeft: return "TopLeft";
        case AdPosition::TopRight: return "TopRight";
        case AdPosition::BottomLeft: return "BottomLeft";
        case AdPosition::BottomRight: return "BottomRight";
    }
    return "?";
}

// Whether `target` (an object or a component) is `root` or lies under it.
bool IsUnder(const Object* target, const GameObject* root) {
    const GameObject* go = dynamic_cast<const GameObject*>(target);
    if (!go) {
        const auto* c = dynamic_cast<const Component*>(target);
        go = c ? c->gameObject() : nullptr;
    }
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

enum class AdState { Idle, Loading, Loaded, Failed, Showing, Shown, Destroyed };

// What every house ad has: its kind and name in the log, its ad unit, its state and its request serial.
struct AdSlot {
    std::string kind;  // "banner", "interstitial", "rewarded": the log's calls are "<kind>.<Call>"
    std::string name;
    std::string unit;
    AdState state = AdState::Idle;
    uint64_t serial = 0;
};

}  // namespace

// ---- [SECTION] the service's shared state -------------------------------------------------------

struct HouseAdService::Core {
    HouseAdSettings settings;
    JsonLinesFile log;
    bool initialised = false;
    std::string publisher;
    uint64_t requests = 0;
    int banners = 0, interstitials = 0;
    std::set<std::string> reportedPrefabs;  // content problems go to the log once each
    std::vector<std::pair<double, std::function<void()>>> pending;  // callbacks by due time

    // The full-screen advert on screen and what it paused.
    Ref<GameObject> overlay;
    bool fullScreen = false;
    float savedTimeScale = 1;
    std::function<void()> onOverlayLost;  // the advert vanished without being closed

    std::shared_ptr<RewardedVideoAd> rewarded;

    void Record(const std::string& call, const AdSlot* ad, const std::string& result, Line extra = Line::object()) {
        Line j;
        j["time"] = LogTime();
        j["call"] = call;
        if (ad) j["ad"] = ad->name;
        for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
        j["result"] = result;
        log.Append(j.dump());
    }

    /// Runs `fn` at the first frame start `delay` unscaled seconds from now (never inside this call).
    void Later(double delay, std::function<void()> fn) {
        pending.emplace_back(Now() + std::max(0.0, delay), std::move(fn));
    }

    std::string CheckUnit(const std::string& unit) const {
        std::string unitPublisher;
        if (!SplitId(unit, '/', &unitPublisher)) return "invalid request: malformed ad unit id '" + unit + "'";
        if (unitPublisher != publisher)
            return "invalid request: ad unit '" + unit + "' belongs to another publisher than the app";
        return "";
    }

    bool DrawFill() {
        uint64_t draw = Mix((uint64_t(settings.seed) << 32) ^ requests++);
        double u = double(draw >> 11) * (1.0 / 9007199254740992.0);
        return settings.fillRate >= 1 || u < settings.fillRate;
    }

    /// The advert's prefab, checked for its working component. Null and `error` set when unusable.
    GameObject* Template(const std::string& prefab, bool fullScreenAd, std::string* error) {
        Result<GameObject*> found = SceneLoader::Template(prefab);
        GameObject* t = found ? *found : nullptr;
        if (!found) *error = found.status().ToString();
        if (t) {
            bool ok = fullScreenAd ? t->GetComponentInChildren<HouseAdOverlay>(true) != nullptr
                                   : t->GetComponentInChildren<HouseAdBanner>(true) != nullptr;
            if (ok) return t;
            *error = "prefab '" + prefab + "' has no " + (fullScreenAd ? "HouseAdOverlay" : "HouseAdBanner");
        }
        if (reportedPrefabs.insert(prefab).second) Log("House adverts: " + *error);
        return nullptr;
    }

    /// An instance of the advert's prefab named after it, kept across scene loads.
    GameObject* Spawn(const std::string& prefab, bool fullScreenAd, std::string* error) {
        GameObject* t = Template(prefab, fullScreenAd, error);
        if (!t) return nullptr;
        GameObject* go = Instantiate(t);
        go->name = prefab;
        DontDestroyOnLoad(go);
        return go;
    }

    /// Starts a request for `ad`; `finish(serial, error)` runs when its result is due ("" = filled).
    std::string StartLoad(AdSlot& ad, const std::string& prefab, bool fullScreenAd,
                          std::function<void(uint64_t, const std::string&)> finish) {
        switch (ad.state) {
            case AdState::Destroyed: return "refused: destroyed";
            case AdState::Loading: return "ignored: already loading";
            case AdState::Loaded: return "ignored: already loaded";
            case AdState::Showing: return "refused: on screen";
            default: break;
        }
        std::string error = initialised ? CheckUnit(ad.unit) : "not initialised";
        if (std::string why; error.empty() && !Template(prefab, fullScreenAd, &why)) error = "internal error: " + why;
        if (!DrawFill() && error.empty()) error = "no fill";
        ad.state = AdState::Loading;
        uint64_t serial = ++ad.serial;
        Later(settings.loadLatency, [finish = std::move(finish), serial, error] { finish(serial, error); });
        return "loading";
    }

    /// Whether a request's result still belongs to the ad; logs the dropped result otherwise.
    bool Current(const AdSlot& ad, uint64_t serial, const std::string& call) {
        if (ad.serial == serial && ad.state == AdState::Loading) return true;
        Record(call, &ad, ad.state == AdState::Destroyed ? "dropped: destroyed" : "dropped: asked again since");
        return false;
    }

    /// Puts a full-screen advert up and pauses the game. Null, with `why`, when it cannot.
    HouseAdOverlay* OpenFullScreen(AdSlot& ad, const std::string& prefab, std::string* why) {
        if (ad.state != AdState::Loaded) {
            *why = "refused: not loaded";
            return nullptr;
        }
        if (fullScreen) {
            *why = "refused: another full-screen ad is up";
            return nullptr;
        }
        std::string error;
        GameObject* go = Spawn(prefab, true, &error);
        if (!go) {
            ad.state = AdState::Idle;
            *why = "refused: " + error;
            return nullptr;
        }
        overlay = go;
        fullScreen = true;
        savedTimeScale = Time::timeScale;
        Time::timeScale = 0;
        ad.state = AdState::Showing;
        return go->GetComponentInChildren<HouseAdOverlay>(true);
    }

    /// Takes the full-screen advert down and gives the game back its time scale, unless the game set
    /// one of its own meanwhile.
    void CloseFullScreen() {
        if (!fullScreen) return;
        if (GameObject* go = overlay.get()) Destroy(go);
        overlay = nullptr;
        fullScreen = false;
        onOverlayLost = nullptr;
        if (Time::timeScale == 0) Time::timeScale = savedTimeScale;
    }

    /// While a full-screen advert is up, pointer events go to it only (releases pass).
    void KeepInputForOverlay() {
        GameObject* root = overlay.get();
        std::vector<PointerEvent> events = Input::TakePointerEvents();
        for (const PointerEvent& e : events) {
            Object* target = e.target.Resolve();
            bool keep = e.kind == PointerEvent::Kind::Up || e.target == RefBase() || (target && IsUnder(target, root));
            if (keep) {
                Input::QueuePointer(e);
            } else if (auto* go = dynamic_cast<GameObject*>(target)) {
                Log("An advert is on screen: the pointer event on " + go->Path() + " goes nowhere");
            }
        }
    }

    /// The callbacks due now, in the order they were asked for; later ones wait.
    void DeliverDue() {
        double now = Now() + 1e-6;
        std::vector<std::function<void()>> due;
        auto keep = std::stable_partition(pending.begin(), pending.end(), [&](const auto& p) { return p.first > now; });
        for (auto it = keep; it != pending.end(); ++it) due.push_back(std::move(it->second));
        pending.erase(keep, pending.end());
        for (auto& fn : due) fn();
    }
};

namespace {
using Core = HouseAdService::Core;

// Queues an event of `ad` for the next frame start; it is dropped once the ad is gone.
template <class Ad>
void Raise(Core* core, const std::shared_ptr<Ad>& ad, const std::string& event, std::function<void(Ad&)> raise) {
    std::weak_ptr<Ad> weak = ad;
    std::string name = ad->slot.name, call = ad->slot.kind + "." + event;
    core->Later(0, [core, weak, name, call, raise] {
        std::shared_ptr<Ad> a = weak.lock();
        if (!a || a->slot.state == AdState::Destroyed) {
            AdSlot gone;
            gone.name = name;
            core->Record(call, &gone, "dropped: destroyed");
            return;
        }
        core->Record(call, &a->slot, "delivered");
        raise(*a);
    });
}

// What the three kinds of ad share: asking for a load, its result, IsLoaded, and the full-screen
// show and close of the interstitial and the rewarded video.

template <class Ad>
void RequestLoad(Core* core, const std::shared_ptr<Ad>& ad, const std::string& prefab, bool fullScreenAd,
                 const std::string& unit) {
    std::weak_ptr<Ad> weak = ad;
    std::string result = core->StartLoad(ad->slot, prefab, fullScreenAd, [weak](uint64_t serial, const std::string& error) {
        if (auto a = weak.lock()) a->Landed(serial, error);
    });
    core->Record(ad->slot.kind + ".Load", &ad->slot, result, {{"unit", unit}});
}

/// A load's result, when it still counts: the state, `filled` on success, the log line and the event.
template <class Ad>
void Land(Core* core, Ad& ad, uint64_t serial, const std::string& error, const std::function<void()>& filled = {}) {
    std::string call = ad.slot.kind + (error.empty() ? ".onLoaded" : ".onFailedToLoad");
    if (!core->Current(ad.slot, serial, call)) return;
    ad.slot.state = error.empty() ? AdState::Loaded : AdState::Failed;
    if (error.empty() && filled) filled();
    core->Record(call, &ad.slot, "delivered", error.empty() ? Line::object() : Line{{"error", error}});
    if (error.empty())
        ad.onLoaded.Invoke();
    else
        ad.onFailedToLoad.Invoke(error);
}

bool ReportLoaded(Core* core, const AdSlot& slot) {
    bool loaded = slot.state == AdState::Loaded;
    core->Record(slot.kind + ".IsLoaded", &slot, loaded ? "true" : "false");
    return loaded;
}

template <class Ad>
void CloseFullScreenAd(Core* core, const std::shared_ptr<Ad>& ad, const std::string& how) {
    if (ad->slot.state != AdState::Showing) return;
    ad->slot.state = AdState::Shown;
    core->CloseFullScreen();
    core->Record(ad->slot.kind + ".close", &ad->slot, how);
    Raise<Ad>(core, ad, "onClosed", [](Ad& a) { a.onClosed.Invoke(); });
}

/// Puts the ad up full-screen, its close wired to CloseFullScreenAd; null (and logged) when it cannot.
template <class Ad>
HouseAdOverlay* ShowFullScreenAd(Core* core, const std::shared_ptr<Ad>& ad, const std::string& prefab) {
    std::string why;
    HouseAdOverlay* overlay = core->OpenFullScreen(ad->slot, prefab, &why);
    core->Record(ad->slot.kind + ".Show", &ad->slot, overlay ? "opening" : why);
    if (!overlay) return nullptr;
    std::weak_ptr<Ad> weak = ad;
    // The ad is locked first: while it lives, so does the service state it belongs to.
    overlay->onClose = [core, weak] {
        if (auto a = weak.lock()) CloseFullScreenAd(core, a, "closed by the player");
    };
    core->onOverlayLost = [core, weak] {
        if (auto a = weak.lock()) CloseFullScreenAd(core, a, "closed: the advert was removed");
    };
    Raise<Ad>(core, ad, "onOpened", [](Ad& a) { a.onOpened.Invoke(); });
    return overlay;
}

// ---- [SECTION] banner, interstitial and rewarded video ------------------------------------------

class HouseBanner : public BannerView, public std::enable_shared_from_this<HouseBanner> {
public:
    HouseBanner(std::shared_ptr<Core> core, AdSlot slot, AdSize size, AdPosition position)
        : slot(std::move(slot)), core_(std::move(core)), size_(size), position_(position) {}
    ~HouseBanner() override {
        if (GameObject* v = view_.get()) hr::Destroy(v);
    }

    void Load() override { RequestLoad(core_.get(), shared_from_this(), core_->settings.bannerPrefab, false, slot.unit); }
    void Show() override { SetHidden(false, "banner.Show"); }
    void Hide() override { SetHidden(true, "banner.Hide"); }
    void Destroy() override {
        if (slot.state == AdState::Destroyed) return core_->Record("banner.Destroy", &slot, "ignored: already destroyed");
        if (GameObject* v = view_.get()) hr::Destroy(v);
        view_ = nullptr;
        slot.state = AdState::Destroyed;
        ++slot.serial;
        core_->Record("banner.Destroy", &slot, "ok");
    }
    // An advert shown before a failed load stays up, as a real banner's does.
    void Landed(uint64_t serial, const std::string& error) { Land(core_.get(), *this, serial, error, [this] { Draw(); }); }

    AdSlot slot;

private:
    void SetHidden(bool hidden, const char* call) {
        hidden_ = hidden;
        if (GameObject* v = view_.get()) v->SetActive(!hidden);
        core_->Record(call, &slot, slot.state == AdState::Destroyed ? "refused: destroyed" : "ok");
    }
    void Draw() {
        std::string why;
        if (!view_) view_ = core_->Spawn(core_->settings.bannerPrefab, false, &why);
        if (GameObject* v = view_.get()) {
            v->GetComponentInChildren<HouseAdBanner>(true)->Place(position_, size_);
            v->SetActive(!hidden_);
        }
    }

    std::shared_ptr<Core> core_;
    AdSize size_;
    AdPosition position_;
    Ref<GameObject> view_;
    bool hidden_ = false;
};

class HouseInterstitial : public InterstitialAd, public std::enable_shared_from_this<HouseInterstitial> {
public:
    HouseInterstitial(std::shared_ptr<Core> core, AdSlot slot) : slot(std::move(slot)), core_(std::move(core)) {}
    ~HouseInterstitial() override {
        if (slot.state == AdState::Showing) core_->CloseFullScreen();
    }

    void Load() override {
        RequestLoad(core_.get(), shared_from_this(), core_->settings.interstitialPrefab, true, slot.unit);
    }
    bool IsLoaded() const override { return ReportLoaded(core_.get(), slot); }
    bool Show() override {
        return ShowFullScreenAd(core_.get(), shared_from_this(), core_->settings.interstitialPrefab) != nullptr;
    }
    void Destroy() override {
        if (slot.state == AdState::Destroyed)
            return core_->Record("interstitial.Destroy", &slot, "ignored: already destroyed");
        if (slot.state == AdState::Showing) core_->CloseFullScreen();
        slot.state = AdState::Destroyed;
        ++slot.serial;
        core_->Record("interstitial.Destroy", &slot, "ok");
    }
    void Landed(uint64_t serial, const std::string& error) { Land(core_.get(), *this, serial, error); }

    AdSlot slot;

private:
    std::shared_ptr<Core> core_;
};

class HouseRewarded : public RewardedVideoAd, public std::enable_shared_from_this<HouseRewarded> {
public:
    explicit HouseRewarded(Core* core) : core_(core) { slot.name = slot.kind = "rewarded"; }

    void Load(const std::string& unitId) override {
        if (slot.state != AdState::Loading && slot.state != AdState::Loaded && slot.state != AdState::Showing)
            slot.unit = unitId;
        RequestLoad(core_, shared_from_this(), core_->settings.rewardedPrefab, true, unitId);
    }
    bool IsLoaded() const override { return ReportLoaded(core_, slot); }
    bool Show() override {
        auto self = shared_from_this();
        HouseAdOverlay* overlay = ShowFullScreenAd(core_, self, core_->settings.rewardedPrefab);
        if (!overlay) return false;
        std::weak_ptr<HouseRewarded> weak = self;
        Ref<HouseAdOverlay> ref(overlay);
        overlay->onFinished = [weak, ref] {
            if (auto a = weak.lock(); a && ref) a->Watched(AdReward{ref->rewardType, ref->rewardAmount});
        };
        Raise<HouseRewarded>(core_, self, "onStarted", [](HouseRewarded& a) { a.onStarted.Invoke(); });
        if (overlay->finished) overlay->onFinished();
        return true;
    }
    void Landed(uint64_t serial, const std::string& error) { Land(core_, *this, serial, error); }

    AdSlot slot;

private:
    void Watched(AdReward reward) {
        if (slot.state != AdState::Showing) return;
        core_->Record("rewarded.finish", &slot, "watched to the end");
        Raise<HouseRewarded>(core_, shared_from_this(), "onRewarded",
                             [reward](HouseRewarded& a) { a.onRewarded.Invoke(reward); });
    }

    Core* core_;  // owns this ad
};

}  // namespace

// ---- [SECTION] the service ----------------------------------------------------------------------

HouseAdService::HouseAdService() { Reset(); }
HouseAdService::~HouseAdService() = default;

void HouseAdService::Reset() {
    if (core_) {
        core_->CloseFullScreen();
        core_->log.Close();
    }
    core_ = std::make_shared<Core>();
    core_->rewarded = std::make_shared<HouseRewarded>(core_.get());
}

void HouseAdService::Configure(const HouseAdSettings& settings) {
    Reset();
    core_->settings = settings;
    if (!settings.logPath.empty()) core_->log.Open(settings.logPath);
    core_->Record("open", nullptr, "ok",
                  {{"fill", settings.fillRate}, {"latency", settings.loadLatency}, {"seed", settings.seed}});
}

const HouseAdSettings& HouseAdService::settings() const { return core_->settings; }

void HouseAdService::Close() { core_->log.Close(); }

void HouseAdService::Initialize(const std::string& appId) {
    std::string publisher;
    core_->initialised = SplitId(appId, '~', &publisher);
    core_->publisher = core_->initialised ? publisher : "";
    core_->Record("Initialize", nullptr, core_->initialised ? "ok" : "refused: malformed app id", {{"app", appId}});
}

std::shared_ptr<BannerView> HouseAdService::CreateBanner(const std::string& unitId, AdSize size, AdPosition position) {
    AdSlot slot;
    slot.kind = "banner";
    slot.name = "banner#" + std::to_string(++core_->banners);
    slot.unit = unitId;
    auto banner = std::make_shared<HouseBanner>(core_, slot, size, position);
    core_->Record("CreateBanner", &banner->slot, "created",
                  {{"unit", unitId},
                   {"size", size == AdSize::Banner ? "Banner" : "AdaptiveFullWidth"},
                   {"position", PositionName(position)}});
    return banner;
}

std::shared_ptr<InterstitialAd> HouseAdService::CreateInterstitial(const std::string& unitId) {
    AdSlot slot;
    slot.kind = "interstitial";
    slot.name = "interstitial#" + std::to_string(++core_->interstitials);
    slot.unit = unitId;
    auto ad = std::make_shared<HouseInterstitial>(core_, slot);
    core_->Record("CreateInterstitial", &ad->slot, "created", {{"unit", unitId}});
    return ad;
}

RewardedVideoAd& HouseAdService::RewardedVideo() { return *core_->rewarded; }

GameObject* HouseAdService::fullScreenAd() const { return core_->fullScreen ? core_->overlay.get() : nullptr; }

void HouseAdService::BeginFrame() {
    std::shared_ptr<Core> core = core_;  // a callback may start the service afresh
    if (core->fullScreen && !core->overlay) {
        // Something removed the advert without closing it: close it for the game's sake.
        std::function<void()> lost = std::move(core->onOverlayLost);
        if (lost) lost();
        core->CloseFullScreen();
    }
    if (core->fullScreen) core->KeepInputForOverlay();
    core->DeliverDue();
}

void HouseAdService::EndFrame() { core_->log.Flush(); }

HouseAdService& HouseAds() {
    static HouseAdService* service = new HouseAdService;  // lives for the process
    return *service;
}

AdvertisingService& Ads() { return HouseAds(); }

}  // namespace hr
