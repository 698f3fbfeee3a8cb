/*
 * Turns the object straight at its target in each Update, with no smoothing.
 */
#include "game/cameras/LookAt.h"

#include "core/Transform.h"
#include "reflect/Registry.h"

namespace hr::game {

void LookAt::Bind(TypeBuilder<LookAt>& b) { b.Field("target", &LookAt::target); }

void LookAt::Update() {
    if (Transform* aim = target.get()) transform()->LookAt(*aim);
}

}  // namespace hr::game
