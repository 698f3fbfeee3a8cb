// Contact manifolds: where two shapes touch (or come within a margin), with one shared normal.
// Round pairs use the closest points of their core segments (two points for parallel capsules so a
// capsule can lie still on another); round-box pairs the exact segment-box distance; box pairs the
// separating-axis test, then the incident face clipped against the reference face for face axes or
// the closest points of the two edges for edge axes.
#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/Shapes.h"

namespace hr::phys {

namespace {

constexpr float kEps = 1e-9f;

Vector3 AnyPerpendicular(const Vector3& v) {
    Vector3 p = std::fabs(v.x) < 0.57f ? glm::cross(v, Vector3(1, 0, 0)) : glm::cross(v, Vector3(0, 1, 0));
    float len = glm::length(p);
    return len > kEps ? p / len : Vector3(0, 1, 0);
}

void AddPoint(Manifold& m, const Vector3& p, float sep) {
    if (m.count < 4) m.points[m.count++] = {p, sep};
}

// ---- round against round ------------------------------------------------------------------------

/// Contact of two spheres at ca (radius ra) and cb (radius rb) along a given normal.
void RoundPoint(const Vector3& ca, float ra, const Vector3& cb, float rb, const Vector3& n, Manifold& m,
                float margin) {
    float sep = glm::dot(cb - ca, n) - ra - rb;
    if (sep > margin) return;
    Vector3 sa = ca + n * ra, sb = cb - n * rb;
    AddPoint(m, (sa + sb) * 0.5f, sep);
}

bool CollideRoundRound(const Shape& a, const Shape& b, float margin, Manifold& m) {
    float s = 0, t = 0;
    float d2 = ClosestSegmentSegment(a.p0, a.p1, b.p0, b.p1, &s, &t);
    float r = a.radius + b.radius;
    if (d2 > (r + margin) * (r + margin)) return false;
    Vector3 ca = a.p0 + (a.p1 - a.p0) * s, cb = b.p0 + (b.p1 - b.p0) * t;
    float d = std::sqrt(d2);
    Vector3 axisA = a.p1 - a.p0;
    if (d > 1e-6f)
        m.normal = (cb - ca) / d;
    else
        m.normal = glm::dot(axisA, axisA) > kEps ? AnyPerpendicular(glm::normalize(axisA)) : Vector3(0, 1, 0);
    float la = glm::length(axisA), lb = glm::length(b.p1 - b.p0);
    if (la > 1e-4f && lb > 1e-4f) {
        // Nearly parallel capsules: contacts at both ends of the shared stretch.
        Vector3 ua = axisA / la, ub = (b.p1 - b.p0) / lb;
        if (glm::length(glm::cross(ua, ub)) < 0.05f) {
            float s0 = glm::dot(b.p0 - a.p0, ua), s1 = glm::dot(b.p1 - a.p0, ua);
            float lo = std::max(0.0f, std::min(s0, s1)), hi = std::min(la, std::max(s0, s1));
            if (hi - lo > 1e-3f) {
                for (float along : {lo, hi}) {
                    Vector3 pa = a.p0 + ua * along;
                    float u = 0, v = 0;
                    ClosestSegmentSegment(pa, pa, b.p0, b.p1, &u, &v);
                    RoundPoint(pa, a.radius, b.p0 + (b.p1 - b.p0) * v, b.radius, m.normal, m, margin);
                }
                if (m.count > 0) return true;
            }
        }
    }
    RoundPoint(ca, a.radius, cb, b.radius, m.normal, m, margin);
    return m.count > 0;
}

// ---- round against box --------------------------------------------------------------------------

struct PointContact {
    Vector3 normal;  // box-local, from the round shape towards the box
    Vector3 point;   // box-local, halfway between the surfaces
    float sep;
};

/// A sphere at box-local `c` against the box of half extents `h`.
PointContact SphereInBoxFrame(const Vector3& c, float r, const Vector3& h) {
    Vector3 q = glm::clamp(c, -h, h);
    Vector3 d = q - c;
    float len = glm::length(d);
    PointContact out;
    if (len > 1e-6f) {
        out.normal = d / len;
        out.sep = len - r;
        out.point = (q + (c + out.normal * r)) * 0.5f;
        return out;
    }
    // The centre is inside: leave through the nearest face.
    int axis = 0;
    float depth = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        float di = h[i] - std::fabs(c[i]);
        if (di < depth) depth = di, axis = i;
    }
    float sign = c[axis] >= 0 ? 1.0f : -1.0f;
    out.normal = Vector3(0);
    out.normal[axis] = -sign;
    out.sep = -depth - r;
    Vector3 face = c;
    face[axis] = sign * h[axis];
    out.point = (face + (c + out.normal * r)) * 0.5f;
    return out;
}

bool CollideRoundBox(const Shape& round, const Shape& box, float margin, Manifold& m) {
    auto toLocal = [&](const Vector3& p) {
        Vector3 d = p - box.center;
        return Vector3(glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2]));
    };
    auto toWorld = [&](const Vector3& v) { return box.axes[0] * v.x + box.axes[1] * v.y + box.axes[2] * v.z; };
    Vector3 a = toLocal(round.p0), d = toLocal(round.p1) - a;
    float t = 0;
    float d2 = SegmentBoxDistanceSq(a, d, box.half, &t);
    float reach = round.radius + margin;
    if (d2 > reach * reach) return false;
    PointContact main = SphereInBoxFrame(a + d * t, round.radius, box.half);
    if (main.sep > margin) return false;
    m.normal = toWorld(main.normal);
    if (round.kind == ShapeKind::Capsule) {
        // The capsule's ends, when they press along the same normal: a lying capsule rests on both.
        PointContact ends[2];
        int pressing = 0;
        for (float end : {0.0f, 1.0f}) {
            PointContact c = SphereInBoxFrame(a + d * end, round.radius, box.half);
            if (c.sep <= margin && glm::dot(c.normal, main.normal) >= 0.95f) ends[pressing++] = c;
        }
        if (pressing == 2 || (pressing == 1 && glm::length(ends[0].point - main.point) > 1e-3f))
            for (int i = 0; i < pressing; ++i) AddPoint(m, box.center + toWorld(ends[i].point), ends[i].sep);
        if (pressing == 2) return true;
    }
    AddPoint(m, box.center + toWorld(main.point), main.sep);
    return true;
}

// ---- box against box ----------------------------------------------------------------------------

enum class AxisKind { FaceA, FaceB, Edge };

struct BestAxis {
    AxisKind kind = AxisKind::FaceA;
    float sep = -std::numeric_limits<float>::infinity();
    int i = 0, j = 0;
    Vector3 axis{0, 1, 0};
};

float SeparationAlong(const Shape& a, const Shape& b, const Vector3& axis) {
    float ra = 0, rb = 0;
    for (int k = 0; k < 3; ++k) {
        ra += a.half[k] * std::fabs(glm::dot(a.axes[k], axis));
        rb += b.half[k] * std::fabs(glm::dot(b.axes[k], axis));
    }
    return std::fabs(glm::dot(b.center - a.center, axis)) - (ra + rb);
}

/// The separating-axis test over the 15 axes; false when some axis separates by more than `margin`.
bool FindBestAxis(const Shape& a, const Shape& b, float margin, BestAxis& faceA, BestAxis& faceB, BestAxis& edge) {
    for (int i = 0; i < 3; ++i) {
        float sa = SeparationAlong(a, b, a.axes[i]);
        if (sa > margin) return false;
        if (sa > faceA.sep) faceA = {AxisKind::FaceA, sa, i, 0, a.axes[i]};
        float sb = SeparationAlong(a, b, b.axes[i]);
        if (sb > margin) return false;
        if (sb > faceB.sep) faceB = {AxisKind::FaceB, sb, i, 0, b.axes[i]};
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Vector3 l = glm::cross(a.axes[i], b.axes[j]);
            float len = glm::length(l);
            if (len < 1e-3f) continue;
            l /= len;
            float s = SeparationAlong(a, b, l);
            if (s > margin) return false;
            if (s > edge.sep) edge = {AxisKind::Edge, s, i, j, l};
        }
    return true;
}

/// Clips a polygon to the half space dot(planeNormal, p) <= offset.
int ClipPolygon(const Vector3* in, int n, const Vector3& planeNormal, float offset, Vector3* out) {
    int m = 0;
    for (int k = 0; k < n; ++k) {
        const Vector3& p = in[k];
        const Vector3& q = in[(k + 1) % n];
        float dp = glm::dot(planeNormal, p) - offset, dq = glm::dot(planeNormal, q) - offset;
        if (dp <= 0) out[m++] = p;
        if ((dp < 0) != (dq < 0) && std::fabs(dp - dq) > kEps) out[m++] = p + (q - p) * (dp / (dp - dq));
    }
    return m;
}

/// Picks four well spread points: the deepest, the farthest from it, then the two that span the
/// most area on either side of the line between those.
void ReducePoints(const ManifoldPoint* pts, int n, const Vector3& normal, Manifold& m) {
    if (n <= 4) {
        for (int k = 0; k < n; ++k) AddPoint(m, pts[k].point, pts[k].separation);
        return;
    }
    int i0 = 0;
    for (int k = 1; k < n; ++k)
        if (pts[k].separation < pts[i0].separation) i0 = k;
    int i1 = i0 == 0 ? 1 : 0;
    for (int k = 0; k < n; ++k)
        if (glm::length(pts[k].point - pts[i0].point) > glm::length(pts[i1].point - pts[i0].point)) i1 = k;
    Vector3 edge = pts[i1].point - pts[i0].point;
    int i2 = -1, i3 = -1;
    float most = 0, least = 0;
    for (int k = 0; k < n; ++k) {
        float area = glm::dot(glm::cross(edge, pts[k].point - pts[i0].point), normal);
        if (area > most) most = area, i2 = k;
        if (area < least) least = area, i3 = k;
    }
    for (int k : {i0, i1, i2, i3})
        if (k >= 0) AddPoint(m, pts[k].point, pts[k].separation);
}

/// Face contact: `ref` is the box owning the face axis, `n` its face normal pointing at `inc`.
void FaceContacts(const Shape& ref, int refAxis, const Shape& inc, const Vector3& n, float margin, Manifold& m) {
    int incAxis = 0;
    float most = -1;
    for (int k = 0; k < 3; ++k) {
        float d = std::fabs(glm::dot(inc.axes[k], n));
        if (d > most) most = d, incAxis = k;
    }
    Vector3 incNormal = inc.axes[incAxis] * (glm::dot(inc.axes[incAxis], n) > 0 ? -1.0f : 1.0f);
    Vector3 fc = inc.center + incNormal * inc.half[incAxis];
    int u = (incAxis + 1) % 3, v = (incAxis + 2) % 3;
    Vector3 eu = inc.axes[u] * inc.half[u], ev = inc.axes[v] * inc.half[v];
    Vector3 poly[16] = {fc + eu + ev, fc - eu + ev, fc - eu - ev, fc + eu - ev};
    Vector3 tmp[16];
    int count = 4;
    for (int side : {(refAxis + 1) % 3, (refAxis + 2) % 3})
        for (float sign : {1.0f, -1.0f}) {
            Vector3 pn = ref.axes[side] * sign;
            count = ClipPolygon(poly, count, pn, glm::dot(pn, ref.center) + ref.half[side], tmp);
            std::copy(tmp, tmp + count, poly);
            if (count == 0) return;
        }
    Vector3 refFace = ref.center + n * ref.half[refAxis];
    ManifoldPoint kept[16];
    int k = 0;
    for (int c = 0; c < count; ++c) {
        float sep = glm::dot(poly[c] - refFace, n);
        if (sep <= margin) kept[k++] = {poly[c] - n * (sep * 0.5f), sep};
    }
    ReducePoints(kept, k, n, m);
}

void EdgeContact(const Shape& a, const Shape& b, const BestAxis& e, Manifold& m) {
    Vector3 l = e.axis;
    Vector3 pa = a.center, pb = b.center;
    for (int k = 0; k < 3; ++k) {
        if (k != e.i) pa += a.axes[k] * (a.half[k] * (glm::dot(a.axes[k], l) >= 0 ? 1.0f : -1.0f));
        if (k != e.j) pb -= b.axes[k] * (b.half[k] * (glm::dot(b.axes[k], l) >= 0 ? 1.0f : -1.0f));
    }
    Vector3 da = a.axes[e.i] * a.half[e.i], db = b.axes[e.j] * b.half[e.j];
    float s = 0, t = 0;
    ClosestSegmentSegment(pa - da, pa + da, pb - db, pb + db, &s, &t);
    Vector3 ca = pa - da + da * (2 * s), cb = pb - db + db * (2 * t);
    AddPoint(m, (ca + cb) * 0.5f, e.sep);
}

bool CollideBoxBox(const Shape& a, const Shape& b, float margin, Manifold& m) {
    BestAxis faceA, faceB, edge;
    if (!FindBestAxis(a, b, margin, faceA, faceB, edge)) return false;
    // Face axes win ties: their contacts are steadier. An edge axis must be clearly better.
    constexpr float kFaceBias = 0.005f;
    BestAxis best = faceB.sep > faceA.sep + kFaceBias ? faceB : faceA;
    if (edge.sep > best.sep + 2 * kFaceBias) best = edge;
    Vector3 d = b.center - a.center;
    Vector3 n = glm::dot(best.axis, d) >= 0 ? best.axis : -best.axis;  // from a towards b
    m.normal = n;
    if (best.kind == AxisKind::FaceA) {
        FaceContacts(a, best.i, b, n, margin, m);
    } else if (best.kind == AxisKind::FaceB) {
        FaceContacts(b, best.i, a, -n, margin, m);
    } else {
        m.normal = n;
        BestAxis oriented = best;
        oriented.axis = n;
        EdgeContact(a, b, oriented, m);
    }
    return m.count > 0;
}

}  // namespace

bool Collide(const Shape& a, const Shape& b, float margin, Manifold& out) {
    out.count = 0;
    if (a.kind > b.kind) {
        // Keep the rounder shape first; flip the normal back afterwards.
        if (!Collide(b, a, margin, out)) return false;
        out.normal = -out.normal;
        return true;
    }
    if (b.kind != ShapeKind::Box) return CollideRoundRound(a, b, margin, out);
    if (a.kind != ShapeKind::Box) return CollideRoundBox(a, b, margin, out);
    return CollideBoxBox(a, b, margin, out);
}

}  // namespace hr::phys
