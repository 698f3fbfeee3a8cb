// The path curve against values worked out by hand from the control points and the Catmull-Rom
// polynomial: open paths with mirrored ends, closed paths wrapped round, and the degenerate ones.
#include <gtest/gtest.h>

#include "tween/PathCurve.h"

namespace hr::test {
namespace {

void ExpectPoint(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(PathCurve, OpenPathPassesThroughItsPointsAndBendsBetweenThem) {
    // A tent: mirrored ends P0 = (-1, -1, 0) and P4 = (3, -1, 0).
    const std::vector<Vector3> tent = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    EXPECT_EQ(PointOnPath(tent, 0.0f), tent[0]);
    EXPECT_EQ(PointOnPath(tent, 0.5f), tent[1]);  // section 1 at u = 0
    ExpectPoint(PointOnPath(tent, 1.0f), tent[2]);
    // Section 0 at u = 0.5: y = 0.5 (-2/8 + 2/4 + 2/2) = 0.625; x stays straight.
    ExpectPoint(PointOnPath(tent, 0.25f), {0.5f, 0.625f, 0});
    ExpectPoint(PointOnPath(tent, 0.75f), {1.5f, 0.625f, 0});
}

TEST(PathCurve, FractionIsSpreadEvenlyOverSectionsWhateverTheirLengths) {
    // Three points on a line, the second section twice the first: half the fraction is the first section.
    const std::vector<Vector3> line = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    ExpectPoint(PointOnPath(line, 0.5f), {1, 0, 0});
    // Section 0 at u = 0.5 with a = -1, b = 0, c = 1, d = 3: 0.5 (1/8 - 1/4 + 2/2) = 0.4375.
    ExpectPoint(PointOnPath(line, 0.25f), {0.4375f, 0, 0});
    ExpectPoint(PointOnPath(line, 0.75f), {1.9375f, 0, 0});
}

TEST(PathCurve, TwoPointsMakeAStraightLine) {
    const std::vector<Vector3> two = {{0, 0, 0}, {2, 0, 4}};
    ExpectPoint(PointOnPath(two, 0.25f), {0.5f, 0, 1});
    EXPECT_NEAR(PathLength(two), Distance(two[0], two[1]), 1e-5f);
}

TEST(PathCurve, ClosedPathWrapsItsEndControlPoints) {
    // A unit square walked back to its start: P0 = the fourth point, P6 = the second.
    const std::vector<Vector3> square = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 0}};
    ExpectPoint(PointOnPath(square, 0.125f), {0.5f, 0, -0.125f});  // mirrored ends would give (0.5625, 0, -0.0625)
    ExpectPoint(PointOnPath(square, 0.875f), {-0.125f, 0, 0.5f});
    // The engine's vector equality decides closure, so a last point a hair off still closes the path.
    std::vector<Vector3> almost = square;
    almost.back() = {1e-6f, 0, 0};
    ExpectPoint(PointOnPath(almost, 0.125f), {0.5f, 0, -0.125f});
}

TEST(PathCurve, DegeneratePathsAndFractionsOutsideTheRange) {
    EXPECT_EQ(PointOnPath(std::vector<Vector3>{}, 0.3f), vec3::zero);
    EXPECT_EQ(PointOnPath(std::vector<Vector3>{{4, 5, 6}}, 0.3f), Vector3(4, 5, 6));
    EXPECT_EQ(PathLength(std::vector<Vector3>{{4, 5, 6}}), 0.0f);
    const std::vector<Vector3> two = {{0, 0, 0}, {2, 0, 0}};
    ExpectPoint(PointOnPath(two, -0.5f), {-1, 0, 0});  // extrapolates the first section
    ExpectPoint(PointOnPath(two, 1.5f), {3, 0, 0});    // and the last
}

TEST(PathCurve, LengthFollowsTheBend) {
    const std::vector<Vector3> tent = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    const float chords = 2 * Distance(tent[0], tent[1]);
    EXPECT_GT(PathLength(tent), chords);  // a curve through the points is longer than its chords
    EXPECT_LT(PathLength(tent), chords * 1.2f);
    EXPECT_NEAR(PathLength(tent, 200), PathLength(tent, 400), 1e-4f);
}

}  // namespace
}  // namespace hr::test
