/*
 * Turns the object about its own forward axis, scaled by frame time so frame rate does not change
 * the speed.
 */
#include "game/setpieces/RotateCircle.h"

#include "core/Time.h"
#include "core/Transform.h"
#include "reflect/Registry.h"

namespace hr::game {

void RotateCircle::Bind(TypeBuilder<RotateCircle>&) {}

void RotateCircle::Update() { transform()->Rotate(vec3::forward, kDegreesPerSecond * Time::deltaTime, Space::Self); }

}  // namespace hr::game
