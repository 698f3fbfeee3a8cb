// Private to the physics module: the world-space shapes the colliders turn into, and the geometry
// on them (bounds, overlap tests, contact manifolds, ray tests, closest points).
// Boxes are oriented boxes; capsules are a segment with a radius; spheres a point with a radius.
#pragma once

#include <cstdint>

#include "core/Math.h"

namespace hr::phys {

/// An axis-aligned box in world space.
struct Aabb {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    bool Contains(const Aabb& o) const {
        return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && max.x >= o.max.x &&
               max.y >= o.max.y && max.z >= o.max.z;
    }
    Aabb Expanded(float margin) const {
        return {min - Vector3(margin), max + Vector3(margin)};
    }
    /// This box stretched along a displacement (the space swept by moving it by `d`).
    Aabb Swept(const Vector3& d) const;
    float SurfaceArea() const;
};

Aabb Union(const Aabb& a, const Aabb& b);

enum class ShapeKind : uint8_t { Sphere, Capsule, Box };

/// One collider's shape in world space.
struct Shape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center{0, 0, 0};       ///< box and sphere centre; capsule segment midpoint
    Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  ///< box orientation (unit columns)
    Vector3 half{0.5f, 0.5f, 0.5f};///< box half extents along `axes`
    float radius = 0.5f;           ///< sphere and capsule radius
    Vector3 p0{0, 0, 0}, p1{0, 0, 0};  ///< capsule segment ends (equal to `center` for spheres)

    Aabb Bounds() const;
    Shape Translated(const Vector3& d) const;
    /// The smallest distance from the centre to the surface: how far the shape may move in one go
    /// without skipping over anything.
    float MinExtent() const;
    float Volume() const;
};

/// True when the shapes touch or overlap.
bool Overlap(const Shape& a, const Shape& b);

struct ManifoldPoint {
    Vector3 point{0, 0, 0};  ///< halfway between the two surfaces
    float separation = 0;    ///< negative when overlapping
};

/// Contact points of two shapes sharing one normal, from the first shape towards the second.
struct Manifold {
    Vector3 normal{0, 1, 0};
    ManifoldPoint points[4];
    int count = 0;
};

/// Contacts where the shapes are closer than `margin` (negative separations are overlaps).
/// Returns false when they are farther apart.
bool Collide(const Shape& a, const Shape& b, float margin, Manifold& out);

/// Nearest entry of a ray (unit direction) into the shape within [0, maxDistance]. A ray that
/// starts inside the shape does not hit it.
bool RayCast(const Shape& s, const Vector3& origin, const Vector3& dir, float maxDistance, float* distance,
             Vector3* normal);

/// The point of the shape (surface or inside) closest to `p`.
Vector3 ClosestPoint(const Shape& s, const Vector3& p);

// ---- building blocks, shared with the tests ----------------------------------------------------

/// Closest points of segments p1-q1 and p2-q2: parameters s, t in [0, 1]; returns squared distance.
float ClosestSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, float* s,
                            float* t);
/// Squared distance from the segment a + t d (t in [0, 1]) to an axis-aligned box of half extents
/// `h` at the origin; `tOut` gets the parameter of the closest point.
float SegmentBoxDistanceSq(const Vector3& a, const Vector3& d, const Vector3& h, float* tOut);

}  // namespace hr::phys
