// Box collider fields.
#include "physics/BoxCollider.h"

#include "reflect/Registry.h"

namespace hr {

// Copies the box's unscaled centre and size into the common shape description; radius, height and
// direction keep their defaults.
Collider::LocalShape BoxCollider::localShape() const {
    LocalShape s;
    s.kind = LocalShape::Box;
    s.center = center;
    s.size = size;
    return s;
}

void BoxCollider::Bind(TypeBuilder<BoxCollider>& b) { b.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size); }

}  // namespace hr
