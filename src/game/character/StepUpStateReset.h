// The hook on the step-up's animator state: near the end of its clip it lowers "stepUp".
#pragma once

#include "anim/StateMachineBehaviour.h"

namespace hr::game {

class StepUpStateReset : public StateMachineBehaviour {
public:
    void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state) override;
};

}  // namespace hr::game
