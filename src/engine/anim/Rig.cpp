// The runner rig: a skeleton of joints with primitive parts hung on them, posed by the procedural
// clips of RigClips*.cpp. A clip gives joint angles; here they become part matrices in the
// character's space (feet on y = 0, facing +Z), grounded clips are dropped onto the floor, and two
// clips blend part by part (translation and rotation; sizes never change).
#include "anim/Rig.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "anim/RigClips.h"

namespace hr::rig {
namespace {

using detail::Limb;
using detail::Pose;

// ---- the skeleton -----------------------------------------------------------------------------
// Joint places in their parent's space, for a 1.8 tall runner standing with feet on the floor.
enum Joint {
    kHips, kSpine, kNeck,
    kShoulderL, kElbowL, kWristL, kShoulderR, kElbowR, kWristR,
    kLegL, kKneeL, kAnkleL, kLegR, kKneeR, kAnkleR,
    kJointCount
};

constexpr Vector3 kHipsRest{0, 0.90f, 0};
constexpr Vector3 kSpineAt{0, 0.12f, 0};
constexpr Vector3 kNeckAt{0, 0.46f, 0};
constexpr float kShoulderX = 0.24f, kShoulderY = 0.40f;
constexpr float kUpperArm = 0.28f, kLowerArm = 0.27f;
constexpr float kHipX = 0.10f;
constexpr float kUpperLeg = 0.42f, kLowerLeg = 0.40f;

/// A rigid transform: rotate, then move.
struct Frame {
    Quaternion q{1, 0, 0, 0};
    Vector3 p{0, 0, 0};
};

Frame operator*(const Frame& a, const Frame& b) { return {a.q * b.q, a.p + a.q * b.p}; }
Frame Move(const Vector3& p) { return {Identity(), p}; }
Frame Turn(const Quaternion& q) { return {q, vec3::zero}; }
Frame TurnEuler(const Vector3& degrees) { return Turn(Euler(degrees)); }
Frame Pitch(float degrees) { return Turn(AngleAxis(degrees, vec3::right)); }

// A limb hangs down its joint's -Y. Twist turns it about itself, spread swings it out to its own
// side, swing carries it forward (a forward swing is a negative turn about +X in our frame).
Frame LimbTurn(const Limb& l, float side) {
    return Turn(AngleAxis(-l.swing, vec3::right) * AngleAxis(side * l.spread, vec3::forward) *
                AngleAxis(side * l.twist, vec3::up));
}

using Joints = std::array<Frame, kJointCount>;

void SolveArm(const Frame& spine, const Limb& arm, float side, Frame* shoulder, Frame* elbow, Frame* wrist) {
    *shoulder = spine * Move({side * kShoulderX, kShoulderY, 0}) * LimbTurn(arm, side);
    *elbow = *shoulder * Move({0, -kUpperArm, 0}) * Pitch(-arm.bend);
    *wrist = *elbow * Move({0, -kLowerArm, 0}) * Pitch(-arm.end);
}

void SolveLeg(const Frame& hips, const Limb& leg, float side, Frame* hip, Frame* knee, Frame* ankle) {
    *hip = hips * Move({side * kHipX, 0, 0}) * LimbTurn(leg, side);
    *knee = *hip * Move({0, -kUpperLeg, 0}) * Pitch(leg.bend);
    *ankle = *knee * Move({0, -kLowerLeg, 0}) * Pitch(leg.end);
}

Joints Solve(const Pose& p) {
    Joints j;
    Frame body = Move(kHipsRest + p.offset) * Move(p.pivot) * TurnEuler(p.root) * Move(-p.pivot);
    j[kHips] = body * TurnEuler(p.hips);
    j[kSpine] = j[kHips] * Move(kSpineAt) * TurnEuler(p.spine);
    j[kNeck] = j[kSpine] * Move(kNeckAt) * TurnEuler(p.head);
    SolveArm(j[kSpine], p.armL, -1, &j[kShoulderL], &j[kElbowL], &j[kWristL]);
    SolveArm(j[kSpine], p.armR, +1, &j[kShoulderR], &j[kElbowR], &j[kWristR]);
    SolveLeg(j[kHips], p.legL, -1, &j[kLegL], &j[kKneeL], &j[kAnkleL]);
    SolveLeg(j[kHips], p.legR, +1, &j[kLegR], &j[kKneeR], &j[kAnkleR]);
    return j;
}

// ---- the parts --------------------------------------------------------------------------------
struct PartDef {
    const char* name;
    PartShape shape;
    Vector3 size;      // the primitive's extent, centred on the part's origin
    ColorSlot color;
    Joint joint;       // the joint it rides on
    Vector3 at;        // its centre in the joint's space
    Vector3 euler;     // its own turn on the joint
    bool core;         // part of the body every rig has (the floor test only looks at these)
};

constexpr PartShape kBox = PartShape::Box, kSphere = PartShape::Sphere, kCapsule = PartShape::Capsule,
                    kCylinder = PartShape::Cylinder;
constexpr ColorSlot kBody = ColorSlot::Body, kSkin = ColorSlot::Skin, kDark = ColorSlot::Dark,
                    kAccent = ColorSlot::Accent;

// Shirt and cap in the body colour (the runner's own), shorts dark, shoes in the accent colour.
const std::vector<PartDef> kRunnerParts = {
    {"Hips", kBox, {0.32f, 0.18f, 0.20f}, kDark, kHips, {0, 0.05f, 0}, {}, true},
    {"Torso", kBox, {0.38f, 0.46f, 0.22f}, kBody, kSpine, {0, 0.22f, 0}, {}, true},
    {"Head", kSphere, {0.30f, 0.30f, 0.30f}, kSkin, kNeck, {0, 0.16f, 0.01f}, {}, true},
    {"Cap", kSphere, {0.31f, 0.14f, 0.31f}, kBody, kNeck, {0, 0.24f, -0.01f}, {}, true},
    {"Visor", kBox, {0.20f, 0.05f, 0.06f}, kDark, kNeck, {0, 0.17f, 0.14f}, {}, true},
    {"UpperArm.L", kCapsule, {0.11f, 0.32f, 0.11f}, kBody, kShoulderL, {0, -0.13f, 0}, {}, true},
    {"LowerArm.L", kCapsule, {0.10f, 0.29f, 0.10f}, kSkin, kElbowL, {0, -0.13f, 0}, {}, true},
    {"Hand.L", kSphere, {0.11f, 0.11f, 0.11f}, kSkin, kWristL, {0, -0.04f, 0}, {}, true},
    {"UpperArm.R", kCapsule, {0.11f, 0.32f, 0.11f}, kBody, kShoulderR, {0, -0.13f, 0}, {}, true},
    {"LowerArm.R", kCapsule, {0.10f, 0.29f, 0.10f}, kSkin, kElbowR, {0, -0.13f, 0}, {}, true},
    {"Hand.R", kSphere, {0.11f, 0.11f, 0.11f}, kSkin, kWristR, {0, -0.04f, 0}, {}, true},
    {"UpperLeg.L", kCapsule, {0.15f, 0.46f, 0.15f}, kDark, kLegL, {0, -0.21f, 0}, {}, true},
    {"LowerLeg.L", kCapsule, {0.13f, 0.44f, 0.13f}, kSkin, kKneeL, {0, -0.20f, 0}, {}, true},
    {"Foot.L", kBox, {0.11f, 0.08f, 0.24f}, kAccent, kAnkleL, {0, -0.04f, 0.05f}, {}, true},
    {"UpperLeg.R", kCapsule, {0.15f, 0.46f, 0.15f}, kDark, kLegR, {0, -0.21f, 0}, {}, true},
    {"LowerLeg.R", kCapsule, {0.13f, 0.44f, 0.13f}, kSkin, kKneeR, {0, -0.20f, 0}, {}, true},
    {"Foot.R", kBox, {0.11f, 0.08f, 0.24f}, kAccent, kAnkleR, {0, -0.04f, 0.05f}, {}, true},
};

// The flyer wears a jetpack with two nozzles and short swept wings on its back.
const std::vector<PartDef> kFlyerExtras = {
    {"Jetpack", kBox, {0.28f, 0.36f, 0.16f}, kDark, kSpine, {0, 0.24f, -0.19f}, {}, false},
    {"Nozzle.L", kCylinder, {0.09f, 0.12f, 0.09f}, kAccent, kSpine, {-0.08f, 0.01f, -0.19f}, {}, false},
    {"Nozzle.R", kCylinder, {0.09f, 0.12f, 0.09f}, kAccent, kSpine, {0.08f, 0.01f, -0.19f}, {}, false},
    {"Wing.L", kBox, {0.60f, 0.03f, 0.20f}, kAccent, kSpine, {-0.42f, 0.32f, -0.20f}, {0, 10, -8}, false},
    {"Wing.R", kBox, {0.60f, 0.03f, 0.20f}, kAccent, kSpine, {0.42f, 0.32f, -0.20f}, {0, -10, 8}, false},
};

const std::vector<PartDef>& FlyerParts() {
    static const std::vector<PartDef> parts = [] {
        std::vector<PartDef> all = kRunnerParts;
        all.insert(all.end(), kFlyerExtras.begin(), kFlyerExtras.end());
        return all;
    }();
    return parts;
}

Frame PartFrame(const PartDef& d, const Joints& j) { return j[d.joint] * Move(d.at) * TurnEuler(d.euler); }

// The lowest point of a posed primitive, from its shape rather than its corners, so round parts
// touch the floor where they really do.
float LowestPoint(const PartDef& d, const Frame& f) {
    glm::mat3 r = glm::mat3_cast(f.q);
    Vector3 up{r[0][1], r[1][1], r[2][1]};  // how much of each local axis points up
    Vector3 half = d.size * 0.5f;
    switch (d.shape) {
        case PartShape::Box:
            return f.p.y - (std::abs(up.x) * half.x + std::abs(up.y) * half.y + std::abs(up.z) * half.z);
        case PartShape::Sphere:
            return f.p.y - Magnitude(Scale(up, half));
        case PartShape::Capsule: {
            float radius = std::max(half.x, half.z);
            float reach = std::max(0.0f, half.y - radius);
            return f.p.y - std::abs(up.y) * reach - radius;
        }
        case PartShape::Cylinder: {
            float radius = std::max(half.x, half.z);
            float across = std::sqrt(std::max(0.0f, up.x * up.x + up.z * up.z));
            return f.p.y - std::abs(up.y) * half.y - across * radius;
        }
    }
    return f.p.y;
}

float LowestBodyPoint(const Joints& j) {
    float lowest = INFINITY;
    for (const PartDef& d : kRunnerParts) lowest = std::min(lowest, LowestPoint(d, PartFrame(d, j)));
    return lowest;
}

glm::mat4 ToMatrix(const Frame& f) {
    glm::mat4 m = glm::mat4_cast(f.q);
    m[3] = glm::vec4(f.p, 1.0f);
    return m;
}

// ---- the clip table ---------------------------------------------------------------------------
std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const std::unordered_map<std::string, size_t>& ClipIndex() {
    static const std::unordered_map<std::string, size_t> index = [] {
        std::unordered_map<std::string, size_t> m;
        const auto& clips = detail::Clips();
        for (size_t i = 0; i < clips.size(); ++i) m.emplace(Lower(clips[i].name), i);
        return m;
    }();
    return index;
}

const detail::ClipDef* FindClip(const std::string& clip) {
    auto it = ClipIndex().find(Lower(clip));
    return it == ClipIndex().end() ? nullptr : &detail::Clips()[it->second];
}

const detail::ClipDef& ClipOrIdle(const std::string& clip) {
    const detail::ClipDef* def = FindClip(clip);
    return def ? *def : detail::Clips().front();
}

// Loops wrap into [0, 1); one-shots hold their first and last poses; nonsense times start the clip.
float ClipTime(const detail::ClipDef& def, float t) {
    if (!std::isfinite(t)) return 0;
    if (def.loops) return std::clamp(t - std::floor(t), 0.0f, 1.0f);
    return std::clamp(t, 0.0f, 1.0f);
}

const std::vector<PartDef>& PartsOf(const std::string& rigKind) {
    return Lower(rigKind) == "flyer" ? FlyerParts() : kRunnerParts;
}

void Emit(const std::vector<PartDef>& parts, const Joints& j, float drop, std::vector<PartPose>& out) {
    out.resize(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const PartDef& d = parts[i];
        Frame f = PartFrame(d, j);
        f.p.y += drop;
        PartPose& o = out[i];
        if (o.name != d.name) o.name = d.name;
        o.shape = d.shape;
        o.size = d.size;
        o.color = d.color;
        o.pose = ToMatrix(f);
    }
}

// ---- blending ---------------------------------------------------------------------------------
// Pose matrices are rigid (sizes travel separately), so a part's matrix is a rotation and a move.
Frame Decompose(const glm::mat4& m) {
    return {Normalize(glm::quat_cast(glm::mat3(m))), Vector3(m[3])};
}

}  // namespace

// ---- pose helpers the clips share -------------------------------------------------------------
namespace detail {

Pose Grounded(Pose p) {
    p.offset.y += p.lift - LowestBodyPoint(Solve(p));
    return p;
}

Pose Air(Pose p, float height) {
    p = Grounded(p);
    p.offset.y += height;
    return p;
}

Pose Mirror(const Pose& p) {
    auto flip = [](Vector3 v) { return Vector3{v.x, -v.y, -v.z}; };
    Pose m = p;
    m.offset.x = -p.offset.x;
    m.pivot.x = -p.pivot.x;
    m.root = flip(p.root);
    m.hips = flip(p.hips);
    m.spine = flip(p.spine);
    m.head = flip(p.head);
    std::swap(m.armL, m.armR);
    std::swap(m.legL, m.legR);
    return m;
}

namespace {
// The one place that lists every channel of a pose: a weighted sum of four poses.
float Sum4(float a, float b, float c, float d, const float* w) { return a * w[0] + b * w[1] + c * w[2] + d * w[3]; }

Vector3 Sum4(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const float* w) {
    return a * w[0] + b * w[1] + c * w[2] + d * w[3];
}

Limb Sum4(const Limb& a, const Limb& b, const Limb& c, const Limb& d, const float* w) {
    return {Sum4(a.swing, b.swing, c.swing, d.swing, w), Sum4(a.spread, b.spread, c.spread, d.spread, w),
            Sum4(a.twist, b.twist, c.twist, d.twist, w), Sum4(a.bend, b.bend, c.bend, d.bend, w),
            Sum4(a.end, b.end, c.end, d.end, w)};
}

Pose Sum4(const Pose& a, const Pose& b, const Pose& c, const Pose& d, const float* w) {
    Pose p;
    p.offset = Sum4(a.offset, b.offset, c.offset, d.offset, w);
    p.root = Sum4(a.root, b.root, c.root, d.root, w);
    p.pivot = Sum4(a.pivot, b.pivot, c.pivot, d.pivot, w);
    p.hips = Sum4(a.hips, b.hips, c.hips, d.hips, w);
    p.spine = Sum4(a.spine, b.spine, c.spine, d.spine, w);
    p.head = Sum4(a.head, b.head, c.head, d.head, w);
    p.armL = Sum4(a.armL, b.armL, c.armL, d.armL, w);
    p.armR = Sum4(a.armR, b.armR, c.armR, d.armR, w);
    p.legL = Sum4(a.legL, b.legL, c.legL, d.legL, w);
    p.legR = Sum4(a.legR, b.legR, c.legR, d.legR, w);
    p.lift = Sum4(a.lift, b.lift, c.lift, d.lift, w);
    return p;
}
}  // namespace

Pose Mix(const Pose& a, const Pose& b, float w) {
    const float weights[4] = {1 - w, w, 0, 0};
    return Sum4(a, b, a, b, weights);
}

Pose Track(std::initializer_list<Key> keys, float t) {
    const Key* k = keys.begin();
    size_t n = keys.size();
    if (n == 0) return Pose{};
    if (n == 1 || t <= k[0].t) return k[0].pose;
    if (t >= k[n - 1].t) return k[n - 1].pose;
    size_t i = 0;
    while (i + 2 < n && t >= k[i + 1].t) ++i;
    const Pose& p0 = k[i == 0 ? 0 : i - 1].pose;
    const Pose& p1 = k[i].pose;
    const Pose& p2 = k[i + 1].pose;
    const Pose& p3 = k[std::min(i + 2, n - 1)].pose;
    float span = k[i + 1].t - k[i].t;
    float u = span > 0 ? (t - k[i].t) / span : 1.0f;
    float u2 = u * u, u3 = u2 * u;
    // Catmull-Rom weights: passes through every key with no stop at each one.
    const float weights[4] = {0.5f * (-u3 + 2 * u2 - u), 0.5f * (3 * u3 - 5 * u2 + 2), 0.5f * (-3 * u3 + 4 * u2 + u),
                              0.5f * (u3 - u2)};
    return Sum4(p0, p1, p2, p3, weights);
}

// A foot's pitch is the sum of the pitches above it (body, hips, thigh, knee, ankle), so the ankle
// that levels it cancels the rest.
void FlatFeet(Pose& p) {
    float above = p.root.x + p.hips.x;
    p.legL.end = p.legL.swing - p.legL.bend - above;
    p.legR.end = p.legR.swing - p.legR.bend - above;
}

Vector3 HandPosition(const Pose& p, int side) {
    Joints j = Solve(p);
    return (j[side < 0 ? kWristL : kWristR] * Move({0, -0.04f, 0})).p;
}

}  // namespace detail

// ---- the public calls -------------------------------------------------------------------------
void Evaluate(const std::string& rigKind, const std::string& clip, float normalizedTime, std::vector<PartPose>& out) {
    const detail::ClipDef& def = ClipOrIdle(clip);
    Pose p = def.fn(ClipTime(def, normalizedTime));
    Joints j = Solve(p);
    float drop = def.grounded ? p.lift - LowestBodyPoint(j) : 0.0f;
    Emit(PartsOf(rigKind), j, drop, out);
}

void EvaluateBlend(const std::string& rigKind, const std::string& clipA, float timeA, const std::string& clipB,
                   float timeB, float weightB, std::vector<PartPose>& out) {
    float w = std::isfinite(weightB) ? std::clamp(weightB, 0.0f, 1.0f) : 0.0f;
    if (w <= 0) return Evaluate(rigKind, clipA, timeA, out);
    if (w >= 1) return Evaluate(rigKind, clipB, timeB, out);
    thread_local std::vector<PartPose> other;
    Evaluate(rigKind, clipA, timeA, out);
    Evaluate(rigKind, clipB, timeB, other);
    for (size_t i = 0; i < out.size() && i < other.size(); ++i) {
        Frame a = Decompose(out[i].pose), b = Decompose(other[i].pose);
        out[i].pose = ToMatrix({Slerp(a.q, b.q, w), LerpUnclamped(a.p, b.p, w)});
    }
}

bool HasClip(const std::string& clip) { return FindClip(clip) != nullptr; }

float ClipLength(const std::string& clip) { return ClipOrIdle(clip).seconds; }

bool IsLooping(const std::string& clip) { return ClipOrIdle(clip).loops; }

const std::vector<std::string>& ClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const detail::ClipDef& c : detail::Clips()) v.emplace_back(c.name);
        return v;
    }();
    return names;
}

}  // namespace hr::rig
