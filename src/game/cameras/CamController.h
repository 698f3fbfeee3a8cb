// The finish sweep of the follow camera: as the player racer nears the end of its path, repeated
// calls swing the camera object round to the racer's side.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace hr {
class Transform;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class CustomFollow;

class CamController : public Behaviour {
public:
    Ref<CustomFollow> customFollow;  ///< the follow camera on this object, taken at start
    Ref<Transform> camTransform;     ///< the camera object the sweep moves

    /// One step of the sweep for the racer's path position (0 to 1); nothing at or below 0.95.
    void finishCam(float pathPercentage);

    void Start() override;
    static void Bind(TypeBuilder<CamController>& b);
};

}  // namespace hr::game
