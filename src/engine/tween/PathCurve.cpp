// The path curve: control points P0..P(L+1) around the waypoints, then the Catmull-Rom polynomial
// of the section the fraction falls in. Nothing is cached; the curve follows the points as they are.
#include "tween/PathCurve.h"

#include <algorithm>
#include <cmath>

namespace hr {
namespace {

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
    // Section i runs through control points i..i+3, which are the waypoints i-1..i+2 except for a
    // mirrored extra point before the first and after the last one (the neighbour across the seam
    // when the path is closed).
    const std::span<const Vector3>& p = points;
    const int last = sections;
    if (i >= 1 && i + 2 <= last) return CatmullRom(p[i - 1], p[i], p[i + 1], p[i + 2], u);
    const bool closed = Equal(p.front(), p.back());
    const Vector3 before = i > 0 ? p[i - 1] : closed ? p[last - 1] : p[0] + (p[0] - p[1]);
    const Vector3 after = i + 2 <= last ? p[i + 2] : closed ? p[1] : p[last] + (p[last] - p[last - 1]);
    return CatmullRom(before, p[i], p[i + 1], after, u);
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
