// The animator's state machine: parameters, states, transitions and state hooks, advanced once
// per frame after Update.
#include "anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "anim/AnimInternal.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/Time.h"
#include "reflect/Json.h"

namespace hr {
namespace {

using Hooks = std::vector<std::unique_ptr<StateMachineBehaviour>>;

}  // namespace

// The working state behind the public currentState, nextState and transition, which are only
// copies made for readers. In `cur`, `next` and `pendingPlay`, -1 means none; other values index
// both ctrl->states and `hooks`.
struct Animator::Machine {
    std::shared_ptr<AnimatorController> ctrl;  // what the rest is set up for
    std::vector<AnimatorParameter> initial;    // parameter values at set-up, for resets
    std::vector<Hooks> hooks;                  // per state
    int cur = -1;
    float curTime = 0;
    float lastChecked = -1;  // normalised time of the last transition check of `cur`
    int next = -1;
    float nextTime = 0;
    float elapsed = 0, duration = 0;  // seconds into / of the running transition
    int pendingPlay = -1;
    float pendingTime = 0;
    bool busy = false;  // inside Advance: set-up changes wait for the next update

    const AnimatorStateDef& State(int s) const { return ctrl->states[s]; }
};

Animator::Animator() : m_(std::make_unique<Machine>()) {}
// Defined here because destroying the unique_ptr needs the complete Machine type.
Animator::~Animator() = default;

// ---- set-up -------------------------------------------------------------------------------------

bool Animator::EnsureSetup() {
    // Sets up again only when `controller` points to a different object than last time. During
    // Advance a swapped controller is ignored, because the running step holds references into the
    // old one's states and transitions.
    Machine& m = *m_;
    if (m.ctrl == controller || m.busy) return m.ctrl != nullptr;
    m.ctrl = controller;
    m.hooks.clear();
    // These indices belong to the previous controller's state list and mean nothing in the new
    // one.
    m.cur = m.next = m.pendingPlay = -1;
    currentState = nextState = AnimatorStateInfo{};
    transition = AnimatorTransitionInfo{};
    // Leaves `parameters` untouched, so preset values are still there when a controller is
    // assigned later.
    if (!m.ctrl) return false;

    // Parameters from the controller, keeping values preset (by a scene) under the same name and type.
    std::vector<AnimatorParameter> fresh;
    // The new list follows the controller's parameter order, because conditions and speedParameter
    // refer to parameters by index.
    for (const AnimatorParameterDef& d : m.ctrl->parameters) {
        AnimatorParameter p{d.name, d.type, d.defaultValue};
        // A Float preset to 3 stays 3 even if the controller's default is 0; a preset of another
        // type under the same name gives way to the default.
        for (const AnimatorParameter& old : parameters)
            if (old.name == d.name && old.type == d.type) p.value = old.value;
        fresh.push_back(p);
    }
    for (const AnimatorParameter& old : parameters)
        if (m.ctrl->FindParameter(old.name) < 0) Report(old.name, "preset of an unknown parameter");
    parameters = std::move(fresh);
    // Taken after the merge, so Rebind returns to the preset values rather than to the
    // controller's defaults.
    m.initial = parameters;

    // Each state gets a list, even an empty one, so that hooks[s] always lines up with states[s].
    for (const AnimatorStateDef& s : m.ctrl->states) {
        Hooks list;
        for (const StateBehaviourDef& b : s.behaviours) {
            // Checked when the controller was read, so this only fails for a hook type that has been
            // registered differently since; the state then runs without it.
            auto hook = CreateStateMachineBehaviour(b.type, b.fields.get());
            if (hook) list.push_back(std::move(*hook));
            else Log("Animator on " + gameObject()->Path() + ": " + hook.status().Within("", "state " + s.name).ToString());
        }
        m.hooks.push_back(std::move(list));
    }
    return true;
}

// The key leaves out the animator, so many animators sharing a controller log a given problem once
// between them, under the path of the first to meet it.
void Animator::Report(const std::string& name, const std::string& problem) {
    std::string ctrl = m_->ctrl ? m_->ctrl->name : std::string("(none)");
    if (!detail::AnimLists::Get().reported.insert(ctrl + "\n" + problem + "\n" + name).second) return;
    Log("Animator on " + gameObject()->Path() + ": " + problem + " \"" + name + "\" (controller " + ctrl + ")");
}

// ---- parameters ---------------------------------------------------------------------------------

AnimatorParameter* Animator::Param(const std::string& name, AnimatorParameterType want, bool forSet) {
    if (!EnsureSetup()) {
        Report(name, "no controller for parameter");
        return nullptr;
    }
    for (AnimatorParameter& p : parameters) {
        if (p.name != name) continue;
        // A trigger may be read as a Bool, but a write needs the exact type.
        bool ok = p.type == want || (!forSet && want == AnimatorParameterType::Bool && p.type == AnimatorParameterType::Trigger);
        if (ok) return &p;
        Report(name, std::string("not a ") + ParameterTypeName(want) + " parameter:");
        return nullptr;
    }
    Report(name, "no parameter");
    return nullptr;
}

void Animator::SetFloat(const std::string& n, float v) {
    if (auto* p = Param(n, AnimatorParameterType::Float, true)) p->value = v;
}
void Animator::SetInteger(const std::string& n, int v) {
    if (auto* p = Param(n, AnimatorParameterType::Int, true)) p->value = float(v);
}
void Animator::SetBool(const std::string& n, bool v) {
    if (auto* p = Param(n, AnimatorParameterType::Bool, true)) p->value = v ? 1.0f : 0.0f;
}
void Animator::SetTrigger(const std::string& n) {
    // Stays set until a transition that tests it is taken, or until ResetTrigger or Rebind clears
    // it.
    if (auto* p = Param(n, AnimatorParameterType::Trigger, true)) p->value = 1;
}
void Animator::ResetTrigger(const std::string& n) {
    if (auto* p = Param(n, AnimatorParameterType::Trigger, true)) p->value = 0;
}
float Animator::GetFloat(const std::string& n) {
    auto* p = Param(n, AnimatorParameterType::Float, false);
    return p ? p->value : 0.0f;
}
int Animator::GetInteger(const std::string& n) {
    auto* p = Param(n, AnimatorParameterType::Int, false);
    // Values are stored as floats, so a fractional preset is rounded to the nearest whole number:
    // 2.6 reads as 3.
    return p ? static_cast<int>(std::lround(p->value)) : 0;
}
bool Animator::GetBool(const std::string& n) {
    auto* p = Param(n, AnimatorParameterType::Bool, false);
    return p && p->value != 0;
}
bool Animator::HasParameter(const std::string& n) {
    // The result is ignored on purpose: without a controller the search still covers the preset
    // parameters, and nothing is logged.
    EnsureSetup();
    return std::any_of(parameters.begin(), parameters.end(), [&](const AnimatorParameter& p) { return p.name == n; });
}

// ---- the state machine --------------------------------------------------------------------------

namespace {

// An index outside the parameter list means a multiplier of 1. A state speed of 2 with a parameter
// value of 0.5 gives 1.
float StateSpeed(const AnimatorStateDef& s, const std::vector<AnimatorParameter>& params) {
    float mult = s.speedParameter >= 0 && s.speedParameter < int(params.size()) ? params[s.speedParameter].value : 1.0f;
    return s.speed * mult;
}

AnimatorStateInfo InfoOf(const AnimatorStateDef& s, float t, const std::vector<AnimatorParameter>& params) {
    return AnimatorStateInfo{s.name, s.clip, t, s.length, StateSpeed(s, params), s.loop};
}

// InfoOf into an existing info, whose texts keep their storage from frame to frame.
void SetInfo(AnimatorStateInfo& info, const AnimatorStateDef& s, float t, const std::vector<AnimatorParameter>& params) {
    info.name = s.name;
    info.clip = s.clip;
    info.normalizedTime = t;
    info.length = s.length;
    info.speed = StateSpeed(s, params);
    info.loop = s.loop;
}

// Whether the exit time of a transition leaving a state has come, for a check covering the
// normalised times (last, now]. Looping states with an exit time below 1 offer it again every loop;
// otherwise it stays open once reached.
bool ExitTimeReached(const AnimatorTransitionDef& t, const AnimatorStateDef& s, float last, float now) {
    // With exit time 0.75 on a looping state and a last check at 0.8, k is 1 and the next opening
    // is at 1.75: a check at 1.7 fails, one at 1.8 passes. The first check has last = -1, which
    // max() turns into k = 0, so the opening at 0.75 itself counts.
    float e = t.exitTime;
    if (!(s.loop && e < 1)) return now >= e;
    float k = std::max(0.0f, std::floor(last - e) + 1);
    return e + k <= now;
}

// Greater and Less are strict, so a value equal to the threshold satisfies neither. Equals and
// NotEqual compare rounded values, as Int parameters are held as floats.
bool ConditionHolds(const AnimatorCondition& c, const std::vector<AnimatorParameter>& params) {
    float v = params[c.parameter].value;
    switch (c.mode) {
        case AnimatorConditionMode::If: return v != 0;
        case AnimatorConditionMode::IfNot: return v == 0;
        case AnimatorConditionMode::Greater: return v > c.threshold;
        case AnimatorConditionMode::Less: return v < c.threshold;
        case AnimatorConditionMode::Equals: return std::lround(v) == std::lround(c.threshold);
        case AnimatorConditionMode::NotEqual: return std::lround(v) != std::lround(c.threshold);
    }
    return false;
}

}  // namespace

// Each call takes one of three paths: a jump requested by Play, the first entry into the default
// state, or a normal step in time. At most one transition starts per call. The public info is
// refreshed at the end.
void Animator::Advance(float dt) {
    if (!EnsureSetup()) return;
    Machine& m = *m_;
    // Hooks may swap the controller or disable this animator. The flag stops EnsureSetup and
    // OnDisable from resetting the machine under the running step.
    m.busy = true;
    // Scales transition progress as well as state time.
    dt *= speed;
    // Hook calls: each hook of the state sees the state's info at that moment.
    using HookFn = void (StateMachineBehaviour::*)(Animator&, const AnimatorStateInfo&);
    auto call = [&](int s, float t, HookFn fn) {
        // Skips building the info, with its string copies, for states without hooks.
        if (m.hooks[s].empty()) return;
        AnimatorStateInfo info = InfoOf(m.State(s), t, parameters);
        for (auto& hook : m.hooks[s]) ((*hook).*fn)(*this, info);
    };
    auto enter = [&](int s, float t) { call(s, t, &StateMachineBehaviour::OnStateEnter); };
    auto update = [&](int s, float t) { call(s, t, &StateMachineBehaviour::OnStateUpdate); };
    auto exit = [&](int s, float t) { call(s, t, &StateMachineBehaviour::OnStateExit); };
    // Resetting lastChecked makes the next exit-time check treat the state as never checked.
    auto become = [&](int s, float t) {
        m.cur = s;
        m.curTime = t;
        m.lastChecked = -1;
    };
    auto tryTransition = [&]() {
        const AnimatorStateDef& s = m.State(m.cur);
        float last = m.lastChecked;
        // Moves on even if no transition is taken. If a looping state passes exit time 0.5 while a
        // condition fails, that opening is spent and the next comes at 1.5.
        m.lastChecked = m.curTime;
        auto consider = [&](int index) {
            const AnimatorTransitionDef& t = m.ctrl->transitions[index];
            // An any-state transition (from < 0) may re-enter the current state only when it says
            // so.
            if (t.from < 0 && t.to == m.cur && !t.canTransitionToSelf) return false;
            if (t.hasExitTime && !ExitTimeReached(t, s, last, m.curTime)) return false;
            for (const AnimatorCondition& c : t.conditions)
                if (!ConditionHolds(c, parameters)) return false;
            // Triggers are cleared in a second pass, once every condition has held, so a
            // transition that fails on a later condition does not use up a trigger.
            for (const AnimatorCondition& c : t.conditions)
                if (parameters[c.parameter].type == AnimatorParameterType::Trigger) parameters[c.parameter].value = 0;
            // A relative duration is a share of the source state's length: 0.25 of a 2-second
            // state is 0.5 seconds.
            float secs = t.fixedDuration ? t.duration : t.duration * s.length;
            if (secs <= 0) {
                exit(m.cur, m.curTime);
                become(t.to, t.offset);
                enter(m.cur, m.curTime);
            } else {
                // In a timed transition the source remains the current state until the end. The
                // target is entered now at its offset and starts to advance on the next call.
                update(m.cur, m.curTime);
                m.next = t.to;
                m.nextTime = t.offset;
                m.elapsed = 0;
                m.duration = secs;
                enter(m.next, m.nextTime);
            }
            return true;
        };
        // Any-state transitions come before the state's own, and within each list the first that
        // qualifies wins.
        for (int index : m.ctrl->anyStateTransitions)
            if (consider(index)) return true;
        for (int index : s.transitions)
            if (consider(index)) return true;
        return false;
    };

    if (m.pendingPlay >= 0) {
        // A jump asked for by Play: the old states end, the new one starts at the given time.
        if (m.next >= 0) exit(m.next, m.nextTime);
        if (m.cur >= 0) exit(m.cur, m.curTime);
        m.next = -1;
        become(m.pendingPlay, m.pendingTime);
        // Cleared before the enter hooks run, so a Play made by one of them survives until the
        // next update.
        m.pendingPlay = -1;
        enter(m.cur, m.curTime);
    } else if (m.cur < 0) {
        // No time is added on the first update, but transitions are tried at once, so the default
        // state can be left in the frame it is entered.
        become(m.ctrl->defaultState, 0);
        enter(m.cur, m.curTime);
        tryTransition();
    } else {
        // State time counts in lengths: 0.1 seconds at speed 1 in a 2-second state adds 0.05. It
        // is not wrapped for loops, which ExitTimeReached relies on to count them.
        m.curTime += dt * StateSpeed(m.State(m.cur), parameters) / m.State(m.cur).length;
        if (m.next >= 0) {
            m.nextTime += dt * StateSpeed(m.State(m.next), parameters) / m.State(m.next).length;
            // Counts seconds without the states' own speeds. While a transition runs no other is
            // considered, so it can be cut short only by a jump or a reset.
            m.elapsed += dt;
            if (m.elapsed >= m.duration) {
                // The target had its enter call when the transition began, so here it gets only an
                // update. Its time carries on from nextTime instead of starting over.
                exit(m.cur, m.curTime);
                int to = m.next;
                m.next = -1;
                float t = m.nextTime;
                become(to, t);
                update(m.cur, m.curTime);
            } else {
                update(m.cur, m.curTime);
                update(m.next, m.nextTime);
            }
        } else if (!tryTransition()) {
            // Reached only when no transition began, as tryTransition makes its own hook calls.
            update(m.cur, m.curTime);
        }
    }

    // Written after the hooks, so a hook reading currentState from the animator sees the previous
    // update's values; its info argument is the fresh one.
    SetInfo(currentState, m.State(m.cur), m.curTime, parameters);
    if (m.next >= 0) {
        SetInfo(nextState, m.State(m.next), m.nextTime, parameters);
        // With 0.1 of 0.4 seconds elapsed the fraction is 0.25.
        transition = AnimatorTransitionInfo{true, currentState.name, nextState.name,
                                            m.duration > 0 ? std::min(m.elapsed / m.duration, 1.0f) : 1.0f, m.duration};
    } else {
        nextState = AnimatorStateInfo{};
        transition = AnimatorTransitionInfo{};
    }
    m.busy = false;
}

// Only records the request, which Advance carries out; a later call before then replaces it. This
// lets hooks call Play without moving the machine in mid-step. An unknown state leaves any earlier
// request standing.
void Animator::Play(const std::string& stateName, float normalizedTime) {
    if (!EnsureSetup()) {
        Report(stateName, "no controller to play state");
        return;
    }
    int s = m_->ctrl->FindState(stateName);
    if (s < 0) {
        Report(stateName, "no state");
        return;
    }
    m_->pendingPlay = s;
    m_->pendingTime = normalizedTime;
}

// Drops the current state without calling its exit hooks. The next Advance enters the default
// state as if for the first time.
void Animator::Rebind() {
    Machine& m = *m_;
    if (!EnsureSetup()) return;
    parameters = m.initial;
    m.cur = m.next = m.pendingPlay = -1;
    currentState = nextState = AnimatorStateInfo{};
    transition = AnimatorTransitionInfo{};
}

// ---- frame --------------------------------------------------------------------------------------

detail::AnimLists& detail::AnimLists::Get() { return Runtime::Get().State<AnimLists>(); }

void Animator::OnEnable() { detail::AnimLists::Get().animators.Add(this, listSlot_); }

void Animator::OnDisable() {
    detail::AnimLists::Get().animators.Remove(listSlot_);
    // A hook may disable its own animator during Advance, which still needs a valid `cur`
    // afterwards, so in that case the state is kept.
    if (!keepAnimatorStateOnDisable && m_->ctrl && !m_->busy) Rebind();
}

void detail::AdvanceAnimators() {
    // State hooks may enable or disable animators: those disabled meanwhile are skipped.
    AnimLists::Get().animators.ForEach([](Animator* a) {
        a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
    });
}

// ---- registration -------------------------------------------------------------------------------

void AnimatorParameter::Bind(TypeBuilder<AnimatorParameter>& b) {
    b.Field("name", &AnimatorParameter::name).Field("type", &AnimatorParameter::type).Field("value", &AnimatorParameter::value);
}

void AnimatorStateInfo::Bind(TypeBuilder<AnimatorStateInfo>& b) {
    b.Field("name", &AnimatorStateInfo::name)
        .Field("clip", &AnimatorStateInfo::clip)
        .Field("normalizedTime", &AnimatorStateInfo::normalizedTime)
        .Field("length", &AnimatorStateInfo::length)
        .Field("speed", &AnimatorStateInfo::speed)
        .Field("loop", &AnimatorStateInfo::loop);
}

void AnimatorTransitionInfo::Bind(TypeBuilder<AnimatorTransitionInfo>& b) {
    b.Field("active", &AnimatorTransitionInfo::active)
        .Field("from", &AnimatorTransitionInfo::from)
        .Field("to", &AnimatorTransitionInfo::to)
        .Field("fraction", &AnimatorTransitionInfo::fraction)
        .Field("duration", &AnimatorTransitionInfo::duration);
}

// Presets in `parameters` reach the machine through EnsureSetup, but currentState, nextState and
// transition are output: Advance overwrites them, and setting them does not steer it.
void Animator::Bind(TypeBuilder<Animator>& b) {
    b.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
        .Field("parameters", &Animator::parameters)
        .Field("currentState", &Animator::currentState)
        .Field("nextState", &Animator::nextState)
        .Field("transition", &Animator::transition)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method("Play", &Animator::PlayState)
        .Method("Rebind", &Animator::Rebind);
}

}  // namespace hr
