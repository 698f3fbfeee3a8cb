// Keeps a label on the course turned towards the race camera, about the vertical only, so it stays
// upright and readable. It waits a second after start for the race camera to be in place.
//
// The label settles on the yaw of the level direction from the camera to the label: from high
// above, the camera's pitch does not tilt or skew the label, and the smoothing works on a proper
// rotation.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Routine.h"

namespace hr {
class Transform;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class LabelLookAt : public Behaviour {
public:
    Ref<Transform> camRef;  ///< the race camera's main camera
    bool lookAt = false;    ///< turning is on

    /// The rotation about the vertical that faces a label at `label` away from a camera at `camera`
    /// (identity when the camera is straight above or below).
    static Quaternion FacingYaw(const Vector3& camera, const Vector3& label);

    void Start() override;
    void LateUpdate() override;
    static void Bind(TypeBuilder<LabelLookAt>& b);

private:
    Routine FindCamera();
};

}  // namespace hr::game
