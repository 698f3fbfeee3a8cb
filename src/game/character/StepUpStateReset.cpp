/*
 * Clears the animator's "stepUp" flag during the last tenth of each pass through the clip.
 */
#include "game/character/StepUpStateReset.h"

#include <cmath>

#include "anim/Animator.h"

namespace hr::game {

void StepUpStateReset::OnStateUpdate(Animator& animator, const AnimatorStateInfo& state) {
    // Subtracting the floor leaves the position within the current pass, so a looping clip at 2.95
    // gives 0.95 and clears the flag.
    if (state.normalizedTime - std::floor(state.normalizedTime) > 0.9f) animator.SetBool("stepUp", false);
}

}  // namespace hr::game
