/*
 * Disables the race camera's component when a collider with the right tag enters; other colliders
 * are ignored, and nothing here enables it again.
 */
#include "game/cameras/StopCamera.h"

#include "game/race/CamPathScript.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"

namespace hr::game {

void StopCamera::Bind(TypeBuilder<StopCamera>& /*b*/) {}

void StopCamera::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("stopCam")) return;
    if (CamPathScript* race = CamPathScript::instance.get()) race->SetEnabled(false);
}

}  // namespace hr::game
