// A follow camera that trails its target from behind and above, turning and rising smoothly, and
// eases its field of view to 80 at the pace of the player racer's speed. It runs on real frame
// time, so it keeps its pace when the game is slowed or sped up.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace hr {
class Camera;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class CustomFollow : public Behaviour {
public:
    Ref<Transform> target;      ///< what is followed
    float distance = 10;        ///< how far behind the target
    float height = 5;           ///< half the height above the target the camera settles at
    float rotationDamping = 0;  ///< fraction of the yaw gap closed per second
    float heightDamping = 0;    ///< fraction of the height gap closed per second
    Ref<Camera> cam;            ///< the camera whose field of view is eased

    static constexpr float kSettledFieldOfView = 80;

    void Update() override;
    void LateUpdate() override;
    static void Bind(TypeBuilder<CustomFollow>& b);
};

}  // namespace hr::game
