// The hook on the jump's animator state: leaving it lowers "jumpChar".
#pragma once

#include "anim/StateMachineBehaviour.h"

namespace hr::game {

class JumpStateReset : public StateMachineBehaviour {
public:
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state) override;
};

}  // namespace hr::game
