// Geometry on world-space shapes: bounds, yes/no overlap tests, ray tests and closest points.
// Round shapes (spheres, capsules) are handled as a core segment plus a radius, so every round pair
// is one segment-segment distance and every round-box pair one segment-box distance.
#include "physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hr::phys {

namespace {

constexpr float kEps = 1e-9f;

// Coordinates along the box's own axes, measured from its centre. The axes must be unit length and
// perpendicular, so that dot products alone undo the rotation.
Vector3 ToLocal(const Shape& box, const Vector3& p) {
    Vector3 d = p - box.center;
    return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}

Vector3 ToWorldDir(const Shape& box, const Vector3& v) {
    return box.axes[0] * v.x + box.axes[1] * v.y + box.axes[2] * v.z;
}

/// Separation of two boxes along one axis (unit length): positive when apart.
float BoxSeparation(const Shape& a, const Shape& b, const Vector3& axis) {
    // ra and rb are the half-widths of the boxes' shadows on the axis. Two boxes with half size 1
    // whose centres are 3 apart along it give 3 - 2 = 1, a gap.
    float ra = 0, rb = 0;
    for (int k = 0; k < 3; ++k) {
        ra += a.half[k] * std::fabs(glm::dot(a.axes[k], axis));
        rb += b.half[k] * std::fabs(glm::dot(b.axes[k], axis));
    }
    return std::fabs(glm::dot(b.center - a.center, axis)) - (ra + rb);
}

// Separating axis test: two boxes are apart exactly when a gap shows along one of their 6 face
// normals or 9 edge cross products. The cheaper face axes go first, and boxes that just touch
// count as overlapping.
bool BoxesOverlap(const Shape& a, const Shape& b) {
    for (int i = 0; i < 3; ++i) {
        if (BoxSeparation(a, b, a.axes[i]) > 0) return false;
        if (BoxSeparation(a, b, b.axes[i]) > 0) return false;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Vector3 l = glm::cross(a.axes[i], b.axes[j]);
            float len = glm::length(l);
            if (len < 1e-4f) continue;  // parallel edges: the face axes decide
            if (BoxSeparation(a, b, l / len) > 0) return false;
        }
    return true;
}

float RoundBoxDistanceSq(const Shape& round, const Shape& box) {
    Vector3 a = ToLocal(box, round.p0);
    // Subtracting the two local points cancels the box centre and leaves the segment's direction.
    // A sphere needs p0 and p1 both at its centre, which makes this zero.
    Vector3 d = ToLocal(box, round.p1) - a;
    float t = 0;
    return SegmentBoxDistanceSq(a, d, box.half, &t);
}

// Solves t*t + 2*b*t + cc = 0, which holds only for a unit dir. For a sphere of radius 1 centred 5
// ahead, b = -5, cc = 24 and disc = 1, so t = 4, the nearer root.
bool RaySphere(const Vector3& c, float r, const Vector3& o, const Vector3& dir, float maxD, float* dist) {
    Vector3 m = o - c;
    float b = glm::dot(m, dir);
    float cc = glm::dot(m, m) - r * r;
    if (cc <= 0) return false;  // starts inside
    if (b > 0) return false;    // points away
    float disc = b * b - cc;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxD) return false;
    *dist = t;
    return true;
}

// Slab test: the ray is inside the box while it is between all three pairs of faces, so the latest
// entry and the earliest exit bound the hit.
bool RayBox(const Shape& box, const Vector3& o, const Vector3& dir, float maxD, float* dist, Vector3* normal) {
    Vector3 lo = ToLocal(box, o);
    Vector3 ld(glm::dot(dir, box.axes[0]), glm::dot(dir, box.axes[1]), glm::dot(dir, box.axes[2]));
    float tEnter = -std::numeric_limits<float>::infinity(), tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them: it either misses outright or this axis
        // sets no limit. This also avoids dividing by almost zero.
        if (std::fabs(ld[i]) < kEps) {
            if (lo[i] < -box.half[i] || lo[i] > box.half[i]) return false;
            continue;
        }
        float t1 = (-box.half[i] - lo[i]) / ld[i];
        float t2 = (box.half[i] - lo[i]) / ld[i];
        if (t1 > t2) std::swap(t1, t2);
        // The axis entered last is the face actually hit, and it later gives the normal, turned
        // against the ray.
        if (t1 > tEnter) tEnter = t1, enterAxis = i;
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    if (enterAxis < 0 || tEnter < 0 || tEnter > maxD) return false;  // inside, behind or too far
    *dist = tEnter;
    *normal = box.axes[enterAxis] * (ld[enterAxis] > 0 ? -1.0f : 1.0f);
    return true;
}

// The surface is two end spheres and a cylinder side between them; each is tested and the nearest
// hit wins. Sphere hits buried in the cylinder lose to an earlier hit on the outer surface.
bool RayCapsule(const Shape& s, const Vector3& o, const Vector3& dir, float maxD, float* dist, Vector3* normal) {
    float su = 0, tu = 0;
    // Passing o twice makes a segment of zero length, so this is the squared distance from the
    // ray's start to the core.
    if (ClosestSegmentSegment(o, o, s.p0, s.p1, &su, &tu) <= s.radius * s.radius) return false;  // inside
    float best = std::numeric_limits<float>::infinity();
    Vector3 bestNormal(0, 1, 0);
    for (const Vector3& c : {s.p0, s.p1}) {
        float t = 0;
        if (RaySphere(c, s.radius, o, dir, maxD, &t) && t < best)
            best = t, bestNormal = (o + dir * t - c) / s.radius;
    }
    Vector3 ab = s.p1 - s.p0;
    float len = glm::length(ab);
    if (len > kEps) {
        Vector3 u = ab / len, w = o - s.p0;
        // Removing the parts along the axis leaves a flat ray against circle problem for the
        // cylinder side.
        Vector3 dp = dir - u * glm::dot(dir, u), wp = w - u * glm::dot(w, u);
        float a = glm::dot(dp, dp), b = 2 * glm::dot(wp, dp), c = glm::dot(wp, wp) - s.radius * s.radius;
        float disc = b * b - 4 * a * c;
        // When a is near zero the ray runs along the axis and can only hit the end spheres.
        if (a > kEps && disc >= 0) {
            float t = (-b - std::sqrt(disc)) / (2 * a);
            // The quadratic describes an endless cylinder, so a hit counts only if it lies between
            // the two ends of the core.
            float along = glm::dot(w + dir * t, u);
            if (t >= 0 && t <= maxD && along >= 0 && along <= len && t < best)
                best = t, bestNormal = glm::normalize(wp + dp * t);
        }
    }
    if (best > maxD) return false;
    *dist = best;
    *normal = bestNormal;
    return true;
}

}  // namespace

// ---- bounds -------------------------------------------------------------------------------------

Aabb Aabb::Swept(const Vector3& d) const {
    Aabb out = *this;
    // Only the side facing the motion grows: d = (-2, 3, 0) lowers min.x by 2 and raises max.y by
    // 3, so the box covers both start and end.
    for (int i = 0; i < 3; ++i) (d[i] < 0 ? out.min[i] : out.max[i]) += d[i];
    return out;
}

float Aabb::SurfaceArea() const {
    Vector3 e = max - min;
    return 2 * (e.x * e.y + e.y * e.z + e.z * e.x);
}

Aabb Union(const Aabb& a, const Aabb& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }

Aabb Shape::Bounds() const {
    if (kind == ShapeKind::Box) {
        Vector3 e(0);
        // Each axis adds its reach in every world direction. A box of half size 1 turned 45
        // degrees about z reaches 0.707 + 0.707 = 1.414 along x.
        for (int i = 0; i < 3; ++i) e += glm::abs(axes[i]) * half[i];
        return {center - e, center + e};
    }
    Vector3 r(radius);
    return {glm::min(p0, p1) - r, glm::max(p0, p1) + r};
}

// Centre and core ends move together because some tests read center and others p0 and p1.
Shape Shape::Translated(const Vector3& d) const {
    Shape s = *this;
    s.center += d;
    s.p0 += d;
    s.p1 += d;
    return s;
}

float Shape::MinExtent() const {
    if (kind == ShapeKind::Box) return std::min(half.x, std::min(half.y, half.z));
    return radius;
}

float Shape::Volume() const {
    constexpr float kPi = 3.14159265f;
    if (kind == ShapeKind::Box) return 8 * half.x * half.y * half.z;
    // A cylinder plus the two half spheres at its ends; with a core of zero length only the sphere
    // remains.
    return kPi * radius * radius * (4.0f / 3.0f * radius + glm::length(p1 - p0));
}

// ---- distances ----------------------------------------------------------------------------------

float ClosestSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, float* s,
                            float* t) {
    // s and t are fractions along the first and second segment. Segments of zero length are
    // handled apart, since a or e would otherwise be a zero divisor.
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    if (a <= kEps && e <= kEps) {
        *s = *t = 0;
        return glm::dot(r, r);
    }
    if (a <= kEps) {
        *s = 0;
        *t = Clamp01(f / e);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kEps) {
            *t = 0;
            *s = Clamp01(-c / a);
        } else {
            // denom is zero for parallel segments, where many pairs are equally near; s starts at
            // 0 and t follows from it.
            float b = glm::dot(d1, d2), denom = a * e - b * b;
            *s = denom > kEps ? Clamp01((b * f - c * e) / denom) : 0.0f;
            *t = (b * *s + f) / e;
            // When t leaves the second segment it is pinned to that end, and s must be solved
            // again for the pinned point.
            if (*t < 0) {
                *t = 0;
                *s = Clamp01(-c / a);
            } else if (*t > 1) {
                *t = 1;
                *s = Clamp01((b - c) / a);
            }
        }
    }
    Vector3 diff = (p1 + d1 * *s) - (p2 + d2 * *t);
    return glm::dot(diff, diff);
}

float SegmentBoxDistanceSq(const Vector3& a, const Vector3& d, const Vector3& h, float* tOut) {
    // The squared distance is a sum of per-axis quadratics that switch form where the moving point
    // crosses a slab boundary; between those breakpoints it is one quadratic, minimised in closed form.
    float cuts[8];
    int n = 0;
    // Both ends plus at most two crossings on each of three axes: 8 values, exactly the array's
    // size.
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kEps) continue;
        for (float bound : {-h[i], h[i]}) {
            float t = (bound - a[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    // Sorted, neighbouring cuts enclose pieces in which no axis changes between inside and
    // outside.
    std::sort(cuts, cuts + n);
    float best = std::numeric_limits<float>::infinity();
    for (int k = 0; k + 1 < n; ++k) {
        float t0 = cuts[k], t1 = cuts[k + 1], tm = 0.5f * (t0 + t1);
        float num = 0, den = 0;
        Vector3 target(0);  // the slab bound each axis is pulled towards in this piece
        bool outside[3];
        for (int i = 0; i < 3; ++i) {
            // The middle of the piece decides the side, because its ends may lie right on a slab
            // boundary.
            float p = a[i] + d[i] * tm;
            outside[i] = p < -h[i] || p > h[i];
            target[i] = p < -h[i] ? -h[i] : h[i];
            if (!outside[i]) continue;
            num += (a[i] - target[i]) * d[i];
            den += d[i] * d[i];
        }
        // For a = (-3, 2, 0), d = (4, 0, 0) and h = (1, 1, 1), the first piece runs from 0 to 0.5
        // with num = -8 and den = 16, giving t = 0.5 and a squared distance of 1. When den is zero
        // the distance is constant over the piece, so the middle will do.
        float t = den > kEps ? std::clamp(-num / den, t0, t1) : tm;
        float dist = 0;
        for (int i = 0; i < 3; ++i) {
            float p = a[i] + d[i] * t;
            float excess = p < -h[i] ? p + h[i] : (p > h[i] ? p - h[i] : 0.0f);
            dist += excess * excess;
        }
        // The strict comparison keeps the earliest of equally near pieces.
        if (dist < best) best = dist, *tOut = t;
    }
    return best;
}

// ---- overlap ------------------------------------------------------------------------------------

bool Overlap(const Shape& a, const Shape& b) {
    // Shapes that exactly touch count as overlapping in every branch. Distances stay squared to
    // avoid a square root.
    if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) return BoxesOverlap(a, b);
    if (a.kind == ShapeKind::Box) return RoundBoxDistanceSq(b, a) <= b.radius * b.radius;
    if (b.kind == ShapeKind::Box) return RoundBoxDistanceSq(a, b) <= a.radius * a.radius;
    float s = 0, t = 0, r = a.radius + b.radius;
    return ClosestSegmentSegment(a.p0, a.p1, b.p0, b.p1, &s, &t) <= r * r;
}

// ---- rays and closest points --------------------------------------------------------------------

bool RayCast(const Shape& s, const Vector3& origin, const Vector3& dir, float maxDistance, float* distance,
             Vector3* normal) {
    // dir must be unit length. A ray starting inside a shape reports no hit, and distance and
    // normal are written only on a hit.
    switch (s.kind) {
        case ShapeKind::Box: return RayBox(s, origin, dir, maxDistance, distance, normal);
        case ShapeKind::Capsule: return RayCapsule(s, origin, dir, maxDistance, distance, normal);
        case ShapeKind::Sphere:
            if (!RaySphere(s.center, s.radius, origin, dir, maxDistance, distance)) return false;
            *normal = (origin + dir * *distance - s.center) / s.radius;
            return true;
    }
    return false;
}

Vector3 ClosestPoint(const Shape& s, const Vector3& p) {
    if (s.kind == ShapeKind::Box) {
        // Clamping in the box's axes leaves an inside point unchanged, so p itself comes back, up
        // to rounding.
        Vector3 l = glm::clamp(ToLocal(s, p), -s.half, s.half);
        return s.center + ToWorldDir(s, l);
    }
    float u = 0, v = 0;
    // p is passed as a segment of zero length, so only v, the place along the core, matters.
    ClosestSegmentSegment(p, p, s.p0, s.p1, &u, &v);
    Vector3 core = s.p0 + (s.p1 - s.p0) * v;
    Vector3 d = p - core;
    float len = glm::length(d);
    // An inside point is its own answer, which also keeps a zero len out of the division. With
    // radius 1 and p 4 from the core, d is scaled by 0.25.
    return len <= s.radius ? p : core + d * (s.radius / len);
}

}  // namespace hr::phys
