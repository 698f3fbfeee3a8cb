// The one path curve of the game: a uniform Catmull-Rom spline through a list of points, with the
// end control points mirrored (or wrapped round when the path closes on itself) and the fraction
// spread evenly over the sections whatever their lengths. Path tweens, the race and the race camera
// all call it, so every path bends the same way.
#pragma once

#include <span>
#include <vector>

#include "core/Math.h"

namespace hr {

/// The point at fraction t of the path through `points`. With L >= 2 points there are L - 1
/// sections; section i = min(floor(t (L - 1)), L - 2) is evaluated at u = t (L - 1) - i, so t = 0
/// gives the first point and t = 1 the last. The path is closed when its first and last points are
/// equal (hr::Equal). No points give zero, one point gives itself; t below 0 extrapolates the first
/// section and t above 1 the last.
Vector3 PointOnPath(std::span<const Vector3> points, float t);
Vector3 PointOnPath(const std::vector<Vector3>& points, float t);

/// Length of the curve, summed over `samplesPerSection` straight pieces per section.
float PathLength(std::span<const Vector3> points, int samplesPerSection = 20);

}  // namespace hr
