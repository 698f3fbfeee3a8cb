/*
 * Moves its own object along local z between -1.5 and 1.5, steered by the cutter's position. While
 * the cutter is between -6 and 6, zPoint keeps its last value.
 */
#include "game/traps/LeftCutterTrigger.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Time.h"
#include "reflect/Registry.h"

namespace hr::game {

void LeftCutterTrigger::Bind(TypeBuilder<LeftCutterTrigger>& b) {
    b.Field("movingPart", &LeftCutterTrigger::movingPart).Field("zPoint", &LeftCutterTrigger::zPoint);
}

void LeftCutterTrigger::LateUpdate() {
    Transform* t = transform();
    const Vector3 p = t->localPosition();
    // Capped at 1: at 60 frames a second or fewer the volume arrives in one frame, at 120 it
    // covers half the way.
    t->SetLocalPosition(Lerp(p, Vector3(p.x, p.y, zPoint), std::min(1.0f, 60.0f * Time::deltaTime)));
    Transform* cutter = movingPart.get();
    if (!cutter) return;
    const float z = cutter->localPosition().z;
    if (z > 6)
        zPoint = -1.5f;
    else if (z < -6)
        zPoint = 1.5f;
}

}  // namespace hr::game
