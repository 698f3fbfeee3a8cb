// The Animator: runs a controller's state machine on its parameters. It advances after every
// Update of the frame (the AfterUpdate phase, as the animator update follows the scripts' Update),
// by the frame's scaled time times `speed` (real time with UnscaledTime), and not at all while
// disabled or inactive.
//
// Timing: a state's normalised time is 0 on the update it is entered and grows from the next
// update on. Its hooks get Enter on that first update, Update on every update in between (both
// states during a transition), and Exit on its last update: the one that starts a zero-length
// transition away, or the one that ends a timed transition. One transition starts per update;
// none starts while another runs. Triggers are consumed by the transition that uses them.
//
// Unknown parameter names (and mismatched types) in Set/Get calls are logged once per controller
// and name, and otherwise ignored. Like Unity, an animator going inactive forgets its state and
// parameter values unless `keepAnimatorStateOnDisable` is set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "anim/AnimatorTypes.h"
#include "anim/StateMachineBehaviour.h"
#include "core/Component.h"
#include "core/ComponentList.h"

namespace hr {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    std::shared_ptr<AnimatorController> controller;  ///< scene field "controller": a name or inline
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;
    /// Live parameter values in the controller's order (a scene may preset some by name).
    std::vector<AnimatorParameter> parameters;
    /// What the state machine shows (kept current after every update; read-only for game code).
    AnimatorStateInfo currentState;
    AnimatorStateInfo nextState;                     ///< the transition's target while one runs
    AnimatorTransitionInfo transition;

    // ---- parameters ----
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name);
    int GetInteger(const std::string& name);
    bool GetBool(const std::string& name);             ///< also whether a trigger is set
    bool HasParameter(const std::string& name);

    // ---- state ----
    const AnimatorStateInfo& GetCurrentAnimatorStateInfo() const { return currentState; }
    const AnimatorStateInfo& GetNextAnimatorStateInfo() const { return nextState; }
    const AnimatorTransitionInfo& GetAnimatorTransitionInfo() const { return transition; }
    bool IsInTransition() const { return transition.active; }
    /// Jumps to a state on the next update (its Enter runs then; the old state's Exit too).
    void Play(const std::string& stateName, float normalizedTime = 0);
    void PlayState(const std::string& stateName) { Play(stateName, 0); }
    /// Back to the default state and the controller's parameter values, as on first use.
    void Rebind();

    /// Advances the state machine by `dt` seconds (before the animator's speed). The frame hook
    /// calls this; tests may too.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;
    static void Bind(TypeBuilder<Animator>& b);

private:
    struct Machine;
    bool EnsureSetup();
    AnimatorParameter* Param(const std::string& name, AnimatorParameterType want, bool forSet);
    void Report(const std::string& name, const std::string& problem);
    std::unique_ptr<Machine> m_;
    ListSlot listSlot_;
};

}  // namespace hr
