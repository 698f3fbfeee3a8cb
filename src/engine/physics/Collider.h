// Colliders: the shapes physics sees. A collider is a behaviour (its `enabled` switch takes it out
// of the world), solid or a trigger (`isTrigger`, changeable at any time), and belongs to the rigid
// body found on its object or the nearest parent (`attachedRigidbody`); without one it is static.
// The concrete shapes are BoxCollider, SphereCollider, CapsuleCollider and MeshCollider. The
// transform's position, rotation and lossy scale place the shape in the world.
#pragma once

#include <cstdint>

#include "core/Component.h"
#include "core/Math.h"

namespace hr {

class Rigidbody;
template <class T>
class TypeBuilder;

/// Surface response of a collider. Two touching colliders use the average of their values.
struct PhysicMaterial {
    float dynamicFriction = 0.6f;  ///< friction while sliding
    float staticFriction = 0.6f;   ///< friction while (nearly) at rest
    float bounciness = 0;          ///< 0 = no bounce, 1 = keeps its speed

    static void Bind(TypeBuilder<PhysicMaterial>& b);
};

/// A world-space axis-aligned box.
struct ColliderBounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  ///< half the size

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(const Vector3& p) const;
    bool Intersects(const ColliderBounds& o) const;
};

namespace phys {
class PhysicsWorld;
}

class Collider : public Behaviour {
public:
    bool isTrigger = false;      ///< triggers report overlaps and push nothing
    PhysicMaterial material;     ///< friction and bounce of solid contacts

    /// The rigid body this collider moves with: on its object or the nearest parent. Null for static colliders.
    Rigidbody* attachedRigidbody() const;
    /// World bounds of the shape at the transform as it is now.
    ColliderBounds bounds() const;
    /// The point on or inside the shape closest to `position`.
    Vector3 ClosestPoint(const Vector3& position) const;

    static void Bind(TypeBuilder<Collider>& b);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- for the physics module ----
    /// The shape in the object's own space, before the transform is applied.
    struct LocalShape {
        enum Kind : uint8_t { Box, Sphere, Capsule } kind = Box;
        Vector3 center{0, 0, 0};
        Vector3 size{1, 1, 1};  ///< boxes
        float radius = 0.5f;    ///< spheres, capsules
        float height = 2;       ///< capsules, end to end
        int direction = 1;      ///< capsules: 0 = X, 1 = Y, 2 = Z
    };
    virtual LocalShape localShape() const = 0;

private:
    friend class phys::PhysicsWorld;
    int slot_ = -1;  // place in the physics world while registered
};

}  // namespace hr
