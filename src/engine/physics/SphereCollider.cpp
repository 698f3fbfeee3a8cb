// Sphere collider fields.
#include "physics/SphereCollider.h"

#include "reflect/Registry.h"

namespace hr {

// Hands the sphere's centre and radius over unscaled, in object space, and binds the same two
// fields by name for reflection.
Collider::LocalShape SphereCollider::localShape() const {
    LocalShape s;
    s.kind = LocalShape::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

void SphereCollider::Bind(TypeBuilder<SphereCollider>& b) {
    b.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

}  // namespace hr
