/*
 * Keeps its own copy of the angles, advances y each frame and writes all three back.
 */
#include "game/setpieces/RotateForLog.h"

#include <cmath>

#include "core/Time.h"
#include "core/Transform.h"
#include "reflect/Registry.h"

namespace hr::game {

void RotateForLog::Bind(TypeBuilder<RotateForLog>& b) { b.Field("angle", &RotateForLog::angle); }

void RotateForLog::Start() { angle = transform()->localEulerAngles(); }

void RotateForLog::Update() {
    // Wrapped to keep the value small: 359 plus a step of 2 gives 1.
    angle.y = std::fmod(angle.y + kDegreesPerSecond * Time::deltaTime, 360.0f);
    transform()->SetLocalEulerAngles(angle);
}

}  // namespace hr::game
