/*
 * Moves a camera object after its target in two stages per frame: Update eases the lens, then
 * LateUpdate places and turns the object. Both do nothing while a reference they need is missing.
 */
#include "game/cameras/CustomFollow.h"

#include "core/Time.h"
#include "core/Transform.h"
#include "game/race/TweenController.h"
#include "reflect/Registry.h"
#include "render/Camera.h"

namespace hr::game {

void CustomFollow::Bind(TypeBuilder<CustomFollow>& b) {
    b.Field("target", &CustomFollow::target)
        .Field("distance", &CustomFollow::distance)
        .Field("height", &CustomFollow::height)
        .Field("rotationDamping", &CustomFollow::rotationDamping)
        .Field("heightDamping", &CustomFollow::heightDamping)
        .Field("cam", &CustomFollow::cam);
}

/// The faster the player racer runs, the sooner the view settles at its width.
void CustomFollow::Update() {
    Camera* lens = cam.get();
    const TweenController* race = TweenController::instance.get();
    if (!lens || !race) return;
    // At a carSpeed of 10 the view changes by 17 degrees a second, so going from 60 to 80 takes
    // about 1.2 s.
    const float step = race->playerCar.carSpeed * 1.7f * Time::unscaledDeltaTime;
    lens->fieldOfView = MoveTowards(lens->fieldOfView, kSettledFieldOfView, step);
}

void CustomFollow::LateUpdate() {
    Transform* followed = target.get();
    if (!followed) return;
    Transform* t = transform();
    const float dt = Time::unscaledDeltaTime;
    const Vector3 at = followed->position();
    const float yaw = LerpAngle(t->eulerAngles().y, followed->eulerAngles().y, rotationDamping * dt);
    // With height 5 and the target at 0 the goal is 10; from 5, a damping of 2 and a 0.02 s frame
    // give 5.2.
    const float y = LerpUnclamped(t->position().y, at.y + 2 * height, dt * heightDamping);
    Vector3 place = at - Rotate(Euler(0, yaw, 0), vec3::forward) * distance;
    place.y = y;
    t->SetPosition(place);
    t->LookAt(*followed);
}

}  // namespace hr::game
