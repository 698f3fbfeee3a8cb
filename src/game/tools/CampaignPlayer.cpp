// The campaign's player: finds the controls on show, presses them, and holds the pedal as its
// policy says.
#include "game/tools/CampaignPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <ostream>

#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "game/character/CharStateScript.h"
#include "game/flow/HelpHandler.h"
#include "game/flow/UiManager.h"
#include "game/race/CarPositionStatus.h"
#include "game/race/TouchpadController.h"
#include "game/race/TweenController.h"
#include "game/traps/DeadTrigger.h"
#include "physics/Collider.h"
#include "ui/Button.h"
#include "ui/EventTrigger.h"

namespace hr::game {
namespace {

constexpr double kFrame = 1.0 / 60.0;     // an event queued now lands in the next frame's input phase
constexpr double kStartDelay = 0.15;      // from the start press to the first racer's first step
constexpr double kContinueWait = 15;      // seconds the bot waits for the continue control
constexpr double kBareCourse = 1.0;       // seconds without game-flow screens that make a course a bare one
constexpr double kLook = 0.1;             // seconds between two looks for a control that is to come up
constexpr double kResumeDelay = 1.0;      // from the continue to the crashed racers running on
constexpr int kOnwardsFrames = 6;         // frames between two looks for the control leading on
constexpr double kTapGap = 0.5;           // seconds between two taps on the screens between levels
constexpr double kPatience = 60;          // seconds the bot waits for a safe moment before sending anyway:
                                          // two traps of loops a little apart (4.4 s and 4.8 s) come
                                          // back into step only after some 53 s
// The controls that lead from a won level to the next one: the advert's close button once it
// shows, the level-complete screen's continue, the upgrade screen's next level. The level map
// moves on by itself after a win.
struct Onward {
    const char* component;
    const char* method;
};
const Onward kOnwards[] = {{"HouseAdOverlay", "Close"}, {"UiManager", "levelCompleteContinue"},
                           {"PlayerUpgradeManager", "nextLevel"}};

bool Binds(const std::vector<UIBinding>& list, const std::string& method, const std::string& component) {
    for (const UIBinding& b : list)
        if (b.method == method && (component.empty() || b.component == component)) return true;
    return false;
}

/// `go` and the objects under it, depth first, shown ones only, while `visit` says go on.
template <class F>
bool WalkShown(GameObject* go, F& visit) {
    if (!go->activeInHierarchy()) return true;
    if (!visit(go)) return false;
    for (Transform* t : go->transform()->children())
        if (!WalkShown(t->gameObject(), visit)) return false;
    return true;
}

/// Every object of the loaded scenes, depth first, shown ones only.
template <class F>
void VisitShown(F&& visit) {
    for (const auto& scene : Runtime::Get().scenes())
        for (GameObject* root : scene->roots)
            if (!WalkShown(root, visit)) return;
    for (GameObject* root : Runtime::Get().keepAliveScene()->roots)
        if (!WalkShown(root, visit)) return;
}

std::string Stamp(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%7.2f s", t);
    return buf;
}

}  // namespace

bool ParsePolicy(const std::string& name, Policy* out) {
    if (name == "bot") *out = Policy::bot;
    else if (name == "hold") *out = Policy::hold;
    else if (name == "release-all") *out = Policy::releaseAll;
    else return false;
    return true;
}

const char* PolicyName(Policy p) {
    switch (p) {
        case Policy::bot: return "bot";
        case Policy::hold: return "hold";
        case Policy::releaseAll: return "release-all";
    }
    return "";
}

namespace {

/// Whether the buttons and event triggers of an object make it a usable widget bound to `method`
/// (of `component`, when given).
bool IsControlFor(const std::vector<Button*>& buttons, const std::vector<EventTrigger*>& triggers,
                  const std::string& method, const std::string& component) {
    for (Button* b : buttons)
        if (b->enabled() && b->interactable && Binds(b->onClick, method, component)) return true;
    for (EventTrigger* t : triggers)
        for (const EventTriggerEntry& e : t->triggers)
            if (t->enabled() && Binds(e.callback, method, component)) return true;
    return false;
}

/// Whether `go` is a usable widget bound to `method` (of `component`, when given).
bool IsControlFor(GameObject* go, const std::string& method, const std::string& component) {
    return IsControlFor(go->GetComponents<Button>(), go->GetComponents<EventTrigger>(), method, component);
}

}  // namespace

GameObject* CampaignPlayer::ControlFor(const std::string& method, const std::string& component) {
    GameObject* found = nullptr;
    VisitShown([&](GameObject* go) {
        if (IsControlFor(go, method, component)) found = go;
        return found == nullptr;
    });
    return found;
}

void CampaignPlayer::NewLevel() {
    sight_.Clear();
    race_ = Race::none;
    crashes_ = 0;
    wasCrashed_ = false;
    holding_ = false;
    gaveUp_ = false;
    held_ = nullptr;
    startControl_ = nullptr;
    progress_ = -1;
}

void CampaignPlayer::Act(double now) {
    now_ = now;
    real_ = Time::unscaledTime;
    TweenController* tc = TweenController::instance.get();
    if (!tc || !tc->gameObject()->activeInHierarchy()) {
        if (race_ != Race::won) race_ = Race::none;
        return Onwards(now);
    }
    sight_.Observe(now, tc);
    if (tc->isLevelComplete) {
        race_ = Race::won;
        Hold(false);
        return Onwards(now);
    }
    if (TweenController::isCrashed) {
        if (!wasCrashed_) {
            wasCrashed_ = true;
            ++crashes_;
            crashedAt_ = now;
            continueShown_ = false;
            if (trace_) TraceCrash();
        }
        race_ = Race::crashed;
        OnCrash(now);
        return;
    }
    wasCrashed_ = false;
    // A hint freezes the game until the pedal is held, as its finger shows: the bot holds it.
    if (const HelpHandler* help = HelpHandler::instance.get();
        help && help->helpRunning && policy_ == Policy::bot && tc->startEffectCalled) {
        race_ = Race::racing;
        return Hold(true);
    }
    if (!tc->startEffectCalled) {
        race_ = Race::waiting;
        Start(now);
        return;
    }
    race_ = Race::racing;
    Drive(now);
    if (trace_) TraceRuns(*tc);
}

/// Compares each racer's run with the one foretold when it was sent, and says how far off it was.
void CampaignPlayer::TraceRuns(const TweenController& tc) {
    runs_.resize(tc.oppCars.size());
    for (size_t i = 0; i < tc.oppCars.size(); ++i) {
        const TweenController::OppCar& racer = tc.oppCars[i];
        const CarPositionStatus* status = racer.carPos.get();
        const CharStateScript* state = racer.charState.get();
        const bool out = status && status->allowMove && !status->trackFinished && state && !state->crashed;
        TracedRun& run = runs_[i];
        if (out && !run.out) {
            run = TracedRun{true, sight_.ForetellRun(tc, static_cast<int>(i), 0), 0, 0, {0, 0, 0}, 0, 0};
        } else if (!out && run.out) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "  %s racer %zu ran as foretold within %.2f m (worst %.2f s in, at z %.1f)\n",
                          Stamp(now_).c_str(), i, run.worst, run.worstAt, run.where.z);
            *trace_ << buf;
            run.out = false;
        }
        if (!run.out || run.foretold.empty()) continue;
        const GameObject* model = state->movingCharacter.get();
        const Vector3 at = model ? model->transform()->position() : racer.car->transform()->position();
        auto it = std::lower_bound(run.foretold.begin(), run.foretold.end(), now_,
                                   [](const std::pair<double, Vector3>& p, double t) { return p.first < t; });
        if (it == run.foretold.end()) continue;
        const float off = Distance(Vector3{it->second.x, 0, it->second.z}, Vector3{at.x, 0, at.z});
        // Where off: the foretold point nearest the racer, how far aside and how many seconds away.
        float aside = 1e9f;
        double lag = 0;
        for (const auto& [when, p] : run.foretold) {
            const float d = Distance(Vector3{p.x, 0, p.z}, Vector3{at.x, 0, at.z});
            if (d < aside) aside = d, lag = now_ - when;
        }
        if (std::abs(lag) > std::abs(run.lag)) run.lag = lag;
        run.aside = std::max(run.aside, aside);
        if (off > run.worst) {
            run.worst = off;
            run.worstAt = now_ - run.foretold.front().first;
            run.where = at;
        }
    }
}

void CampaignPlayer::Onwards(double) {
    if (real_ - tappedAt_ < kTapGap) return;
    // The screens between levels are looked over every few frames, as a person glances at them.
    if (++onwardsFrames_ % kOnwardsFrames != 0) return;
    // The first shown control for each way on, in one look over the screens; the first way on
    // that has one is taken.
    constexpr size_t kWays = std::size(kOnwards);
    static const std::vector<std::pair<std::string, std::string>> ways = [] {
        std::vector<std::pair<std::string, std::string>> out;
        for (const Onward& o : kOnwards) out.emplace_back(o.method, o.component);
        return out;
    }();
    GameObject* found[kWays] = {};
    VisitShown([&](GameObject* go) {
        const std::vector<Button*> buttons = go->GetComponents<Button>();
        const std::vector<EventTrigger*> triggers = go->GetComponents<EventTrigger>();
        if (buttons.empty() && triggers.empty()) return true;
        for (size_t k = 0; k < kWays; ++k)
            if (!found[k] && IsControlFor(buttons, triggers, ways[k].first, ways[k].second)) found[k] = go;
        return found[0] == nullptr;
    });
    for (GameObject* go : found)
        if (go) {
            tappedAt_ = real_;
            return Click(go);
        }
}

void CampaignPlayer::Start(double) {
    TweenController* tc = TweenController::instance.get();
    if (progress_ == -1) {
        progress_ = -2;  // waiting to start
        waitingSince_ = now_;
    }
    // The start control comes up after the start screen's intro: looked for a few times a second.
    if (real_ - lookedAt_ < kLook) return;
    lookedAt_ = real_;
    const bool patient = policy_ == Policy::bot && now_ - waitingSince_ <= kPatience;
    // The game's start control; a bare course starts from its pedal.
    // Once up, the start control stays where it is until pressed: it is looked for again only
    // when it has gone.
    GameObject* start = startControl_.get();
    if (!start || !start->activeInHierarchy() || !IsControlFor(start, "startButtonPressed", ""))
        start = ControlFor("startButtonPressed");
    startControl_ = Ref<GameObject>(start);
    if (start) {
        if (patient && !sight_.SafeToSend(*tc, 0, kStartDelay)) return;
        if (trace_) {
            *trace_ << "  " << Stamp(now_) << " start\n";
            if (tc->oppCars.size() > 0 && tc->oppCars[0].car) sight_.Describe(*trace_, tc->oppCars[0].car->transform()->position(), 40);
        }
        return Click(start);
    }
    // A course with no game-flow screens (the shared scene comes up with the level, or a moment
    // after it) has no start control.
    if (UiManager::instance || now_ - waitingSince_ < kBareCourse) return;
    if (GameObject* pedal = ControlFor("startEffect")) {
        if (patient && !sight_.SafeToSend(*tc, 0, kFrame)) return;  // the pedal sends the first racer at once
        Press(pedal, true);
        holding_ = true;
    }
}

void CampaignPlayer::Drive(double) {
    switch (policy_) {
        case Policy::hold: return Hold(true);
        case Policy::releaseAll: return Hold(false);
        case Policy::bot: {
            // A course may leave no safe moment at all (a part always across the racers' line):
            // after a while the bot sends the racer anyway and lets the continue clear the way.
            const TweenController& tc = *TweenController::instance.get();
            const int progress = tc.currentOpp * 16 + tc.allowMoveFlag * 8 + tc.opponentReached;
            if (progress != progress_) {
                progress_ = progress;
                waitingSince_ = now_;
            }
            const bool impatient = now_ - waitingSince_ > kPatience;
            return Hold(impatient ? HasNextRacer() : BotWantsToSend());
        }
    }
}

void CampaignPlayer::OnCrash(double now) {
    Hold(false);
    progress_ = -1;  // after the continue, the bot is patient again
    if (policy_ != Policy::bot) {
        gaveUp_ = true;
        return;
    }
    if (real_ - tappedAt_ >= kTapGap && real_ - lookedAt_ >= kLook) {
        lookedAt_ = real_;
        // An advert may come up over the crash screen first.
        if (GameObject* close = ControlFor("Close", "HouseAdOverlay")) {
            tappedAt_ = real_;
            return Click(close);
        }
        if (GameObject* go = ControlFor("gameOverContinue", "UiManager")) {
            if (!continueShown_) {
                continueShown_ = true;
                continueShownAt_ = now;
            }
            // The crashed racers run on from where they fell a second after the continue, into the
            // part that felled them unless it is blasted: the bot continues when their run is clear.
            if (now - continueShownAt_ <= kPatience && !SafeToResume()) return;
            tappedAt_ = real_;
            if (trace_) *trace_ << "  " << Stamp(now_) << " continue\n";
            return Click(go);
        }
    }
    if (!continueShown_ && now - crashedAt_ > kContinueWait) gaveUp_ = true;
}

/// Whether every crashed racer, running on from where it fell once the continue has brought it
/// back, reaches its stop point untouched.
bool CampaignPlayer::SafeToResume() const {
    const TweenController& tc = *TweenController::instance.get();
    for (size_t i = 0; i < tc.oppCars.size(); ++i) {
        const CharStateScript* state = tc.oppCars[i].charState.get();
        if (state && state->crashed && !sight_.SafeToSend(tc, static_cast<int>(i), kResumeDelay + kFrame)) return false;
    }
    return true;
}

/// The racer a hold would send next, or -1 when the whole group is out.
int CampaignPlayer::NextRacer() {
    const TweenController& tc = *TweenController::instance.get();
    const int next = tc.allowMoveFlag == 1 ? tc.currentOpp + 1 : tc.currentOpp;
    return next >= 0 && next < static_cast<int>(tc.oppCars.size()) ? next : -1;
}

bool CampaignPlayer::HasNextRacer() const { return NextRacer() >= 0; }

/// Whether sending the next racer at its release moment is safe.
bool CampaignPlayer::BotWantsToSend() const {
    const TweenController& tc = *TweenController::instance.get();
    const int next = NextRacer();
    if (next < 0) return false;
    double wait = tc.opponentAllowTime - tc.touchTimer;
    double delay = (wait > 0 ? wait : 0) + kFrame;
    return sight_.SafeToSend(tc, next, delay);
}

GameObject* CampaignPlayer::Pedal() const {
    if (TweenController* tc = TweenController::instance.get())
        if (TouchpadController* pad = tc->touchpad.get())
            if (pad->gameObject()->activeInHierarchy()) return pad->gameObject();
    return ControlFor("touchPadDown");
}

void CampaignPlayer::Hold(bool down) {
    if (down == holding_) {
        // A pedal that went away (a screen came up) takes the hold with it.
        if (down && !held_) holding_ = false;
        else return;
    }
    if (down) {
        if (GameObject* pedal = Pedal()) {
            Press(pedal, true);
            holding_ = true;
            if (trace_) {
                *trace_ << "  " << Stamp(now_) << " hold, racer " << NextRacer() << " next";
                if (const TweenController* race = TweenController::instance.get(); race && NextRacer() >= 0)
                    *trace_ << " at " << race->oppCars[NextRacer()].pathPercentage << ", the front place at "
                            << race->firstOppPercentage;
                *trace_ << "\n";
                const TweenController* tc = TweenController::instance.get();
                const int next = NextRacer();
                if (tc && next >= 0 && tc->oppCars[next].car)
                    sight_.Describe(*trace_, tc->oppCars[next].car->transform()->position(), 40);
            }
        }
        return;
    }
    if (GameObject* go = held_.get()) Press(go, false);
    if (trace_ && holding_) *trace_ << "  " << Stamp(now_) << " let go\n";
    holding_ = false;
}

/// Each crashed racer, where it was and the deadly part nearest to its death sensor.
void CampaignPlayer::TraceCrash() const {
    const TweenController* tc = TweenController::instance.get();
    if (!tc) return;
    const GameObject* blast = tc->TrapToBlast.get();
    *trace_ << "  " << Stamp(now_) << " crash; the continue would blast "
            << (blast ? blast->Path() : std::string("nothing")) << "\n";
    std::vector<Collider*> deadly;
    for (GameObject* go : GameObject::FindGameObjectsWithTag("dead"))
        for (Collider* c : go->GetComponents<Collider>())
            if (c->enabled()) deadly.push_back(c);
    for (size_t i = 0; i < tc->oppCars.size(); ++i) {
        const TweenController::OppCar& racer = tc->oppCars[i];
        const CharStateScript* state = racer.charState.get();
        GameObject* car = racer.car.get();
        if (!car || !state || !state->crashed) continue;
        for (DeadTrigger* sensor : car->GetComponentsInChildren<DeadTrigger>(true)) {
            const Vector3 feet = sensor->transform()->position();
            const Collider* nearest = nullptr;
            float best = 1e9f;
            for (Collider* c : deadly)
                for (float h : {0.3f, 0.95f, 1.6f}) {
                    const Vector3 at = feet + Vector3{0, h, 0};
                    const float d = Distance(c->ClosestPoint(at), at);
                    if (d < best) best = d, nearest = c;
                }
            char where[128];
            std::snprintf(where, sizeof where, "(%.2f, %.2f, %.2f), path %.4f, %.2f m from", feet.x, feet.y, feet.z,
                          racer.pathPercentage, best);
            *trace_ << "    racer " << i << " at " << where << " "
                    << (nearest ? nearest->gameObject()->Path() : std::string("no deadly part"));
            if (i < runs_.size() && runs_[i].out)
                *trace_ << ", " << runs_[i].worst << " m off its foretold run so far (" << runs_[i].aside
                        << " m aside, " << runs_[i].lag << " s late at worst)";
            *trace_ << "\n";
        }
    }
}

void CampaignPlayer::Click(GameObject* control) {
    PointerEvent e;
    e.kind = PointerEvent::Kind::Click;
    e.target = RefBase(control);
    Input::QueuePointer(e);
}

void CampaignPlayer::Press(GameObject* control, bool down) {
    PointerEvent e;
    e.kind = down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up;
    e.target = RefBase(control);
    Input::QueuePointer(e);
    held_ = down ? Ref<GameObject>(control) : Ref<GameObject>();
}

}  // namespace hr::game
