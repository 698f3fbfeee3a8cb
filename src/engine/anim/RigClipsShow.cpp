// Show clips: the six finish dances, shooting, carrying, flying and hovering, winning and losing.
// All loop; the standing ones are grounded, so only the upper body and the knees need thought.
#include <cmath>

#include "anim/RigClips.h"

namespace hr::rig::detail {

namespace {
Pose Stance(float spread, float knees) {
    Pose p;
    p.legL = MakeLimb(0, spread, knees);
    p.legR = MakeLimb(0, spread, knees);
    return p;
}
}  // namespace

// Disco point: the right arm sweeps from low across the body to high out to the side, the left
// hand on the hip, the hips swaying on the beat.
Pose ClipDance1(float t) {
    Pose p = Stance(6, 0);
    float u = 0.5f + 0.5f * Wave(t);
    float bounce = Positive(Wave(t, 2));
    p.hips = {0, 10 * Wave(t), 6 * Wave(t)};
    p.spine = {0, -6 * Wave(t), -4 * Wave(t)};
    p.head = {-10 * u, 15 * u - 5, 0};
    p.armR = MakeLimb(20 + 140 * u, -20 + 60 * u, 5, 0);
    p.armL = MakeLimb(15, 40, 110, 10, -30);
    p.legL.bend = p.legR.bend = 8 + 14 * bounce;
    FlatFeet(p);
    return p;
}

// Bounce and clap overhead, twice a cycle.
Pose ClipDance2(float t) {
    Pose p = Stance(8, 0);
    float c = WaveCos(t, 2);
    float down = 0.5f - 0.5f * c;
    p.legL.bend = p.legR.bend = 10 + 28 * down;
    p.hips = {10 * down, 0, 0};
    p.head = {10 * Wave(t, 2) - 10, 0, 0};
    p.armL = MakeLimb(160, 18 + 16 * c, 15);
    p.armR = MakeLimb(160, 18 + 16 * c, 15);
    FlatFeet(p);
    return p;
}

// The robot: eight snapped beats of right-angled arms and a turning head.
Pose ClipDance3(float t) {
    struct Beat { Limb l, r; float look, turn; };
    static const Beat beats[8] = {
        {MakeLimb(90, 10, 90), MakeLimb(0, 10, 0), -30, -10},
        {MakeLimb(90, 10, 90), MakeLimb(90, 10, 90), 0, 0},
        {MakeLimb(0, 90, 90), MakeLimb(90, 10, 90), 30, 10},
        {MakeLimb(0, 90, 90), MakeLimb(0, 90, 90), 0, 0},
        {MakeLimb(0, 90, 0), MakeLimb(0, 90, 90), -30, -15},
        {MakeLimb(90, 10, 0), MakeLimb(0, 90, 0), 30, 15},
        {MakeLimb(0, 10, 90), MakeLimb(90, 10, 0), 0, 0},
        {MakeLimb(0, 10, 0), MakeLimb(0, 10, 90), -30, 0},
    };
    float beat = t * 8;
    int i = static_cast<int>(beat) % 8;
    float snap = Ramp(beat - std::floor(beat), 0, 0.3f);
    const Beat& from = beats[(i + 7) % 8];
    const Beat& to = beats[i];
    Pose a = Stance(6, 10), b = a;
    a.armL = from.l; a.armR = from.r; a.head = {0, from.look, 0}; a.spine = {0, from.turn, 0};
    b.armL = to.l; b.armR = to.r; b.head = {0, to.look, 0}; b.spine = {0, to.turn, 0};
    Pose p = Mix(a, b, snap);
    FlatFeet(p);
    return p;
}

// The twist: hips one way, shoulders the other, knees low.
Pose ClipDance4(float t) {
    Pose p = Stance(8, 30);
    float s = Wave(t);
    p.legL.swing = p.legR.swing = 20;
    p.hips = {12, 25 * s, 0};
    p.spine = {0, -45 * s, 0};
    p.head = {-10, 20 * s, 0};
    p.armL = MakeLimb(40 - 20 * s, 30, 95);
    p.armR = MakeLimb(40 + 20 * s, 30, 95);
    FlatFeet(p);
    return p;
}

// The floss: straight arms swinging side to side, one in front and one behind, hips against them.
Pose ClipDance5(float t) {
    Pose p = Stance(6, 8);
    float s = Wave(t), c = WaveCos(t);
    p.offset.x = -0.04f * s;
    p.hips = {0, 0, 10 * s};
    p.spine = {0, 0, -14 * s};
    p.armL = MakeLimb(28 * c, 20 - 30 * s, 5);
    p.armR = MakeLimb(-28 * c, 20 + 30 * s, 5);
    p.legL.bend = 8 + 10 * Positive(s);
    p.legR.bend = 8 + 10 * Positive(-s);
    FlatFeet(p);
    return p;
}

// Cheering jumps with both arms pumping up.
Pose ClipDance6(float t) {
    Pose p = Stance(8, 0);
    float s = Wave(t);
    p.lift = 0.22f * std::sqrt(Positive(s));
    p.legL.bend = p.legR.bend = 8 + 45 * Positive(-s);
    p.legL.swing = p.legR.swing = 20 * Positive(-s);
    p.hips = {20 * Positive(-s), 0, 0};
    p.head = {-20 * Positive(s), 0, 0};
    p.armL = MakeLimb(100 + 75 * s, 25, 20);
    p.armR = MakeLimb(100 + 75 * s, 25, 20);
    FlatFeet(p);
    return p;
}

// Aiming straight ahead with both hands, a kick of recoil at the start of every cycle.
Pose ClipShoot(float t) {
    float recoil = (t < 0.1f ? t / 0.1f : std::exp(-(t - 0.1f) * 12)) * (1 - t);
    Pose p;
    p.legL = MakeLimb(20, 8, 15);
    p.legR = MakeLimb(-15, 8, 10);
    p.hips = {0, 15, 0};
    p.spine = {-4 * recoil, -15, 0};
    p.head = {2, 0, 0};
    p.armR = MakeLimb(88 + 12 * recoil, -8, 5 + 10 * recoil);
    p.armL = MakeLimb(84 + 12 * recoil, -20, 25 + 10 * recoil, 0, 20);
    FlatFeet(p);
    return p;
}

// Holding a box against the chest, swaying a little under its weight.
Pose ClipCarry(float t) {
    Pose p = Stance(5, 6);
    float b = Wave(t);
    p.spine = {-3 + 1.5f * b, 0, 0};
    p.hips = {0, 0, 1.5f * Wave(t, 1, 0.25f)};
    p.head = {-2 - b, 0, 0};
    p.armL = MakeLimb(45 + 2 * b, -8, 60);
    p.armR = MakeLimb(45 + 2 * b, -8, 60);
    FlatFeet(p);
    return p;
}

// The flying spread pose: body flat out ahead, arms wide like wings, legs together, toes pointed.
Pose ClipFly(float t) {
    Pose p;
    float s = Wave(t);
    p.pivot = {0, 0.35f, 0};
    p.root = {72, 0, 5 * Wave(t, 1, 0.25f)};
    p.offset = {0, 0.35f + 0.06f * s, 0};
    p.head = {-60, 0, 0};
    p.armL = MakeLimb(25, 82, 10 + 5 * s);
    p.armR = MakeLimb(25, 82, 10 + 5 * s);
    p.legL = MakeLimb(-4, 4, 8 + 10 * Positive(s), 45);
    p.legR = MakeLimb(-4, 4, 8 + 10 * Positive(-s), 45);
    return p;
}

// Hanging in the air upright, legs dangling, arms out for balance.
Pose ClipHover(float t) {
    Pose p;
    float s = Wave(t);
    p.offset = {0, 0.35f + 0.05f * s, 0};
    p.spine = {5, 0, 0};
    p.head = {-5, 0, 0};
    p.armL = MakeLimb(10, 35, 25 + 5 * s);
    p.armR = MakeLimb(10, 35, 25 + 5 * s);
    p.legL = MakeLimb(12, 5, 22 + 6 * s, 35);
    p.legR = MakeLimb(5, 5, 30 - 6 * s, 35);
    return p;
}

// Arms up in a V, fists pumping, little hops.
Pose ClipWin(float t) {
    Pose p = Stance(7, 0);
    float beat = Wave(t, 2);
    p.lift = 0.06f * Positive(beat);
    p.legL.bend = p.legR.bend = 10 + 15 * Positive(-beat);
    p.head = {-15, 0, 0};
    p.armL = MakeLimb(165, 35, 15 + 25 * Positive(beat));
    p.armR = MakeLimb(165, 35, 15 + 25 * Positive(-beat));
    FlatFeet(p);
    return p;
}

// Slumped, head down, slowly shaking it.
Pose ClipLose(float t) {
    Pose p = Stance(4, 6);
    p.hips = {5, 0, 0};
    p.spine = {22 + 2 * Wave(t), 0, 0};
    p.head = {35, 18 * Wave(t), 0};
    p.armL = MakeLimb(8, 3, 8);
    p.armR = MakeLimb(8, 3, 8);
    FlatFeet(p);
    return p;
}

}  // namespace hr::rig::detail
