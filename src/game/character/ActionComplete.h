// The hook on an action's animator state that closes the action: it reports the clip's progress
// as "currentActionTime" and, past `actionExitTime`, lowers the action's switches (the animation
// controller then sees "animTransforming" off and tells the character the action is over).
#pragma once

#include "anim/StateMachineBehaviour.h"

namespace hr::game {

class ActionComplete : public StateMachineBehaviour {
public:
    float actionExitTime = 0.9f;  ///< fraction of the state's clip

    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) override;
    void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state) override;
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state) override;
    static void Bind(TypeBuilder<ActionComplete>& b);
};

}  // namespace hr::game
