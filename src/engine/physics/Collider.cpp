// The collider base: registration with the physics world as it is enabled and disabled, and the
// read-outs that need the shape (bounds, closest point, attached body).
#include "physics/Collider.h"

#include "core/GameObject.h"
#include "physics/PhysicsWorld.h"
#include "reflect/Registry.h"

namespace hr {

// Ties colliders to the physics world: enabling adds one, while disabling and destroying both ask
// for its removal. Bounds and closest point are worked out afresh from the local shape and the
// current transform on each call, so they don't depend on a simulation step. The attached body is
// instead looked up in the physics world.
void PhysicMaterial::Bind(TypeBuilder<PhysicMaterial>& b) {
    b.Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
        .Field("staticFriction", &PhysicMaterial::staticFriction)
        .Field("bounciness", &PhysicMaterial::bounciness);
}

bool ColliderBounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

bool ColliderBounds::Intersects(const ColliderBounds& o) const {
    // Boxes that just touch count as intersecting: centres 3 apart with half sizes 1 and 2 give 3
    // <= 3 on that axis.
    Vector3 d = glm::abs(center - o.center), r = extents + o.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

Rigidbody* Collider::attachedRigidbody() const { return phys::PhysicsWorld::Get().AttachedBody(this); }

ColliderBounds Collider::bounds() const {
    phys::Aabb box = phys::MakeShape(localShape(), *transform()).Bounds();
    // Turns the corner pair into centre and half size: a span from 2 to 6 becomes centre 4, extent
    // 2.
    return {(box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f};
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    return phys::ClosestPoint(phys::MakeShape(localShape(), *transform()), position);
}

void Collider::OnEnable() { phys::PhysicsWorld::Get().AddCollider(this); }
void Collider::OnDisable() { phys::PhysicsWorld::Get().RemoveCollider(this); }
void Collider::OnDestroy() { phys::PhysicsWorld::Get().RemoveCollider(this); }

void Collider::Bind(TypeBuilder<Collider>& b) {
    b.Field("isTrigger", &Collider::isTrigger).Field("material", &Collider::material);
}

}  // namespace hr
