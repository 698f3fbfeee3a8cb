#include "game/cameras/CamController.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "game/cameras/CustomFollow.h"
#include "reflect/Registry.h"

namespace hr::game {

void CamController::Bind(TypeBuilder<CamController>& b) {
    b.Field("customFollow", &CamController::customFollow)
        .Field("camTransform", &CamController::camTransform)
        .Method("finishCam", &CamController::finishCam);
}

void CamController::Start() { customFollow = gameObject()->GetComponent<CustomFollow>(); }

/// Two legs: from 0.95 towards the racer's right-hand rear quarter, from 0.98 to its side. Each call
/// closes a share of the gap that grows with the path position.
void CamController::finishCam(float pathPercentage) {
    Transform* t = camTransform.get();
    if (!t || pathPercentage <= 0.95f) return;
    Vector3 place;
    Vector3 angles;
    float fraction;
    if (pathPercentage > 0.98f) {
        place = Vector3(12, 0, 7);
        angles = Vector3(0, -90, 12.8f);
        fraction = (pathPercentage - 0.98f) * 0.25f / 0.019f;
    } else {
        place = Vector3(7, 0, 3.5f);
        angles = Vector3(0, -52, 0);
        fraction = (pathPercentage - 0.95f) * 0.3f / 0.03f;
    }
    t->SetLocalPosition(Lerp(t->localPosition(), place, fraction));
    t->SetLocalRotation(Slerp(t->localRotation(), Euler(angles), fraction));
}

}  // namespace hr::game
