// Vectors, quaternions and colours with the engine's conventions: a left-handed, Y-up frame
// (+X right, +Y up, +Z forward) and Euler angles in degrees applied Z, then X, then Y about world axes.
// The types are GLM's; the helpers below are the ones game code calls.
#pragma once

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace hr {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  // glm::quat(w, x, y, z)

/// An RGBA colour, components in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
}  // namespace vec3

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

// ---- scalars ----------------------------------------------------------------------------------
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);           ///< t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);    ///< clamped to [0, 1]; 0 when a == b
float Repeat(float t, float length);             ///< t wrapped into [0, length]; length only by rounding
float DeltaAngle(float current, float target);   ///< shortest signed difference in degrees, (-180, 180]
float LerpAngle(float a, float b, float t);      ///< degrees, the shortest way round; t clamped
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
float SmoothStep(float from, float to, float t);
bool Approximately(float a, float b);

// ---- vectors ----------------------------------------------------------------------------------
float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
Vector3 Normalized(const Vector3& v);  ///< zero for vectors shorter than 1e-5
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 Scale(const Vector3& a, const Vector3& b);  ///< component-wise product
/// Unsigned angle in degrees between two directions, 0..180.
float Angle(const Vector3& from, const Vector3& to);
/// Angle in degrees from `from` to `to`, signed by the turn about `axis` (positive is clockwise
/// seen from the tip of the axis looking back down it, as a yaw to the right about +Y seen from above).
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
/// Vector equality: squared distance below 1e-10.
bool Equal(const Vector3& a, const Vector3& b);
Vector2 Lerp(const Vector2& a, const Vector2& b, float t);

// ---- quaternions ------------------------------------------------------------------------------
Quaternion Identity();
/// Rotation from Euler degrees: Z, then X, then Y about world axes.
Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);
/// Euler degrees of a rotation, each angle normalised to [0, 360).
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
/// A zero forward gives the identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec3::up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  ///< t clamped
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);   ///< normalised, t clamped
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion Inverse(const Quaternion& q);
Quaternion Normalize(const Quaternion& q);
float Angle(const Quaternion& a, const Quaternion& b);  ///< degrees, 0..180
Vector3 Rotate(const Quaternion& q, const Vector3& v);  ///< q applied to v
float Dot(const Quaternion& a, const Quaternion& b);

// ---- colours ----------------------------------------------------------------------------------
Color Lerp(const Color& a, const Color& b, float t);  ///< t clamped
Color LerpUnclamped(const Color& a, const Color& b, float t);

}  // namespace hr
