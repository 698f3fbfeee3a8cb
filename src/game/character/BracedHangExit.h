// The hook on the braced hang's animator state: entering it clears the ways out of a hang, so a
// runner that arrives hanging is not sent straight out again.
#pragma once

#include "anim/StateMachineBehaviour.h"

namespace hr::game {

class BracedHangExit : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) override;
};

}  // namespace hr::game
