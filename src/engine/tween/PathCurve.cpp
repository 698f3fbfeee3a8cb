// The path curve: control points P0..P(L+1) around the waypoints, then the Catmull-Rom polynomial
// of the section the fraction falls in. Nothing is cached; the curve follows the points as they are.
#include "tween/PathCurve.h"

#include <algorithm>
#include <cmath>

namespace hr {
namespace {

// Control point k (0..L+1) of the path: the points themselves inside, a mirrored extra point at each
// end, or the neighbour across the seam when the path is closed.
Vector3 ControlPoint(std::span<const Vector3> p, int k, bool closed) {
    const int last = static_cast<int>(p.size()) - 1;
    if (k == 0) return closed ? p[last - 1] : p[0] + (p[0] - p[1]);
    if (k == last + 2) return closed ? p[1] : p[last] + (p[last] - p[last - 1]);
    return p[k - 1];
}

inline Vector3 CatmullRom(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float u) {
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * ((-a + 3.0f * b - 3.0f * c + d) * u3 + (2.0f * a - 5.0f * b + 4.0f * c - d) * u2 +
                   (-a + c) * u + 2.0f * b);
}

}  // namespace

Vector3 PointOnPath(std::span<const Vector3> points, float t) {
    if (points.empty()) return vec3::zero;
    if (points.size() == 1) return points[0];
    const int sections = static_cast<int>(points.size()) - 1;
    const float scaled = t * static_cast<float>(sections);
    const int i = std::clamp(static_cast<int>(std::floor(scaled)), 0, sections - 1);
    const float u = scaled - static_cast<float>(i);
    // Inside, the four control points are waypoints; only the end sections need the extra ones.
    if (i >= 1 && i + 2 <= sections) return CatmullRom(points[i - 1], points[i], points[i + 1], points[i + 2], u);
    const bool closed = Equal(points.front(), points.back());
    return CatmullRom(ControlPoint(points, i, closed), ControlPoint(points, i + 1, closed),
                      ControlPoint(points, i + 2, closed), ControlPoint(points, i + 3, closed), u);
}

Vector3 PointOnPath(const std::vector<Vector3>& points, float t) {
    return PointOnPath(std::span<const Vector3>(points), t);
}

float PathLength(std::span<const Vector3> points, int samplesPerSection) {
    if (points.size() < 2) return 0;
    const int samples = std::max(1, samplesPerSection) * static_cast<int>(points.size() - 1);
    float length = 0;
    Vector3 prev = points.front();
    for (int s = 1; s <= samples; ++s) {
        Vector3 p = PointOnPath(points, static_cast<float>(s) / static_cast<float>(samples));
        length += Distance(prev, p);
        prev = p;
    }
    return length;
}

}  // namespace hr
