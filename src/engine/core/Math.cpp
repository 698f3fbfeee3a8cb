// The math helpers game code calls: scalar easing and angle wrapping, vector and quaternion
// operations in our left-handed, Y-up frame, and colour blending.
#include "core/Math.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace hr {
namespace {

constexpr double kRad2DegD = 180.0 / std::numbers::pi;
constexpr float kMinNormalizeLength = 1e-5f;
// Above this |dot| two unit quaternions count as the same rotation (less than 0.17 degrees apart).
constexpr float kQuatSameRotation = 1.0f - 1e-6f;

float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }

// The quaternion with the smaller angle to `ref` among `q` and `-q`: both are the same rotation,
// but interpolating towards the far one would take the long way round.
Quaternion NearSide(const Quaternion& ref, const Quaternion& q) { return glm::dot(ref, q) < 0 ? -q : q; }

// A unit axis perpendicular to `dir` (unit), preferring world up so that a half turn of a level
// direction is a yaw; a vertical direction turns about world right.
Vector3 PerpendicularAxis(const Vector3& dir) {
    Vector3 axis = vec3::up - dir * Dot(vec3::up, dir);
    if (SqrMagnitude(axis) < 1e-6f) axis = vec3::right - dir * Dot(vec3::right, dir);
    return glm::normalize(axis);
}

// Wraps degrees from atan2 into [0, 360). Values that round to 360 become 0, so a rotation
// built from zeros reads back as zeros and not as 359.99999.
float WrapDegrees(double radians) {
    float deg = static_cast<float>(radians * kRad2DegD);
    if (deg < 0) deg += 360.0f;
    if (deg >= 360.0f - 1e-4f) deg = 0;
    return deg;
}

}  // namespace

// ---- scalars ----------------------------------------------------------------------------------
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

// Clamped because rounding can put t - floor(t / length) * length a hair outside the range.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Heads for the target the short way round; when within reach it returns the target as given,
// so callers comparing against it see an exact match.
float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return to * t + from * (1.0f - t);
}

bool Approximately(float a, float b) {
    float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * FLT_EPSILON);
    return std::fabs(b - a) < tolerance;
}

// ---- vectors ----------------------------------------------------------------------------------
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Magnitude(const Vector3& v) { return std::sqrt(SqrMagnitude(v)); }
float SqrMagnitude(const Vector3& v) { return Dot(v, v); }
float Distance(const Vector3& a, const Vector3& b) { return Magnitude(b - a); }

Vector3 Normalized(const Vector3& v) {
    float length = Magnitude(v);
    return length < kMinNormalizeLength ? vec3::zero : v / length;
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 delta = target - current;
    float sqrDistance = SqrMagnitude(delta);
    if (sqrDistance == 0 || (maxDistance >= 0 && sqrDistance <= maxDistance * maxDistance)) return target;
    return current + delta * (maxDistance / std::sqrt(sqrDistance));
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    if (SqrMagnitude(v) <= maxLength * maxLength) return v;
    return Normalized(v) * maxLength;
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float sqrLength = SqrMagnitude(onNormal);
    if (sqrLength < kMinNormalizeLength * kMinNormalizeLength) return vec3::zero;
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }
Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }

// In double so that the cosine of a small angle keeps enough digits; clamped because rounding can
// push it past +-1 for (anti)parallel vectors.
float Angle(const Vector3& from, const Vector3& to) {
    double lengths = std::sqrt(double(SqrMagnitude(from)) * double(SqrMagnitude(to)));
    if (lengths < 1e-15) return 0;
    double dot = double(from.x) * to.x + double(from.y) * to.y + double(from.z) * to.z;
    double cosine = std::clamp(dot / lengths, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine) * kRad2DegD);
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Sign(Dot(axis, Cross(from, to)));
}

bool Equal(const Vector3& a, const Vector3& b) { return SqrMagnitude(a - b) < 1e-10f; }

Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * Clamp01(t); }

// ---- quaternions ------------------------------------------------------------------------------
Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

Quaternion Euler(float x, float y, float z) {
    Quaternion yaw = AngleAxis(y, vec3::up);
    Quaternion pitch = AngleAxis(x, vec3::right);
    Quaternion roll = AngleAxis(z, vec3::forward);
    return yaw * pitch * roll;
}

Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

// Reads the angles off the rotation matrix R = Ry * Rx * Rz, whose entries are
//   m12 = -sin x,  m02 = sin y cos x,  m22 = cos y cos x,  m10 = cos x sin z,  m11 = cos x cos z.
// At pitch +-90 (cos x = 0) yaw and roll turn about the same axis and only their difference
// (pitch 90) or sum (pitch -90) is defined; we put all of it into y and leave z at 0.
Vector3 EulerAngles(const Quaternion& q) {
    double n = std::sqrt(double(glm::dot(q, q)));
    if (n == 0) return vec3::zero;
    double w = q.w / n, x = q.x / n, y = q.y / n, z = q.z / n;
    double m00 = 1 - 2 * (y * y + z * z), m01 = 2 * (x * y - w * z), m02 = 2 * (x * z + w * y);
    double m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z), m12 = 2 * (y * z - w * x);
    double m22 = 1 - 2 * (x * x + y * y);
    double sinPitch = -m12;
    if (std::fabs(sinPitch) > 1 - 1e-6) {
        double pitch = sinPitch > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
        double yaw = sinPitch > 0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
        return {WrapDegrees(pitch), WrapDegrees(yaw), 0};
    }
    double pitch = std::atan2(sinPitch, std::sqrt(m10 * m10 + m11 * m11));
    return {WrapDegrees(pitch), WrapDegrees(std::atan2(m02, m22)), WrapDegrees(std::atan2(m10, m11))};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 unit = Normalized(axis);
    if (unit == vec3::zero) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, unit);
}

// Builds the basis x = up x z, y = z x x around the forward z. When up is parallel to forward (or
// zero) it says nothing about the roll, so we take the smallest turn from +Z onto forward instead.
Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = Normalized(forward);
    if (z == vec3::zero) return Identity();
    Vector3 x = Cross(up, z);
    // |x| = |up| sin(angle between them); below 1e-4 of |up| its direction is mostly rounding noise.
    if (SqrMagnitude(x) <= 1e-8f * SqrMagnitude(up)) return FromToRotation(vec3::forward, z);
    x = glm::normalize(x);
    Vector3 y = Cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// The half-way trick: (1 + cos a, from x to) normalised is the rotation by a about from x to.
// Opposite directions have no unique axis; we half-turn about one perpendicular to `from`.
Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Normalized(from), b = Normalized(to);
    if (a == vec3::zero || b == vec3::zero) return Identity();
    float cosine = Dot(a, b);
    if (cosine < -1.0f + 1e-6f) {
        Vector3 axis = PerpendicularAxis(a);
        return Quaternion(0, axis.x, axis.y, axis.z);
    }
    Vector3 c = Cross(a, b);
    return glm::normalize(Quaternion(1.0f + cosine, c.x, c.y, c.z));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion target = NearSide(a, b);
    float cosine = glm::dot(a, target);
    // Nearly the same rotation: sin(theta) is too small to divide by, and a straight blend is exact
    // to float precision there.
    if (cosine > kQuatSameRotation) return Normalize(a * (1.0f - t) + target * t);
    float theta = std::acos(cosine);
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Normalize(a * wa + target * wb);
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    return Normalize(a * (1.0f - t) + NearSide(a, b) * t);
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

Quaternion Normalize(const Quaternion& q) {
    float length = std::sqrt(glm::dot(q, q));
    if (length < 1e-6f) return Identity();
    return q / length;
}

float Angle(const Quaternion& a, const Quaternion& b) {
    float dot = std::fabs(glm::dot(a, b));
    if (dot > kQuatSameRotation) return 0;
    return std::acos(std::min(dot, 1.0f)) * 2.0f * kRad2Deg;
}

Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }
float Dot(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b); }

// ---- colours ----------------------------------------------------------------------------------
Color Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {LerpUnclamped(a.r, b.r, t), LerpUnclamped(a.g, b.g, t), LerpUnclamped(a.b, b.b, t),
            LerpUnclamped(a.a, b.a, t)};
}

}  // namespace hr
