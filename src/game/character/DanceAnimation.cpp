/*
 * Gives a display character a random dance number at start, using the animator on its own object;
 * without an animator nothing is sent.
 */
#include "game/character/DanceAnimation.h"

#include "anim/Animator.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "reflect/Registry.h"

namespace hr::game {

void DanceAnimation::Bind(TypeBuilder<DanceAnimation>& b) {
    b.Field("charAnimator", &DanceAnimation::charAnimator);
}

void DanceAnimation::Start() {
    charAnimator = GetComponent<Animator>();
    if (Animator* a = charAnimator.get()) a->SetInteger("animationNum", Random::Range(0, 5));
}

}  // namespace hr::game
