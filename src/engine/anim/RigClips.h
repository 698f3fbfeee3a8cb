// Inside the rig: the joint-angle pose the procedural clips write, the helpers they share and the
// clip table. Rig.cpp turns a pose into part matrices; RigClips*.cpp hold the clips themselves.
#pragma once

#include <initializer_list>
#include <vector>

#include "core/Math.h"

namespace hr::rig::detail {

/// One limb's angles in degrees. Both sides use the same numbers for the same movement: the rig
/// mirrors the left side, so a clip never has to think about signs per side.
struct Limb {
    float swing = 0;   ///< forward (+) or back (-) about the shoulder or hip; 180 points straight up
    float spread = 0;  ///< sideways, away from the body's midline (+)
    float twist = 0;   ///< about the limb's own axis
    float bend = 0;    ///< elbow (forearm folds forward) or knee (shin folds back); 0 is straight
    float end = 0;     ///< wrist or ankle: hand or toes turn down (+)
};

/// A whole-body pose. Angles are degrees; x pitches the top forward (heads look down), y turns
/// right, z tilts the top to the left. Distances are in character units (the runner is 1.8 tall).
struct Pose {
    Vector3 offset{0, 0, 0};  ///< hips moved from their standing place (0, 0.9, 0)
    Vector3 root{0, 0, 0};    ///< whole-body turn about `pivot` (flips, tilts, pendulums)
    Vector3 pivot{0, 0, 0};   ///< the turn's centre, relative to the hips joint
    Vector3 hips{0, 0, 0};    ///< the pelvis (legs hang from it)
    Vector3 spine{0, 0, 0};   ///< the torso relative to the pelvis
    Vector3 head{0, 0, 0};    ///< the head relative to the torso
    Limb armL, armR, legL, legR;
    float lift = 0;           ///< grounded clips: height of the lowest part above the floor
};

/// A keyframe: a pose at a normalised time.
struct Key {
    float t;
    Pose pose;
};

/// A limb from its angles, in the order clips usually think of them.
inline Limb MakeLimb(float swing, float spread = 0, float bend = 0, float end = 0, float twist = 0) {
    return {swing, spread, twist, bend, end};
}

using ClipFn = Pose (*)(float t);

struct ClipDef {
    const char* name;
    ClipFn fn;
    bool loops;     ///< repeats every 1.0 of normalised time; one-shots hold their last pose
    float seconds;  ///< one playthrough at speed 1
    bool grounded;  ///< the rig drops the pose until its lowest part is `lift` above the floor
};

/// Every clip, Idle first (the fallback), in the order ClipNames() reports them.
const std::vector<ClipDef>& Clips();

// ---- pose helpers (RigPose in Rig.cpp) --------------------------------------------------------
/// The pose with `offset.y` changed so its lowest body part sits `lift` above the floor.
Pose Grounded(Pose p);
/// Grounded, then raised by `height`: a pose in the air at a known clearance.
Pose Air(Pose p, float height);
/// Left and right swapped: the same movement to the other side.
Pose Mirror(const Pose& p);
/// Straight blend of every angle and distance (w = 0 gives a, 1 gives b).
Pose Mix(const Pose& a, const Pose& b, float w);
/// A smooth (Catmull-Rom) path through keys sorted by time; held flat before the first and after the last.
Pose Track(std::initializer_list<Key> keys, float t);
/// Sets both ankles so the feet lie level, given how the legs and the body are pitched.
void FlatFeet(Pose& p);
/// Where a hand's centre is (side -1 left, +1 right) in character space.
Vector3 HandPosition(const Pose& p, int side);

// ---- shared rhythm helpers (RigClips.cpp) -----------------------------------------------------
inline constexpr float kTau = 6.28318530717958647f;
/// sin / cos of `cycles` whole turns over the clip, starting `phase` turns in.
float Wave(float t, float cycles = 1, float phase = 0);
float WaveCos(float t, float cycles = 1, float phase = 0);
float Positive(float v);
/// 0 before a, 1 after b, smoothstep between.
float Ramp(float t, float a, float b);

/// The run cycle's pose at phase t (0: left leg passing under the body, 0.25: left leg reaching).
Pose RunPose(float t);
/// Braced and free hangs at phase t; the hands grip about 2.35 above the floor, 0.3 ahead.
Pose HangBracedPose(float t);
Pose HangFreePose(float t);
/// Grounded landing crouch after a jump or a drop.
Pose LandingPose();
/// Height of the hands' grip in the hangs (the ledge top the climbs end on).
float GripHeight();

// Clip groups, one function per clip, defined in the RigClips*.cpp files.
Pose ClipIdle(float t);
Pose ClipRun(float t);
Pose ClipCrouch(float t);
Pose ClipCrawl(float t);
Pose ClipStepUp(float t);
Pose ClipJump(float t);
Pose ClipVaultSpeed(float t);
Pose ClipVaultMonkey(float t);
Pose ClipVaultSide(float t);
Pose ClipHighJump(float t);
Pose ClipSlide(float t);
Pose ClipWallRun(float t);
Pose ClipWallRunLeft(float t);
Pose ClipWallJump(float t);

Pose ClipHangBraced(float t);
Pose ClipHangFree(float t);
Pose ClipHangShimmy(float t);
Pose ClipLedgeHop(float t);
Pose ClipLedgeHopLeft(float t);
Pose ClipLedgeHopRight(float t);
Pose ClipLedgeClimb(float t);
Pose ClipClimbLadder(float t);
Pose ClipClimbWall(float t);
Pose ClipDrop(float t);
Pose ClipDropToFreeHang(float t);
Pose ClipDropFromFreeHang(float t);

Pose ClipDance1(float t);
Pose ClipDance2(float t);
Pose ClipDance3(float t);
Pose ClipDance4(float t);
Pose ClipDance5(float t);
Pose ClipDance6(float t);
Pose ClipShoot(float t);
Pose ClipCarry(float t);
Pose ClipFly(float t);
Pose ClipHover(float t);
Pose ClipWin(float t);
Pose ClipLose(float t);

}  // namespace hr::rig::detail
