/*
 * Lowers the climb and drop switches on entry, so none raised earlier carries over.
 */
#include "game/character/BracedHangExit.h"

#include "anim/Animator.h"

namespace hr::game {

void BracedHangExit::OnStateEnter(Animator& animator, const AnimatorStateInfo&) {
    animator.SetBool("climbOutOfHang", false);
    animator.SetBool("dropOutOfHang", false);
    animator.SetBool("climbX", false);
}

}  // namespace hr::game
