// Mesh collider: its bounds box, taken from the mesh when a bounds source is installed.
#include "physics/MeshCollider.h"

#include "core/GameObject.h"
#include "reflect/Registry.h"

namespace hr {

// Holds one bounds source shared by all mesh colliders. Enabling asks it for bounds before the
// base class enables the collider, and localShape hands the resulting center and size on as a box.
void MeshCollider::SetBoundsSource(BoundsSource source) { boundsSource_ = source; }

bool MeshCollider::RefreshBoundsFromMesh() {
    Vector3 c, s;
    // The source writes into locals, so a refusal leaves both fields as they were.
    if (!boundsSource_ || !boundsSource_(*gameObject(), &c, &s)) return false;
    center = c;
    size = s;
    return true;
}

Collider::LocalShape MeshCollider::localShape() const {
    LocalShape s;
    s.kind = LocalShape::Box;
    s.center = center;
    s.size = size;
    return s;
}

void MeshCollider::OnEnable() {
    RefreshBoundsFromMesh();
    Collider::OnEnable();
}

void MeshCollider::Bind(TypeBuilder<MeshCollider>& b) {
    b.Field("center", &MeshCollider::center)
        .Field("size", &MeshCollider::size)
        .Method("RefreshBoundsFromMesh", &MeshCollider::RefreshBoundsFromMesh);
}

}  // namespace hr
