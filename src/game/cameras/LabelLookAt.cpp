/*
 * Finds the race camera once, a second after start, then turns the label a little each frame
 * towards the yaw that FacingYaw computes.
 */
#include "game/cameras/LabelLookAt.h"

#include <cmath>

#include "core/Time.h"
#include "core/Transform.h"
#include "game/race/CamPathScript.h"
#include "reflect/Registry.h"

namespace hr::game {

void LabelLookAt::Bind(TypeBuilder<LabelLookAt>& b) {
    b.Field("camRef", &LabelLookAt::camRef).Field("lookAt", &LabelLookAt::lookAt);
}

void LabelLookAt::Start() { StartRoutine(FindCamera()); }

Routine LabelLookAt::FindCamera() {
    co_await wait_seconds(1);
    // Without a race camera camRef keeps its value, and LateUpdate does nothing if that is null.
    if (CamPathScript* race = CamPathScript::instance.get()) camRef = race->mainCamTransform;
    lookAt = true;
}

Quaternion LabelLookAt::FacingYaw(const Vector3& camera, const Vector3& label) {
    const Vector3 away = label - camera;
    // Compares a squared length, so level gaps under 0.00001 count as none.
    if (away.x * away.x + away.z * away.z < 1e-10f) return Identity();
    return AngleAxis(std::atan2(away.x, away.z) * kRad2Deg, vec3::up);
}

void LabelLookAt::LateUpdate() {
    Transform* viewer = camRef.get();
    if (!lookAt || !viewer) return;
    Transform* t = transform();
    const Quaternion goal = FacingYaw(viewer->position(), t->position());
    // A 0.02 s frame closes 6% of the remaining turn.
    t->SetRotation(Slerp(t->rotation(), goal, 3 * Time::deltaTime));
}

}  // namespace hr::game
