/*
 * Reports how far an animator state's clip has run as "currentActionTime" and, while that value is
 * past actionExitTime, lowers the action switches on each update. Entering the state resets the
 * time, and leaving it clears "attack".
 */
#include "game/character/ActionComplete.h"

#include <cmath>

#include "anim/Animator.h"

namespace hr::game {

void ActionComplete::Bind(TypeBuilder<ActionComplete>& b) {
    b.Field("actionExitTime", &ActionComplete::actionExitTime);
}

void ActionComplete::OnStateEnter(Animator& animator, const AnimatorStateInfo&) {
    animator.SetFloat("currentActionTime", 0);
}

void ActionComplete::OnStateUpdate(Animator& animator, const AnimatorStateInfo& state) {
    // Only the current loop counts: 2.95 gives 0.95 and passes the default 0.9, while 3.0 gives 0
    // and does not.
    const float progress = state.normalizedTime - std::floor(state.normalizedTime);
    animator.SetFloat("currentActionTime", progress);
    if (progress <= actionExitTime) return;
    static const char* const kBefore[] = {"animTransforming", "stepUp", "hangHopRight", "hangHopLeft", "jumpChar",
                                          "dropToFreeHang"};
    static const char* const kAfter[] = {"dropOutOfBracedHang", "dropOutOfFreeHang", "dropOutOfHang", "wallRun",
                                         "vaultJump", "hangHopUp", "vaultJump2", "vaultJump3"};
    for (const char* name : kBefore) animator.SetBool(name, false);
    // "climbX" is lowered only together with a raised "climbOutOfHang"; otherwise it keeps its
    // value.
    if (animator.GetBool("climbOutOfHang")) {
        animator.SetBool("climbOutOfHang", false);
        animator.SetBool("climbX", false);
    }
    for (const char* name : kAfter) animator.SetBool(name, false);
}

void ActionComplete::OnStateExit(Animator& animator, const AnimatorStateInfo&) { animator.SetInteger("attack", 0); }

}  // namespace hr::game
