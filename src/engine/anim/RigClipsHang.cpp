// Ledge and wall clips: braced and free hangs, shimmying, hops along and up the ledge, climbing
// out, ladders and walls, and the drops. Every hang keeps its hands on one grip about 2.35 above
// the floor and 0.3 ahead of the hips (the ledge the character faces); a climb out ends standing
// on that ledge, a drop ends running on the floor.
#include "anim/RigClips.h"

namespace hr::rig::detail {

// Hanging with the feet braced against the wall below the ledge.
Pose HangBracedPose(float t) {
    Pose p;
    float s = Wave(t);
    // Arms reach up and forward to the ledge; the hips hang back from the wall with the knees bent
    // and the feet set against it.
    p.offset = {0.02f * s, 0.5f, -0.1f};
    p.hips = {0, 0, 1.5f * s};
    p.spine = {4, 0, 0};
    p.head = {-15, 0, 0};
    p.armL = MakeLimb(152, 14, 6 + 2 * s, -15);
    p.armR = MakeLimb(152, 14, 6 - 2 * s, -15);
    p.legL = MakeLimb(72 + 3 * s, 12, 92, -10);
    p.legR = MakeLimb(68 - 3 * s, 12, 88, -10);
    return p;
}

float GripHeight() {
    static const float height = HandPosition(HangBracedPose(0), -1).y;
    return height;
}

namespace {
Pose FreeHangShape(float t) {
    Pose p;
    float s = Wave(t);
    p.head = {-5, 0, 0};
    p.armL = MakeLimb(172, 10, 5);
    p.armR = MakeLimb(172, 10, 5);
    p.legL = MakeLimb(10 + 6 * Wave(t, 1, -0.1f), 5, 14, 25);
    p.legR = MakeLimb(6 + 6 * Wave(t, 1, -0.12f), 5, 20, 25);
    p.root = {5 * s, 0, 1.5f * Wave(t, 1, 0.25f)};
    return p;
}

// The free hang's body placed so its hands meet the braced hang's grip, and its pendulum turns
// about that grip.
struct FreeHangFit {
    Vector3 offset;
    Vector3 pivot;
};

const FreeHangFit& FreeFit() {
    static const FreeHangFit fit = [] {
        Pose still = FreeHangShape(0);
        still.root = {0, 0, 0};
        Vector3 grip = HandPosition(HangBracedPose(0), -1);
        Vector3 hand = HandPosition(still, -1);
        FreeHangFit f;
        f.offset = Vector3{0, grip.y - hand.y, grip.z - hand.z};
        f.pivot = Vector3{0, hand.y - 0.9f, hand.z};
        return f;
    }();
    return fit;
}

Pose Braced() { return HangBracedPose(0); }
Pose Free() { return HangFreePose(0); }
Pose RunAt(float t) { return Grounded(RunPose(t)); }
}  // namespace

Pose HangFreePose(float t) {
    Pose p = FreeHangShape(t);
    p.offset = FreeFit().offset;
    p.pivot = FreeFit().pivot;
    return p;
}

Pose ClipHangBraced(float t) { return HangBracedPose(t); }
Pose ClipHangFree(float t) { return HangFreePose(t); }

// Sideways along the ledge, hand over hand, the feet shuffling on the wall.
Pose ClipHangShimmy(float t) {
    Pose p = Braced();
    float s = Wave(t);
    p.offset.x = 0.05f * s;
    p.hips.z = 5 * s;
    p.armL.spread = 14 + 14 * Positive(-s);
    p.armR.spread = 14 + 14 * Positive(s);
    p.armL.bend = 6 + 14 * Positive(s);
    p.armR.bend = 6 + 14 * Positive(-s);
    p.legL.swing = 60 + 8 * s;
    p.legR.swing = 60 - 8 * s;
    p.legL.spread = 12 + 8 * Positive(-s);
    p.legR.spread = 12 + 8 * Positive(s);
    return p;
}

// Coil against the wall, spring up, catch the ledge above (the course carries the body up).
Pose ClipLedgeHop(float t) {
    Pose coil = Braced();
    coil.offset.y += 0.15f;
    coil.hips.x = -15;
    coil.armL = MakeLimb(110, 14, 60, -15);
    coil.armR = MakeLimb(110, 14, 60, -15);
    coil.legL = MakeLimb(80, 12, 110, -10);
    coil.legR = MakeLimb(78, 12, 108, -10);
    Pose fly = Braced();
    fly.offset.y += 0.65f;
    fly.hips.x = 0;
    fly.head = {-25, 0, 0};
    fly.armL = MakeLimb(178, 20, 0);
    fly.armR = MakeLimb(178, 20, 0);
    fly.legL = MakeLimb(10, 8, 20, 30);
    fly.legR = MakeLimb(14, 8, 24, 30);
    Pose catchIt = Braced();
    catchIt.offset.y += 0.1f;
    catchIt.armL.bend = catchIt.armR.bend = 20;
    catchIt.legL = MakeLimb(40, 12, 60);
    catchIt.legR = MakeLimb(44, 12, 64);
    return Track({{0, Braced()}, {0.25f, coil}, {0.45f, fly}, {0.7f, catchIt}, {1, Braced()}}, t);
}

// A hop to the right along the ledge: lean away, spring sideways, right hand first.
Pose ClipLedgeHopRight(float t) {
    Pose coil = Braced();
    coil.offset.x = -0.05f;
    coil.root = {0, 0, 5};
    coil.pivot = FreeFit().pivot;
    coil.armL = MakeLimb(120, 14, 50, -15);
    coil.armR = MakeLimb(120, 14, 50, -15);
    coil.legL = MakeLimb(75, 12, 100, -10);
    coil.legR = MakeLimb(72, 12, 100, -10);
    Pose fly = Braced();
    fly.offset += Vector3{0.22f, 0.2f, 0};
    fly.root = {0, 0, -12};
    fly.pivot = FreeFit().pivot;
    fly.head = {-10, 20, 0};
    fly.armR = MakeLimb(160, 45, 0);
    fly.armL = MakeLimb(170, 5, 30);
    fly.legL = MakeLimb(30, 5, 40, 20);
    fly.legR = MakeLimb(34, 22, 44, 20);
    Pose catchIt = Braced();
    catchIt.offset.x = 0.1f;
    catchIt.root = {0, 0, -4};
    catchIt.pivot = FreeFit().pivot;
    catchIt.armR = MakeLimb(150, 22, 15, -15);
    catchIt.armL = MakeLimb(150, 10, 15, -15);
    return Track({{0, Braced()}, {0.25f, coil}, {0.45f, fly}, {0.72f, catchIt}, {1, Braced()}}, t);
}

Pose ClipLedgeHopLeft(float t) { return Mirror(ClipLedgeHopRight(t)); }

// Pull up, get the right knee onto the ledge, stand up on it and run on.
Pose ClipLedgeClimb(float t) {
    const float top = GripHeight();
    Pose pull = Braced();
    pull.offset.y += 0.5f;
    pull.spine = {10, 0, 0};
    pull.head = {-20, 0, 0};
    pull.armL = MakeLimb(40, 18, 135, -20);
    pull.armR = MakeLimb(40, 18, 135, -20);
    pull.legL = MakeLimb(30, 8, 60);
    pull.legR = MakeLimb(40, 8, 70);
    Pose mantle;
    mantle.offset = {0, top - 0.9f + 0.2f, 0.2f};
    mantle.hips = {45, 0, 0};
    mantle.spine = {10, 0, 0};
    mantle.head = {-30, 0, 0};
    mantle.armL = MakeLimb(25, 15, 20);
    mantle.armR = MakeLimb(25, 15, 20);
    mantle.legR = MakeLimb(110, 8, 130, 20);
    mantle.legL = MakeLimb(10, 6, 30, 20);
    Pose rise;
    rise.hips = {15, 0, 0};
    rise.spine = {8, 0, 0};
    rise.head = {-10, 0, 0};
    rise.legR = MakeLimb(45, 6, 60);
    rise.legL = MakeLimb(-10, 6, 30);
    rise.armL = MakeLimb(20, 15, 30);
    rise.armR = MakeLimb(10, 15, 30);
    FlatFeet(rise);
    rise = Air(rise, top);
    rise.offset.z = 0.35f;
    Pose run = Air(RunPose(0), top);
    run.offset.z = 0.45f;
    return Track({{0, Braced()}, {0.3f, pull}, {0.55f, mantle}, {0.8f, rise}, {1, run}}, t);
}

// Hand over hand up rungs, each hand going up with the opposite foot.
Pose ClipClimbLadder(float t) {
    Pose p = Braced();
    float s = Wave(t);
    p.offset.y += -0.2f + 0.04f * Wave(t, 2);
    p.hips = {-2, 0, 3 * s};
    p.armL = MakeLimb(140 + 25 * s, 12, 30 - 25 * s, -15);
    p.armR = MakeLimb(140 - 25 * s, 12, 30 + 25 * s, -15);
    p.legR = MakeLimb(50 + 25 * s, 10, 75 + 25 * s, -10);
    p.legL = MakeLimb(50 - 25 * s, 10, 75 - 25 * s, -10);
    return p;
}

// Free climbing: limbs wide, bigger reaches, the hips swaying under the moving hand.
Pose ClipClimbWall(float t) {
    Pose p = Braced();
    float s = Wave(t);
    p.offset.x = 0.05f * s;
    p.offset.y += -0.25f + 0.06f * Wave(t, 2);
    p.hips = {-4, 0, 6 * s};
    p.spine = {2, 0, -3 * s};
    p.head = {-15, 10 * s, 0};
    p.armL = MakeLimb(135 + 30 * s, 35, 40 - 35 * s, -15);
    p.armR = MakeLimb(135 - 30 * s, 35, 40 + 35 * s, -15);
    p.legR = MakeLimb(45 + 30 * s, 28, 80 + 30 * s, -10);
    p.legL = MakeLimb(45 - 30 * s, 28, 80 - 30 * s, -10);
    return p;
}

// Let go of a braced hang, fall to the floor, land and run.
Pose ClipDrop(float t) {
    Pose release = Braced();
    release.offset.y -= 0.15f;
    release.hips.x = 0;
    release.armL = MakeLimb(175, 14, 5);
    release.armR = MakeLimb(175, 14, 5);
    release.legL = MakeLimb(15, 8, 20, 20);
    release.legR = MakeLimb(18, 8, 24, 20);
    Pose fall;
    fall.head = {-15, 0, 0};
    fall.armL = MakeLimb(115, 40, 20);
    fall.armR = MakeLimb(120, 40, 20);
    fall.legL = MakeLimb(30, 8, 40, 10);
    fall.legR = MakeLimb(26, 8, 44, 10);
    return Track({{0, Braced()}, {0.2f, release}, {0.5f, Air(fall, 0.7f)}, {0.78f, LandingPose()}, {1, RunAt(0)}}, t);
}

// The feet come off the wall and the body swings down under the hands into a free hang.
Pose ClipDropToFreeHang(float t) {
    Pose back = Free();
    back.root = {-16, 0, 0};
    back.legL = MakeLimb(30, 6, 35, 10);
    back.legR = MakeLimb(34, 6, 40, 10);
    Pose forth = Free();
    forth.root = {9, 0, 0};
    forth.legL = MakeLimb(-5, 5, 10, 30);
    forth.legR = MakeLimb(-2, 5, 16, 30);
    return Track({{0, Braced()}, {0.35f, back}, {0.65f, forth}, {1, Free()}}, t);
}

// Let go of a free hang, fall, land and run.
Pose ClipDropFromFreeHang(float t) {
    Pose release = Free();
    release.offset.y -= 0.15f;
    release.root = {0, 0, 0};
    release.armL = MakeLimb(170, 20, 5);
    release.armR = MakeLimb(170, 20, 5);
    Pose fall;
    fall.head = {-15, 0, 0};
    fall.armL = MakeLimb(110, 45, 20);
    fall.armR = MakeLimb(115, 45, 20);
    fall.legL = MakeLimb(28, 8, 40, 10);
    fall.legR = MakeLimb(24, 8, 44, 10);
    return Track({{0, Free()}, {0.2f, release}, {0.5f, Air(fall, 0.6f)}, {0.78f, LandingPose()}, {1, RunAt(0)}}, t);
}

}  // namespace hr::rig::detail
