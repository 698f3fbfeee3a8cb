// World settings and queries: gravity, ray casts and overlap tests. Queries see every enabled
// collider on an active object (triggers too, unless queriesHitTriggers is off) at its transform's
// current place: when any transform changed since the last look, the shapes are brought up to date
// first. A collider's own fields (size, radius, ...) changed without a transform change show in
// queries after the next physics step.
#pragma once

#include <limits>
#include <vector>

#include "core/Math.h"
#include "core/Object.h"

namespace hr {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point{0, 0, 0};   ///< where the ray enters the collider
    Vector3 normal{0, 1, 0};  ///< surface normal there
    float distance = 0;       ///< from the ray's origin
    Ref<Collider> collider;

    Rigidbody* rigidbody() const;  ///< the collider's body, or null
    Transform* transform() const;  ///< the collider's transform
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;                   ///< layer 2
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;    ///< every layer but 2
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static inline Vector3 gravity{0, -9.81f, 0};  ///< acceleration of bodies with useGravity
    static inline bool queriesHitTriggers = true; ///< whether queries report trigger colliders

    /// Whether a ray (direction need not be unit length) hits a collider on a layer in `layerMask`
    /// within `maxDistance`. Colliders the ray starts inside are not hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    /// As above, filling `hit` with the nearest hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    /// Colliders touching or inside a sphere. The pointers are valid until objects are destroyed.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers);
    /// Colliders touching or inside a box (half extents along the orientation's axes).
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                                             int layerMask = AllLayers);

    /// Runs one physics step of `step` seconds and sends its contact messages, now. The frame loop
    /// does this on every fixed step; tools and benchmarks call it directly.
    static void Simulate(float step);
    /// Brings the colliders' shapes up to date with their transforms now.
    static void SyncTransforms();
};

}  // namespace hr
