/*
 * Lowers jumpChar as the jump state ends, so the switch does not stay raised.
 */
#include "game/character/JumpStateReset.h"

#include "anim/Animator.h"
#include "core/Log.h"

namespace hr::game {

void JumpStateReset::OnStateExit(Animator& animator, const AnimatorStateInfo&) {
    animator.SetBool("jumpChar", false);
    Log("Exited");
}

}  // namespace hr::game
