// The Physics facade: queries and settings over the one physics world.
#include "physics/Physics.h"

#include <cmath>

#include "core/GameObject.h"
#include "physics/PhysicsWorld.h"

namespace hr {

// Turns the static query calls into calls on the single PhysicsWorld. Rays go through one world
// Raycast, which takes an optional nearest hit and an optional list, while overlap tests first
// build a phys::Shape in world space. Simulate steps the world and then dispatches, and
// SyncTransforms only brings shapes up to date.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask) {
    return phys::PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, nullptr, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    return phys::PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, &hit, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask) {
    std::vector<RaycastHit> hits;
    // With a list and no single hit to fill, the world gathers the hits along the ray.
    phys::PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, nullptr, &hits);
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask) {
    phys::Shape s;
    s.kind = phys::ShapeKind::Sphere;
    s.center = s.p0 = s.p1 = center;
    // A negative radius counts as its size, so -2 tests the same sphere as 2.
    s.radius = std::fabs(radius);
    std::vector<Collider*> out;
    phys::PhysicsWorld::Get().Overlap(s, layerMask, out);
    return out;
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask) {
    phys::Shape s;
    s.kind = phys::ShapeKind::Box;
    s.center = s.p0 = s.p1 = center;
    s.half = glm::abs(halfExtents);
    // The axes must be unit length for the half extents to keep their scale, hence the normalizing
    // first.
    Quaternion q = Normalize(orientation);
    s.axes[0] = hr::Rotate(q, vec3::right);
    s.axes[1] = hr::Rotate(q, vec3::up);
    s.axes[2] = hr::Rotate(q, vec3::forward);
    std::vector<Collider*> out;
    phys::PhysicsWorld::Get().Overlap(s, layerMask, out);
    return out;
}

void Physics::Simulate(float step) {
    phys::PhysicsWorld& world = phys::PhysicsWorld::Get();
    world.Step(step);
    // Messages go out only after Step has returned, because Step refuses to run while dispatching.
    world.Dispatch();
}

void Physics::SyncTransforms() { phys::PhysicsWorld::Get().SyncColliders(); }

}  // namespace hr
