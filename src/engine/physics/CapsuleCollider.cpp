// Capsule collider fields; a direction outside 0..2 is a content mistake, reported once per enable.
#include "physics/CapsuleCollider.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "reflect/Registry.h"

namespace hr {

// Describes the capsule in object space, replacing an out-of-range direction with 1 (Y) in the
// returned copy only. The field itself keeps its value, which is why enabling can report it again.
Collider::LocalShape CapsuleCollider::localShape() const {
    LocalShape s;
    s.kind = LocalShape::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction >= 0 && direction <= 2 ? direction : 1;
    return s;
}

void CapsuleCollider::OnEnable() {
    if (direction < 0 || direction > 2)
        Log("CapsuleCollider on " + gameObject()->Path() + ": direction " + std::to_string(direction) +
            " is not 0 (X), 1 (Y) or 2 (Z); using Y");
    // The base call is what registers the collider with the physics world, so it runs even after a
    // bad direction was reported.
    Collider::OnEnable();
}

void CapsuleCollider::Bind(TypeBuilder<CapsuleCollider>& b) {
    b.Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

}  // namespace hr
