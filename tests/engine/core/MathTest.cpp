// Math helpers against hand-worked values in our left-handed, Y-up frame (+X right, +Z forward).
#include "core/Math.h"

#include <cmath>

#include <gtest/gtest.h>

namespace hr {
namespace {

// This is also each non-zero component of {1, 0, 1} scaled to unit length, so expected axes at 45
// degrees are written with it.
constexpr float kS = 0.70710678f;  // sin 45 = cos 45

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tol = 1e-4f) {
    // The check is per component, not on distance. The comparison is inclusive, so a tolerance of
    // 0 demands exact equality, and a NaN component fails every comparison and lands in the
    // failure branch.
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
        std::fabs(actual.z - expected.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// Two quaternions are the same rotation when they turn forward and up alike (q and -q included).
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tol = 1e-4f) {
    // Forward and up together fix the third axis, so two checks are enough. Comparing the four
    // components instead would reject q against -q.
    auto forward = Near(Rotate(a, vec3::forward), Rotate(b, vec3::forward), tol);
    // Streaming into the result appends to Near's message, so a failure names the axis as well as
    // the two vectors.
    if (!forward) return forward << " for forward";
    auto up = Near(Rotate(a, vec3::up), Rotate(b, vec3::up), tol);
    if (!up) return up << " for up";
    return ::testing::AssertionSuccess();
}

// Degrees about +Y, where a positive angle turns forward towards right: Yaw(90) takes +Z to +X.
Quaternion Yaw(float degrees) { return Euler(0, degrees, 0); }

// ---- scalars ----------------------------------------------------------------------------------

TEST(MathScalar, RepeatWrapsIntoRange) {
    struct Case {
        float t, length, expected;
    };
    // Negative input wraps upwards instead of keeping its sign as fmod would: -90 is one whole
    // length below 270, and -0.5 with length 2 gives 1.5.
    const Case cases[] = {
        {370, 360, 10}, {-90, 360, 270}, {720, 360, 0}, {0, 360, 0}, {5, 3, 2}, {-0.5f, 2, 1.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Repeat(c.t, c.length), c.expected, 1e-4f) << c.t;
    // Floats near 360 are about 3e-5 apart, so 360 - 1e-8 rounds to 360 itself. That is why the
    // upper bound below is inclusive.
    float justBelowZero = Repeat(-1e-8f, 360);
    EXPECT_GE(justBelowZero, 0.0f);
    EXPECT_LE(justBelowZero, 360.0f);
}

TEST(MathScalar, DeltaAngleIsShortestSignedDifference) {
    struct Case {
        float current, target, expected;
    };
    // Results lie above -180 and go up to 180 inclusive. From 350 to 10 the raw difference is
    // -340, which is +20 after a full turn; 190 passes the half turn and becomes -170. An exact
    // half turn counts as positive, even for a target of -180.
    const Case cases[] = {
        {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180}, {0, 190, -170},
        {720, 30, 30}, {30, 30, 0},    {0, 540, 180}, {-30, 30, 60},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DeltaAngle(c.current, c.target), c.expected, 1e-4f) << c.current << " -> " << c.target;
}

TEST(MathScalar, LerpAngleGoesTheShortWayAcrossZero) {
    // Measuring through DeltaAngle makes 0 and 360 equal. Starting at 350 and adding half of the
    // 20 degree gap gives 360, while the reverse blend on the next line gives 0.
    EXPECT_NEAR(DeltaAngle(0, LerpAngle(350, 10, 0.5f)), 0, 1e-4f);  // 360 or 0, never 180
    EXPECT_NEAR(DeltaAngle(0, LerpAngle(10, 350, 0.5f)), 0, 1e-4f);
    // The result is not wrapped into 0 to 360: the plain comparison expects -45, and 315 would
    // fail.
    EXPECT_NEAR(LerpAngle(0, 270, 0.5f), -45, 1e-4f);              // 270 is 90 to the left of 0
    EXPECT_NEAR(DeltaAngle(10, LerpAngle(350, 10, 2)), 0, 1e-4f);  // t clamped
    EXPECT_NEAR(LerpAngle(350, 10, -1), 350, 1e-4f);
}

TEST(MathScalar, LerpClampsTAndLerpUnclampedExtrapolates) {
    EXPECT_FLOAT_EQ(Lerp(2, 6, 0.25f), 3);
    EXPECT_FLOAT_EQ(Lerp(2, 6, 1.5f), 6);
    EXPECT_FLOAT_EQ(Lerp(2, 6, -1), 2);
    // Extrapolation continues the same line: 2 + 4 * 1.5 = 8, and with t = -1, 2 - 4 = -2.
    EXPECT_FLOAT_EQ(LerpUnclamped(2, 6, 1.5f), 8);
    EXPECT_FLOAT_EQ(LerpUnclamped(2, 6, -1), -2);
}

TEST(MathScalar, InverseLerpIsClampedAndZeroForEmptyRange) {
    EXPECT_FLOAT_EQ(InverseLerp(0, 10, 5), 0.5f);
    // A descending range is valid: (2.5 - 10) / (0 - 10) = 0.75.
    EXPECT_FLOAT_EQ(InverseLerp(10, 0, 2.5f), 0.75f);
    EXPECT_FLOAT_EQ(InverseLerp(0, 10, 20), 1);
    EXPECT_FLOAT_EQ(InverseLerp(0, 10, -5), 0);
    // Equal ends would divide 4 by 0, so the result is pinned to 0 even though the value lies
    // outside the range.
    EXPECT_FLOAT_EQ(InverseLerp(3, 3, 7), 0);
}

TEST(MathScalar, MoveTowardsStopsExactlyOnTarget) {
    float v = 0;
    const float upward[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    // The assignment inside the macro carries v from step to step. The fourth step would reach 1.2
    // but must stop at 1, and the fifth must stay there.
    for (float expected : upward) EXPECT_FLOAT_EQ(v = MoveTowards(v, 1, 0.3f), expected);
    EXPECT_FLOAT_EQ(MoveTowards(5, -5, 4), 1);
    EXPECT_FLOAT_EQ(MoveTowards(-4.5f, -5, 4), -5);
    EXPECT_FLOAT_EQ(MoveTowards(2, 2, 1), 2);
}

TEST(MathScalar, MoveTowardsAngleTurnsTheShortWay) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // With 20 degrees to go, a step of 30 lands on the target as it was passed, 10 and not 370. A
    // partial step is not wrapped either: heading for 270 from 0 gives -30, not 330.
    const Case cases[] = {
        {350, 10, 5, 355}, {350, 10, 30, 10}, {10, 350, 5, 5}, {0, 90, 30, 30}, {0, 270, 30, -30},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expected, 1e-4f)
            << c.current << " -> " << c.target;
}

TEST(MathScalar, SmoothStepEasesInAndOut) {
    EXPECT_FLOAT_EQ(SmoothStep(10, 20, 0), 10);
    EXPECT_FLOAT_EQ(SmoothStep(10, 20, 0.5f), 15);
    EXPECT_FLOAT_EQ(SmoothStep(10, 20, 0.25f), 11.5625f);  // 3t^2 - 2t^3 = 0.15625
    EXPECT_FLOAT_EQ(SmoothStep(10, 20, 1), 20);
    // t has to be clamped before the cubic is evaluated. At t = 3 the polynomial is 27 - 54 = -27,
    // which would give -260 instead of 20.
    EXPECT_FLOAT_EQ(SmoothStep(10, 20, 3), 20);
}

TEST(MathScalar, ApproximatelyUsesRelativeToleranceWithAFloor) {
    EXPECT_TRUE(Approximately(1, 1 + 1e-7f));
    EXPECT_FALSE(Approximately(1, 1.00001f));
    EXPECT_TRUE(Approximately(0, 1e-7f));  // floor of 8 float epsilons
    // Eight float epsilons are about 9.5e-7, so this difference falls just outside the floor.
    EXPECT_FALSE(Approximately(0, 1e-6f));
    // Away from zero the tolerance grows with the values: a gap of 0.5 is accepted at 1e6, while a
    // gap of 0.00001 is refused at 1. A gap of 2 is two parts in a million and already too much.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(1e6f, 1e6f + 2));
}

TEST(MathScalar, ClampKeepsWithinBounds) {
    EXPECT_FLOAT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(Clamp(-1, 0, 3), 0);
    EXPECT_FLOAT_EQ(Clamp(2, 0, 3), 2);
    EXPECT_FLOAT_EQ(Clamp01(1.5f), 1);
}

// ---- vectors ----------------------------------------------------------------------------------

TEST(MathVector, CrossFollowsTheBasis) {
    // Going round right, up, forward in cycle gives the next axis with a positive sign;
    // SignedAngle's expected signs below depend on this. Small whole numbers multiply exactly,
    // hence the tolerance of 0.
    EXPECT_TRUE(Near(Cross(vec3::right, vec3::up), vec3::forward, 0));
    EXPECT_TRUE(Near(Cross(vec3::up, vec3::forward), vec3::right, 0));
    EXPECT_TRUE(Near(Cross(vec3::forward, vec3::right), vec3::up, 0));
    EXPECT_TRUE(Near(Cross({1, 2, 3}, {4, 5, 6}), {-3, 6, -3}, 0));
}

TEST(MathVector, NormalizedTreatsTinyVectorsAsZero) {
    EXPECT_TRUE(Near(Normalized({3, 0, 4}), {0.6f, 0, 0.8f}, 1e-6f));
    // This line and the next bracket the cutoff: a length of 2e-5 still has a direction, a length
    // of 1e-6 gives exactly zero.
    EXPECT_TRUE(Near(Normalized({2e-5f, 0, 0}), vec3::right, 1e-6f));
    EXPECT_TRUE(Near(Normalized({1e-6f, 0, 0}), vec3::zero, 0));
    EXPECT_TRUE(Near(Normalized(vec3::zero), vec3::zero, 0));
}

TEST(MathVector, MoveTowardsStopsExactlyOnTarget) {
    const Vector3 target{3, 0, 4};
    EXPECT_TRUE(Near(MoveTowards(vec3::zero, target, 2), {1.2f, 0, 1.6f}));
    Vector3 p = vec3::zero;
    // The target is 5 away, so the steps cover 2, 2 and the last 1. The tolerance of 0 then
    // requires the target itself, with no rounding left over.
    for (int i = 0; i < 3; ++i) p = MoveTowards(p, target, 2);
    EXPECT_TRUE(Near(p, target, 0));
    EXPECT_TRUE(Near(MoveTowards(vec3::zero, target, 100), target, 0));
}

TEST(MathVector, ClampMagnitudeShortensOnlyLongVectors) {
    EXPECT_TRUE(Near(ClampMagnitude({3, 0, 4}, 2), {1.2f, 0, 1.6f}));
    // A vector within the limit has to come back unchanged, not rescaled by a factor near 1, so
    // the comparison is exact.
    EXPECT_TRUE(Near(ClampMagnitude({3, 0, 4}, 6), {3, 0, 4}, 0));
}

TEST(MathVector, ProjectOntoNormalAndPlane) {
    // The second argument need not be unit length, because its squared length is divided out: the
    // dot product is 4, 4 / 4 = 1, and one times {0, 2, 0} is the answer.
    EXPECT_TRUE(Near(Project({1, 2, 3}, {0, 2, 0}), {0, 2, 0}));
    EXPECT_TRUE(Near(Project({1, 1, 0}, {1, 0, 1}), {0.5f, 0, 0.5f}));
    EXPECT_TRUE(Near(ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));
    // A normal this short has a squared length near 1e-14 and counts as having no direction. The
    // projection is then zero and, on the next line, the plane projection returns its input
    // untouched.
    EXPECT_TRUE(Near(Project({1, 2, 3}, {1e-7f, 0, 0}), vec3::zero, 0));
    EXPECT_TRUE(Near(ProjectOnPlane({1, 2, 3}, vec3::zero), {1, 2, 3}, 0));
}

TEST(MathVector, ScaleMagnitudeAndDistance) {
    EXPECT_TRUE(Near(Scale({1, 2, 3}, {4, -5, 6}), {4, -10, 18}, 0));
    EXPECT_FLOAT_EQ(Magnitude({2, 3, 6}), 7);
    EXPECT_FLOAT_EQ(SqrMagnitude({2, 3, 6}), 49);
    EXPECT_FLOAT_EQ(Distance({1, 1, 1}, {4, 5, 1}), 5);
    EXPECT_FLOAT_EQ(Dot({1, 2, 3}, {4, -5, 6}), 12);
}

TEST(MathVector, AngleIsUnsignedDegrees) {
    struct Case {
        Vector3 from, to;
        float expected;
    };
    // A zero vector has no direction, so its angle to anything here is defined as 0 instead of
    // NaN.
    const Case cases[] = {
        {vec3::forward, vec3::right, 90},
        {vec3::forward, vec3::back, 180},
        {vec3::forward, {1, 0, 1}, 45},
        {{1, 0, 0}, {1, 0.017455065f, 0}, 1},  // tan 1 degree: small angles keep their precision
        {vec3::forward, vec3::zero, 0},
        {vec3::zero, vec3::zero, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(Angle(c.from, c.to), c.expected, 1e-3f) << c.expected;
    // Parallel vectors whose cosine rounds past 1 must give 0, not NaN.
    const Vector3 parallel[] = {{0.1f, 0.1f, 0.1f}, {0.3f, 0.7f, 0.9f}, {1e3f, 1e-3f, 7}};
    for (const Vector3& v : parallel) {
        // The tolerance is wider here because a cosine near 1 is a poor measure of small angles:
        // an error of one float epsilon in it already amounts to about 0.03 degrees.
        EXPECT_NEAR(Angle(v, v * 3.0f), 0, 0.05f);
        EXPECT_NEAR(Angle(v, -v), 180, 0.05f);
    }
}

TEST(MathVector, SignedAngleIsPositiveForTurnRightAboutUp) {
    struct Case {
        Vector3 from, to, axis;
        float expected;
    };
    // The expected sign is that of dot(cross(from, to), axis). Forward cross right is up, so that
    // turn is positive about up and negative about down. For opposite vectors the cross product
    // vanishes and gives no sign.
    const Case cases[] = {
        {vec3::forward, vec3::right, vec3::up, 90},
        {vec3::forward, vec3::left, vec3::up, -90},
        {vec3::forward, vec3::right, vec3::down, -90},
        {vec3::right, vec3::forward, vec3::up, -90},
        {vec3::forward, {1, 0, 1}, vec3::up, 45},
        {vec3::forward, vec3::back, vec3::up, 180},   // no turn sense: counts as positive
        {vec3::forward, vec3::up, vec3::right, -90},  // pitching up is negative about +X
    };
    for (const Case& c : cases) EXPECT_NEAR(SignedAngle(c.from, c.to, c.axis), c.expected, 1e-3f);
}

TEST(MathVector, EqualComparesSquaredDistanceWithTinyTolerance) {
    // Squared, the two gaps are 8.1e-11 and 1.21e-10, so these lines hold the limit between those
    // values.
    EXPECT_TRUE(Equal(vec3::zero, {9e-6f, 0, 0}));
    EXPECT_FALSE(Equal(vec3::zero, {1.1e-5f, 0, 0}));
    EXPECT_TRUE(Equal({1, 2, 3}, {1, 2, 3}));
    EXPECT_FALSE(Equal({1, 2, 3}, {1, 2, 3.001f}));
}

TEST(MathVector, LerpClampsT) {
    // Lerp is overloaded for floats, vectors, colours and quaternions, so the types are spelled
    // out to select the overload.
    EXPECT_TRUE(Near(Lerp(Vector3{0, 0, 0}, Vector3{2, 4, 8}, 0.25f), {0.5f, 1, 2}, 0));
    EXPECT_TRUE(Near(Lerp(Vector3{0, 0, 0}, Vector3{2, 4, 8}, 2), {2, 4, 8}, 0));
    EXPECT_TRUE(Near(LerpUnclamped(Vector3{0, 0, 0}, Vector3{2, 4, 8}, -0.5f), {-1, -2, -4}, 0));
    Vector2 v = Lerp(Vector2{1, 2}, Vector2{3, 6}, 1.5f);
    EXPECT_FLOAT_EQ(v.x, 3);
    EXPECT_FLOAT_EQ(v.y, 6);
    v = Lerp(Vector2{1, 2}, Vector2{3, 6}, 0.5f);
    EXPECT_FLOAT_EQ(v.x, 2);
    EXPECT_FLOAT_EQ(v.y, 4);
}

// ---- quaternions ------------------------------------------------------------------------------

TEST(MathQuaternion, EulerTurnsBasisVectors) {
    struct Case {
        Vector3 euler, v, expected;
    };
    // For {90, 90, 0} on forward, pitch comes first and gives down, which yaw leaves alone. With
    // yaw first, forward would become right, which pitch leaves alone, so swapping the order fails
    // the case.
    const Case cases[] = {
        {{0, 90, 0}, vec3::forward, vec3::right},  // yaw right
        {{0, 90, 0}, vec3::right, vec3::back},
        {{0, -90, 0}, vec3::forward, vec3::left},
        {{90, 0, 0}, vec3::forward, vec3::down},  // pitch down
        {{-90, 0, 0}, vec3::forward, vec3::up},
        {{0, 0, 90}, vec3::right, vec3::up},  // roll
        {{0, 0, 90}, vec3::up, vec3::left},
        // Z, then X, then Y about world axes: each of these differs under any other order.
        {{90, 90, 0}, vec3::forward, vec3::down},
        {{90, 90, 0}, vec3::right, vec3::back},
        {{0, 90, 90}, vec3::up, vec3::forward},
        {{90, 0, 90}, vec3::right, vec3::forward},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(Rotate(Euler(c.euler), c.v), c.expected))
            << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
}

TEST(MathQuaternion, ForwardRightAndUpOfEulerRotations) {
    struct Case {
        Vector3 euler, forward, right, up;
    };
    // In the mixed case, forward does not depend on the roll of 60, since roll is applied first
    // and about forward itself. It is {cos 30 sin 45, -sin 30, cos 30 cos 45}, or {0.61237, -0.5,
    // 0.61237}.
    const Case cases[] = {
        {{0, 0, 0}, vec3::forward, vec3::right, vec3::up},
        {{0, 90, 0}, vec3::right, vec3::back, vec3::up},
        {{0, 180, 0}, vec3::back, vec3::left, vec3::up},
        {{0, 45, 0}, {kS, 0, kS}, {kS, 0, -kS}, vec3::up},
        {{90, 0, 0}, vec3::down, vec3::right, vec3::forward},
        {{-30, 0, 0}, {0, 0.5f, 0.8660254f}, vec3::right, {0, 0.8660254f, -0.5f}},
        {{0, 0, 90}, vec3::forward, vec3::up, vec3::left},
        {{45, 90, 0}, {kS, -kS, 0}, vec3::back, {kS, kS, 0}},
        {{30, 45, 60},
         {0.61237f, -0.5f, 0.61237f},
         {0.65974f, 0.75f, -0.04737f},
         {-0.43559f, 0.43301f, 0.78915f}},
    };
    for (const Case& c : cases) {
        Quaternion q = Euler(c.euler);
        SCOPED_TRACE(::testing::Message()
                     << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        EXPECT_TRUE(Near(Rotate(q, vec3::forward), c.forward));
        EXPECT_TRUE(Near(Rotate(q, vec3::right), c.right));
        EXPECT_TRUE(Near(Rotate(q, vec3::up), c.up));
    }
}

TEST(MathQuaternion, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        Vector3 in, expected;
    };
    // Pitch comes back within 90 degrees of level, as 0 to 90 or 270 to 360, so inputs beyond that
    // return as a different triple for the same rotation. Other inputs are just wrapped: {-10,
    // 370, -20} becomes {350, 10, 340}.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{-90, 0, 0}, {270, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{0, -90, 0}, {0, 270, 0}},
        {{-10, 370, -20}, {350, 10, 340}},
        {{45, 180, 270}, {45, 180, 270}},
        {{-45, -45, -45}, {315, 315, 315}},
        {{0, 0, 360}, {0, 0, 0}},
        {{180, 0, 0}, {0, 180, 180}},  // pitch over the top reads as a half yaw and half roll
        {{0, 359.99999f, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vector3 out = EulerAngles(Euler(c.in));
        SCOPED_TRACE(::testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        EXPECT_TRUE(Near(out, c.expected, 1e-3f));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(out[i], 0.0f);
            // The range is half open here, stricter than Repeat, which may return its full length
            // for a tiny negative input.
            EXPECT_LT(out[i], 360.0f);
        }
    }
    // A quaternion that is not unit length reads the same angles.
    EXPECT_TRUE(Near(EulerAngles(Euler(30, 45, 60) * 2.0f), {30, 45, 60}, 1e-3f));
}

TEST(MathQuaternion, EulerAnglesAtGimbalLockPutsTheTurnIntoYaw) {
    // Pitch 90: yaw and roll turn about the same axis and only y - z counts; at pitch -90, y + z.
    struct Case {
        Vector3 in, expected;
    };
    // Roll is reported as 0 and yaw takes the whole turn: at pitch 90, 30 - 20 = 10 and 0 - 40
    // wraps to 320; at pitch 270, 30 + 20 = 50.
    const Case cases[] = {
        {{90, 30, 20}, {90, 10, 0}},  {{90, 0, 40}, {90, 320, 0}}, {{270, 30, 20}, {270, 50, 0}},
        {{-90, 0, 40}, {270, 40, 0}}, {{90, 0, 0}, {90, 0, 0}},
    };
    for (const Case& c : cases) {
        Vector3 out = EulerAngles(Euler(c.in));
        EXPECT_TRUE(Near(out, c.expected, 1e-2f)) << c.in.x << ", " << c.in.y << ", " << c.in.z;
        // The angles read back differ from the ones put in, so this confirms that they still
        // rebuild the same rotation.
        EXPECT_TRUE(SameRotation(Euler(out), Euler(c.in)));
    }
    // Just off the lock the decomposition still describes the same rotation.
    const Vector3 nearLock[] = {{89.9f, 30, 20}, {89.99f, 30, 20}, {-89.95f, 120, 75}};
    // The angles themselves are not compared, because this close to the lock a small rounding
    // error can move a lot of turn between yaw and roll. The rotation is the stable quantity, and
    // it gets a wider tolerance.
    for (const Vector3& e : nearLock)
        EXPECT_TRUE(SameRotation(Euler(EulerAngles(Euler(e))), Euler(e), 1e-3f));
}

TEST(MathQuaternion, LookRotationFacesForwardWithUpClosestToUp) {
    struct Case {
        Vector3 forward, up, expForward, expRight, expUp;
    };
    // The expected axes obey right = cross(up, forward), normalised, and then up = cross(forward,
    // right). For forward {1, -1, 0} this gives right = -Z and up = {kS, kS, 0}, tilted away from
    // world up to stay perpendicular.
    const Case cases[] = {
        {vec3::forward, vec3::up, vec3::forward, vec3::right, vec3::up},
        {{0, 0, 5}, vec3::up, vec3::forward, vec3::right, vec3::up},
        {vec3::right, vec3::up, vec3::right, vec3::back, vec3::up},
        {vec3::back, vec3::up, vec3::back, vec3::left, vec3::up},
        {vec3::left, vec3::up, vec3::left, vec3::forward, vec3::up},
        {{1, 0, 1}, vec3::up, {kS, 0, kS}, {kS, 0, -kS}, vec3::up},
        {{1, -1, 0}, vec3::up, {kS, -kS, 0}, vec3::back, {kS, kS, 0}},
        {vec3::forward, {0, 1, 1}, vec3::forward, vec3::right, vec3::up},      // up made perpendicular
        {vec3::forward, vec3::right, vec3::forward, vec3::down, vec3::right},  // rolled
        // Up parallel to forward says nothing about roll: the smallest turn from +Z is taken.
        {vec3::up, vec3::up, vec3::up, vec3::right, vec3::back},
        {{0, 3, 0}, vec3::zero, vec3::up, vec3::right, vec3::back},
        {vec3::down, vec3::up, vec3::down, vec3::right, vec3::forward},
        {vec3::back, vec3::forward, vec3::back, vec3::left, vec3::up},
    };
    for (const Case& c : cases) {
        Quaternion q = LookRotation(c.forward, c.up);
        SCOPED_TRACE(::testing::Message()
                     << "forward (" << c.forward.x << ", " << c.forward.y << ", " << c.forward.z << "), up ("
                     << c.up.x << ", " << c.up.y << ", " << c.up.z << ")");
        EXPECT_NEAR(Dot(q, q), 1, 1e-5f);
        EXPECT_TRUE(Near(Rotate(q, vec3::forward), c.expForward));
        EXPECT_TRUE(Near(Rotate(q, vec3::right), c.expRight));
        EXPECT_TRUE(Near(Rotate(q, vec3::up), c.expUp));
    }
    // Positive pitch turns forward down, so looking straight up is -90, read back as 270. Yaw and
    // roll stay 0 because the smallest turn from +Z is used.
    EXPECT_TRUE(Near(EulerAngles(LookRotation(vec3::up)), {270, 0, 0}, 1e-3f));
    EXPECT_TRUE(Near(EulerAngles(LookRotation(vec3::right)), {0, 90, 0}, 1e-3f));
    // A zero forward gives no direction to face, and the result must be exactly the identity.
    EXPECT_TRUE(SameRotation(LookRotation(vec3::zero), Identity(), 0));
}

TEST(MathQuaternion, FromToRotationTakesFromOntoTo) {
    struct Case {
        Vector3 from, to;
    };
    const Case cases[] = {
        {vec3::forward, vec3::right},
        {{1, 2, 3}, {-2, 0, 5}},
        {{0, 0, 3}, vec3::forward},
        {vec3::up, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        Quaternion q = FromToRotation(c.from, c.to);
        // A rotation keeps length, and from and to may differ in length, so both are normalised
        // and just their directions are compared.
        EXPECT_TRUE(Near(Rotate(q, Normalized(c.from)), Normalized(c.to)));
        // A rotation with an extra twist about the target direction would pass the line above, but
        // it would turn through more than the angle between the vectors.
        EXPECT_NEAR(Angle(Identity(), q), Angle(c.from, c.to), 0.2f);  // the smallest such turn
    }
    // Opposite directions: a half turn about world up when it can, about world right otherwise.
    Quaternion turn = FromToRotation(vec3::forward, vec3::back);
    EXPECT_TRUE(Near(Rotate(turn, vec3::forward), vec3::back));
    // Many half turns take forward to back. Up staying in place is what pins the axis to world up.
    EXPECT_TRUE(Near(Rotate(turn, vec3::up), vec3::up));
    Quaternion flip = FromToRotation(vec3::up, {0, -2, 0});
    EXPECT_TRUE(Near(Rotate(flip, vec3::up), vec3::down));
    // Up cannot be flipped by turning about itself, so the fallback axis is right, and right must
    // therefore stay fixed.
    EXPECT_TRUE(Near(Rotate(flip, vec3::right), vec3::right));
    EXPECT_TRUE(SameRotation(FromToRotation(vec3::zero, vec3::up), Identity(), 0));
}

TEST(MathQuaternion, SlerpFollowsTheShortArcAtConstantSpeed) {
    EXPECT_TRUE(SameRotation(Slerp(Identity(), Yaw(90), 0.5f), Yaw(45)));
    // Without flipping the sign of one end, the blend would take the 270 degree way round and stop
    // at yaw -135.
    EXPECT_TRUE(SameRotation(Slerp(Identity(), -Yaw(90), 0.5f), Yaw(45)));  // same rotation, other sign
    EXPECT_TRUE(SameRotation(Slerp(Yaw(10), Yaw(350), 0.5f), Identity()));
    EXPECT_TRUE(SameRotation(Slerp(Identity(), Yaw(120), 0.25f), Yaw(30)));  // a normalised lerp gives ~27.8
    EXPECT_TRUE(SameRotation(Slerp(Identity(), Euler(90, 0, 0), 0.5f), Euler(45, 0, 0)));
    // Clamping t to 1 stops at 80; without it the result would be 20 + 60 * 1.5 = 110.
    EXPECT_TRUE(SameRotation(Slerp(Yaw(20), Yaw(80), 1.5f), Yaw(80)));
    EXPECT_TRUE(SameRotation(Slerp(Yaw(20), Yaw(80), -1), Yaw(20)));
    EXPECT_TRUE(SameRotation(SlerpUnclamped(Identity(), Yaw(90), 2), Yaw(180)));
    EXPECT_TRUE(SameRotation(SlerpUnclamped(Identity(), Yaw(90), -1), Yaw(-90)));
    // Nearly identical rotations blend without dividing by a vanishing sine.
    Quaternion close = Slerp(Yaw(10), Yaw(10.01f), 0.5f);
    EXPECT_NEAR(Dot(close, close), 1, 1e-5f);
    EXPECT_TRUE(SameRotation(close, Yaw(10.005f)));
    // Equal ends make the sine exactly zero, the extreme case of the blend above.
    EXPECT_TRUE(SameRotation(Slerp(Yaw(10), Yaw(10), 0.5f), Yaw(10), 1e-6f));
}

TEST(MathQuaternion, LerpIsNormalisedAlongTheShortArc) {
    Quaternion half = Lerp(Identity(), Yaw(90), 0.5f);
    // The plain average of these two quaternions has length cos 22.5, about 0.92, so this fails if
    // the final normalisation is dropped.
    EXPECT_NEAR(Dot(half, half), 1, 1e-5f);
    // Halfway is where a normalised lerp and a slerp agree by symmetry. At other fractions they
    // differ, as the 27.8 against 30 in the slerp test shows.
    EXPECT_TRUE(SameRotation(half, Yaw(45)));
    EXPECT_TRUE(SameRotation(Lerp(Identity(), -Yaw(90), 0.5f), Yaw(45)));
    EXPECT_TRUE(SameRotation(Lerp(Identity(), Yaw(90), 3), Yaw(90)));
    EXPECT_TRUE(SameRotation(Lerp(Identity(), Yaw(90), -3), Identity()));
}

TEST(MathQuaternion, RotateTowardsTurnsAtMostMaxDegrees) {
    struct Case {
        float fromYaw, toYaw, maxDegrees, expectedYaw;
    };
    // The limit is a cap, not an amount: 120 allowed over a gap of 90 ends at 90, and 0 allowed
    // stays put. From 350 to 20 the short way crosses zero, so 10 degrees lead to 0.
    const Case cases[] = {
        {0, 90, 30, 30}, {0, 90, 120, 90}, {0, 90, 0, 0}, {350, 20, 10, 0}, {40, 40, 5, 40}, {90, 0, 60, 30},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(
            SameRotation(RotateTowards(Yaw(c.fromYaw), Yaw(c.toYaw), c.maxDegrees), Yaw(c.expectedYaw)))
            << c.fromYaw << " -> " << c.toYaw << " by " << c.maxDegrees;
    // Stepping repeatedly lands on the target and stays there.
    Quaternion q = Identity();
    // The whole turn is about 58 degrees, so the third step arrives and the last two check that it
    // does not overshoot.
    for (int i = 0; i < 5; ++i) q = RotateTowards(q, Euler(0, 50, 30), 20);
    EXPECT_TRUE(SameRotation(q, Euler(0, 50, 30)));
}

TEST(MathQuaternion, AngleBetweenRotations) {
    struct Case {
        Quaternion a, b;
        float expected;
    };
    // A negated quaternion must read as 0, not as a full turn of 360. In the last case the true
    // angle of 0.05 exceeds the tolerance of 0.02, so nearly equal rotations are required to
    // report an angle of about 0.
    const Case cases[] = {
        {Identity(), Yaw(90), 90},         {Yaw(10), Yaw(350), 20}, {Identity(), Yaw(180), 180},
        {Identity(), Euler(90, 0, 0), 90}, {Yaw(30), -Yaw(30), 0},  {Yaw(30), Yaw(30.05f), 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(Angle(c.a, c.b), c.expected, 0.02f) << c.expected;
}

TEST(MathQuaternion, AngleAxisInverseAndNormalize) {
    // The axis has length 2 and must be normalised first, or the result would not be a plain
    // quarter turn.
    EXPECT_TRUE(Near(Rotate(AngleAxis(90, {0, 2, 0}), vec3::forward), vec3::right));
    EXPECT_TRUE(Near(Rotate(AngleAxis(-90, vec3::right), vec3::forward), vec3::up));
    EXPECT_TRUE(SameRotation(AngleAxis(45, vec3::zero), Identity(), 0));
    Quaternion q = Euler(30, 45, 60);
    EXPECT_TRUE(SameRotation(Inverse(q) * q, Identity()));
    EXPECT_TRUE(Near(Rotate(Inverse(Yaw(90)), vec3::right), vec3::forward));
    EXPECT_TRUE(SameRotation(Normalize(q * 3.0f), q));
    // SameRotation accepts -q, where this dot product would be -1, so this line also checks that
    // normalising keeps the sign.
    EXPECT_NEAR(Dot(Normalize(q * 3.0f), q), 1, 1e-5f);
    // A zero quaternion cannot be scaled to unit length, so the identity stands in for it.
    EXPECT_TRUE(SameRotation(Normalize(Quaternion(0, 0, 0, 0)), Identity(), 0));
}

// The race controller decides which way the track bends with s = dot(cross(F, D), U): F and U the
// racer's forward and up, D the direction to a look-ahead point A. s > 0.05 is a right turn.
TEST(MathQuaternion, TurnSensePicksRightWhenLookAheadIsToTheRacersRight) {
    // The values matter: the last check multiplies them by 3 to get the expected signed offset.
    enum Sense { Left = -1, Straight = 0, Right = 1 };
    struct Case {
        float yaw;
        Vector3 position, lookAhead;
        Sense expected;
    };
    const Case cases[] = {
        // Facing +Z at the origin: right is +X.
        {0, {0, 0, 0}, {3, 0, 10}, Right},
        {0, {0, 0, 0}, {-3, 0, 10}, Left},
        {0, {0, 0, 0}, {0, 0, 10}, Straight},
        // Facing +X from (5, 0, 5): right is -Z.
        {90, {5, 0, 5}, {15, 0, 2}, Right},
        {90, {5, 0, 5}, {15, 0, 8}, Left},
        {90, {5, 0, 5}, {15, 0, 5}, Straight},
    };
    for (const Case& c : cases) {
        Quaternion rotation = Euler(0, c.yaw, 0);
        Vector3 f = Rotate(rotation, vec3::forward), u = Rotate(rotation, vec3::up);
        // D is not normalised, so s is a sideways distance in world units. Facing +X from (5, 0,
        // 5) with A at (15, 0, 2), D is (10, 0, -3), the cross product is (0, 3, 0) and s = 3, a
        // right turn.
        float s = Dot(Cross(f, c.lookAhead - c.position), u);
        Sense sense = s > 0.05f ? Right : (s < -0.05f ? Left : Straight);
        EXPECT_EQ(sense, c.expected) << "yaw " << c.yaw << ", s = " << s;
        EXPECT_NEAR(s, 3.0f * static_cast<int>(c.expected), 1e-4f);  // A is 3 units off the line at 10 ahead
    }
}

// ---- colours ----------------------------------------------------------------------------------

TEST(MathColor, LerpBlendsEachChannel) {
    const Color a{0, 0.5f, 1, 0}, b{1, 1, 0, 1};
    Color half = Lerp(a, b, 0.5f);
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.g, 0.75f);
    EXPECT_FLOAT_EQ(half.b, 0.5f);
    EXPECT_FLOAT_EQ(half.a, 0.5f);
    // Clamped ends must return the end colour exactly, since these compare with == and no
    // tolerance.
    EXPECT_EQ(Lerp(a, b, 4), b);
    EXPECT_EQ(Lerp(a, b, -1), a);
    // Channels are not limited to 0 to 1 when extrapolating: blue runs from 1 through 0 to -1, and
    // alpha is treated like the others.
    Color over = LerpUnclamped(a, b, 2);
    EXPECT_FLOAT_EQ(over.r, 2);
    EXPECT_FLOAT_EQ(over.g, 1.5f);
    EXPECT_FLOAT_EQ(over.b, -1);
    EXPECT_FLOAT_EQ(over.a, 2);
}

}  // namespace
}  // namespace hr
