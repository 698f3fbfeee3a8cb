// The clip table and the ground clips: idle, run, crouch, crawl, the jumps, vaults, slide and the
// wall moves. Every clip is pure math of its normalised time: sines for the loops, keyframe tracks
// of whole poses for the one-shots. One-shots start and end in poses of the clips they come from
// and go to (mostly the run), so the animator's blends stay short and clean.
#include <cmath>

#include "anim/RigClips.h"

namespace hr::rig::detail {

const std::vector<ClipDef>& Clips() {
    static const std::vector<ClipDef> clips = {
        // name              clip                  loops  seconds grounded
        {"Idle",             ClipIdle,             true,  2.4f,  true},
        {"Run",              ClipRun,              true,  0.66f, true},
        {"Crouch",           ClipCrouch,           true,  1.0f,  true},
        {"Crawl",            ClipCrawl,            true,  1.2f,  true},
        {"HangBraced",       ClipHangBraced,       true,  2.4f,  false},
        {"HangFree",         ClipHangFree,         true,  2.4f,  false},
        {"HangShimmy",       ClipHangShimmy,       true,  1.0f,  false},
        {"StepUp",           ClipStepUp,           false, 0.6f,  false},
        {"Jump",             ClipJump,             false, 0.9f,  false},
        {"VaultSpeed",       ClipVaultSpeed,       false, 0.8f,  false},
        {"VaultMonkey",      ClipVaultMonkey,      false, 0.9f,  false},
        {"VaultSide",        ClipVaultSide,        false, 0.9f,  false},
        {"HighJump",         ClipHighJump,         false, 1.1f,  false},
        {"Slide",            ClipSlide,            false, 1.0f,  false},
        {"WallRun",          ClipWallRun,          true,  0.6f,  false},
        {"WallRunLeft",      ClipWallRunLeft,      true,  0.6f,  false},
        {"WallJump",         ClipWallJump,         false, 0.8f,  false},
        {"LedgeHop",         ClipLedgeHop,         false, 0.7f,  false},
        {"LedgeHopLeft",     ClipLedgeHopLeft,     false, 0.7f,  false},
        {"LedgeHopRight",    ClipLedgeHopRight,    false, 0.7f,  false},
        {"LedgeClimb",       ClipLedgeClimb,       false, 1.2f,  false},
        {"ClimbLadder",      ClipClimbLadder,      true,  0.9f,  false},
        {"ClimbWall",        ClipClimbWall,        true,  1.1f,  false},
        {"Drop",             ClipDrop,             false, 0.8f,  false},
        {"DropToFreeHang",   ClipDropToFreeHang,   false, 0.8f,  false},
        {"DropFromFreeHang", ClipDropFromFreeHang, false, 0.8f,  false},
        {"Dance1",           ClipDance1,           true,  1.0f,  true},
        {"Dance2",           ClipDance2,           true,  0.8f,  true},
        {"Dance3",           ClipDance3,           true,  1.6f,  true},
        {"Dance4",           ClipDance4,           true,  0.7f,  true},
        {"Dance5",           ClipDance5,           true,  0.8f,  true},
        {"Dance6",           ClipDance6,           true,  0.9f,  true},
        {"Shoot",            ClipShoot,            true,  0.5f,  true},
        {"Carry",            ClipCarry,            true,  1.2f,  true},
        {"Fly",              ClipFly,              true,  1.2f,  false},
        {"Hover",            ClipHover,            true,  1.6f,  false},
        {"Win",              ClipWin,              true,  1.0f,  true},
        {"Lose",             ClipLose,             true,  2.0f,  true},
    };
    return clips;
}

// ---- rhythm -----------------------------------------------------------------------------------
float Wave(float t, float cycles, float phase) { return std::sin(kTau * (cycles * t + phase)); }
float WaveCos(float t, float cycles, float phase) { return std::cos(kTau * (cycles * t + phase)); }
float Positive(float v) { return v > 0 ? v : 0; }

float Ramp(float t, float a, float b) {
    if (t <= a) return 0;
    if (t >= b) return 1;
    float u = (t - a) / (b - a);
    return u * u * (3 - 2 * u);
}

// ---- shared poses -----------------------------------------------------------------------------
// Phase 0 has the left leg passing under the body on its way forward; at 0.25 it reaches out
// while the right one pushes off behind (the flight), at 0.5 the left one carries the weight.
Pose RunPose(float t) {
    Pose p;
    float s = Wave(t), c = WaveCos(t);
    auto leg = [](float s, float c) {
        // The knee folds most while the leg swings through and straightens as it reaches.
        return MakeLimb(8 + 40 * s, 2, 18 + 12 * Positive(-c) + 85 * std::pow(Positive(c), 1.3f));
    };
    p.legL = leg(s, c);
    p.legR = leg(-s, -c);
    p.hips = {6, 7 * s, 0};
    p.spine = {8, -15 * s, 0};
    p.head = {-6, 8 * s, 0};
    p.armL = MakeLimb(-38 * s, 10, 80 - 15 * s, 10);
    p.armR = MakeLimb(38 * s, 10, 80 + 15 * s, 10);
    FlatFeet(p);
    // Toes push off behind and lift as the foot reaches forward.
    p.legL.end += 25 * Positive(-s) - 8 * Positive(s);
    p.legR.end += 25 * Positive(s) - 8 * Positive(-s);
    p.lift = 0.035f * Positive(-WaveCos(t, 2));
    return p;
}

Pose LandingPose() {
    Pose p;
    p.hips = {28, 0, 0};
    p.spine = {6, 0, 0};
    p.head = {-22, 0, 0};
    p.legL = MakeLimb(58, 6, 88);
    p.legR = MakeLimb(52, 6, 80);
    p.armL = MakeLimb(38, 18, 45, 10);
    p.armR = MakeLimb(30, 18, 50, 10);
    FlatFeet(p);
    return Grounded(p);
}

namespace {
Pose RunAt(float t) { return Grounded(RunPose(t)); }

// Knees bent, arms back: loading up before a jump.
Pose Coiled(float depth) {
    Pose p;
    p.hips = {0.45f * depth, 0, 0};
    p.spine = {8, 0, 0};
    p.head = {-15, 0, 0};
    p.legL = MakeLimb(depth, 5, 1.6f * depth);
    p.legR = MakeLimb(depth * 0.9f, 5, 1.5f * depth);
    p.armL = MakeLimb(-45, 12, 25, 10);
    p.armR = MakeLimb(-40, 12, 25, 10);
    FlatFeet(p);
    return Grounded(p);
}

// Legs straight, toes down, arms thrown up: the moment of take-off.
Pose TakeOff(float height, float arms) {
    Pose p;
    p.spine = {-4, 0, 0};
    p.head = {-10, 0, 0};
    p.legL = MakeLimb(-6, 4, 6, 35);
    p.legR = MakeLimb(4, 4, 14, 30);
    p.armL = MakeLimb(arms, 14, 20);
    p.armR = MakeLimb(arms - 10, 14, 20);
    return Air(p, height);
}
}  // namespace

// ---- loops ------------------------------------------------------------------------------------
Pose ClipIdle(float t) {
    Pose p;
    float b = Wave(t);
    p.hips = {0, 0, 1.2f * Wave(t, 1, 0.25f)};
    p.spine = {3 + 1.5f * b, 0, 0};
    p.head = {-3 - b, 5 * Wave(t, 1, 0.2f), 0};
    p.armL = MakeLimb(3 + 2 * b, 8, 12 + 4 * b, 8);
    p.armR = MakeLimb(2 + 2 * b, 8, 10 + 4 * b, 8);
    p.legL = MakeLimb(0, 4, 4);
    p.legR = MakeLimb(0, 4, 4);
    FlatFeet(p);
    return p;
}

Pose ClipRun(float t) { return RunPose(t); }

// Walking bent double under something low.
Pose ClipCrouch(float t) {
    Pose p;
    float s = Wave(t), c = WaveCos(t);
    p.hips = {30, 5 * s, 0};
    p.spine = {15, -8 * s, 0};
    p.head = {-35, 3 * s, 0};
    p.legL = MakeLimb(95 + 18 * s, 8, 110 - 10 * s + 20 * Positive(c));
    p.legR = MakeLimb(95 - 18 * s, 8, 110 + 10 * s + 20 * Positive(-c));
    p.armL = MakeLimb(35 - 20 * s, 14, 70, 10);
    p.armR = MakeLimb(35 + 20 * s, 14, 70, 10);
    FlatFeet(p);
    return p;
}

// On hands and knees, each hand going forward with the opposite knee.
Pose ClipCrawl(float t) {
    Pose p;
    float s = Wave(t), c = WaveCos(t);
    p.hips = {70, 4 * s, 3 * s};
    p.spine = {5, -4 * s, 0};
    p.head = {-60, 0, 0};
    p.legL = MakeLimb(70 + 12 * s, 6, 90 + 10 * Positive(c), 70);
    p.legR = MakeLimb(70 - 12 * s, 6, 90 + 10 * Positive(-c), 70);
    p.armL = MakeLimb(75 - 12 * s, 6, 5 + 25 * Positive(-c), -60);
    p.armR = MakeLimb(75 + 12 * s, 6, 5 + 25 * Positive(c), -60);
    return p;
}

// Running along a wall on the right, the body tilted away from it about the feet.
Pose ClipWallRun(float t) {
    Pose p = RunPose(t);
    p.pivot = {0, -0.9f, 0};
    p.root = {0, 0, 42};
    p.offset = {0, 0.55f, 0};
    p.head = {-6, 8 * Wave(t), -25};
    p.armL.spread = 35;
    p.armR.spread = 20;
    return p;
}

Pose ClipWallRunLeft(float t) { return Mirror(ClipWallRun(t)); }

// ---- one-shots --------------------------------------------------------------------------------
// A high knee onto a step about half a unit up, the back leg pushing, then back into the run.
Pose ClipStepUp(float t) {
    Pose reach = RunAt(0.25f);
    reach.legL = MakeLimb(82, 4, 100, -10);
    reach.legR = MakeLimb(-18, 4, 12, 30);
    reach.armL = MakeLimb(-30, 10, 60, 10);
    reach.armR = MakeLimb(50, 10, 85, 10);
    reach.spine = {18, 8, 0};
    reach = Air(reach, 0.02f);
    Pose up = reach;
    up.legL = MakeLimb(25, 4, 30, 0);
    up.legR = MakeLimb(40, 4, 95, 20);
    up.armL = MakeLimb(20, 10, 70, 10);
    up.armR = MakeLimb(-20, 10, 70, 10);
    up.spine = {12, 0, 0};
    up = Air(up, 0.25f);
    return Track({{0, RunAt(0)}, {0.3f, reach}, {0.65f, up}, {1, RunAt(0.75f)}}, t);
}

Pose ClipJump(float t) {
    Pose tuck;
    tuck.hips = {15, 0, 0};
    tuck.head = {-10, 0, 0};
    tuck.legL = MakeLimb(88, 6, 100, 20);
    tuck.legR = MakeLimb(70, 6, 90, 20);
    tuck.armL = MakeLimb(60, 22, 40);
    tuck.armR = MakeLimb(66, 22, 40);
    Pose reach = tuck;
    reach.legL = MakeLimb(42, 6, 40, 10);
    reach.legR = MakeLimb(36, 6, 45, 10);
    reach.armL = MakeLimb(80, 30, 20);
    reach.armR = MakeLimb(84, 30, 20);
    return Track({{0, RunAt(0.5f)},
                  {0.15f, Coiled(50)},
                  {0.28f, TakeOff(0.2f, 150)},
                  {0.5f, Air(tuck, 0.75f)},
                  {0.75f, Air(reach, 0.25f)},
                  {0.88f, LandingPose()},
                  {1, RunAt(0)}},
                 t);
}

// Speed vault: the left hand taps the top while the body lies over on its side, legs together.
Pose ClipVaultSpeed(float t) {
    Pose launch = RunAt(0.25f);
    launch.legL = MakeLimb(25, 4, 40, 10);
    launch.legR = MakeLimb(60, 4, 90, 10);
    launch.armL = MakeLimb(65, 15, 15);
    launch.armR = MakeLimb(40, 15, 40);
    launch = Air(launch, 0.2f);
    Pose over;
    over.root = {0, -15, 62};
    over.pivot = {0, 0.3f, 0};
    over.hips = {5, 0, 0};
    over.head = {-5, 0, -45};
    over.legL = MakeLimb(70, 0, 20, 20);
    over.legR = MakeLimb(65, 0, 30, 20);
    over.armL = MakeLimb(35, 30, 8);
    over.armR = MakeLimb(30, 75, 25);
    over = Air(over, 0.55f);
    Pose down = LandingPose();
    down.root = {0, -5, 10};
    down.legL = MakeLimb(50, 6, 60);
    down.legR = MakeLimb(15, 6, 35);
    down = Air(down, 0.1f);
    return Track({{0, RunAt(0)}, {0.2f, launch}, {0.45f, over}, {0.7f, down}, {1, RunAt(0.75f)}}, t);
}

// Monkey vault: a dive onto both hands, knees tucked through between the arms.
Pose ClipVaultMonkey(float t) {
    Pose dive;
    dive.hips = {35, 0, 0};
    dive.spine = {10, 0, 0};
    dive.head = {-30, 0, 0};
    dive.armL = MakeLimb(95, 12, 10);
    dive.armR = MakeLimb(95, 12, 10);
    dive.legL = MakeLimb(-20, 4, 20, 30);
    dive.legR = MakeLimb(30, 4, 60, 20);
    Pose planted = dive;
    planted.hips = {45, 0, 0};
    planted.head = {-40, 0, 0};
    planted.armL = MakeLimb(62, 14, 5, -30);
    planted.armR = MakeLimb(62, 14, 5, -30);
    planted.legL = MakeLimb(112, 8, 130, 20);
    planted.legR = MakeLimb(108, 8, 128, 20);
    Pose through = planted;
    through.hips = {10, 0, 0};
    through.spine = {4, 0, 0};
    through.head = {-15, 0, 0};
    through.armL = MakeLimb(-25, 20, 10);
    through.armR = MakeLimb(-25, 20, 10);
    through.legL = MakeLimb(62, 6, 45);
    through.legR = MakeLimb(58, 6, 40);
    return Track({{0, RunAt(0.25f)},
                  {0.18f, Air(dive, 0.2f)},
                  {0.4f, Air(planted, 0.6f)},
                  {0.6f, Air(through, 0.45f)},
                  {0.82f, LandingPose()},
                  {1, RunAt(0)}},
                 t);
}

// Step vault: hand on the top, the right foot steps onto it and the left leg passes over.
Pose ClipVaultSide(float t) {
    Pose plant;
    plant.root = {0, -25, 0};
    plant.hips = {10, 0, 0};
    plant.spine = {15, 10, 0};
    plant.head = {-20, 15, 0};
    plant.armL = MakeLimb(50, 25, 10);
    plant.armR = MakeLimb(30, 30, 40);
    plant.legR = MakeLimb(90, 6, 100, -10);
    plant.legL = MakeLimb(-15, 4, 15, 30);
    Pose step = plant;
    step.root = {0, -10, 0};
    step.spine = {15, 0, 0};
    step.armL = MakeLimb(25, 30, 10);
    step.armR = MakeLimb(40, 60, 30);
    step.legR = MakeLimb(30, 6, 70, 10);
    step.legL = MakeLimb(70, 10, 90);
    Pose reach = step;
    reach.root = {0, -5, 0};
    reach.legL = MakeLimb(50, 6, 20, -5);
    reach.legR = MakeLimb(-20, 6, 50, 20);
    reach.armL = MakeLimb(40, 30, 30);
    reach.armR = MakeLimb(20, 40, 40);
    return Track({{0, RunAt(0)},
                  {0.2f, Air(plant, 0.2f)},
                  {0.45f, Air(step, 0.7f)},
                  {0.7f, Air(reach, 0.25f)},
                  {1, RunAt(0.75f)}},
                 t);
}

// A big jump with a front tuck somersault.
Pose ClipHighJump(float t) {
    const Vector3 centre{0, 0.2f, 0.1f};
    Pose tuck;
    tuck.pivot = centre;
    tuck.root = {180, 0, 0};
    tuck.hips = {20, 0, 0};
    tuck.head = {30, 0, 0};
    tuck.legL = MakeLimb(120, 8, 140, 30);
    tuck.legR = MakeLimb(118, 8, 138, 30);
    tuck.armL = MakeLimb(85, 15, 80);
    tuck.armR = MakeLimb(85, 15, 80);
    Pose open = tuck;
    open.root = {320, 0, 0};
    open.head = {0, 0, 0};
    open.legL = MakeLimb(60, 6, 60, 10);
    open.legR = MakeLimb(55, 6, 55, 10);
    open.armL = MakeLimb(120, 35, 20);
    open.armR = MakeLimb(120, 35, 20);
    Pose reach = open;
    reach.root = {360, 0, 0};
    reach.legL = MakeLimb(30, 6, 30);
    reach.legR = MakeLimb(28, 6, 32);
    reach.armL = MakeLimb(90, 60, 15);
    reach.armR = MakeLimb(90, 60, 15);
    Pose land = LandingPose();
    land.pivot = centre;
    land.root = {360, 0, 0};
    Pose run = RunAt(0);
    run.pivot = centre;
    run.root = {360, 0, 0};
    Pose start = RunAt(0.5f);
    start.pivot = centre;
    Pose coil = Coiled(70);
    coil.pivot = centre;
    Pose jump = TakeOff(0.35f, 175);
    jump.pivot = centre;
    return Track({{0, start},
                  {0.15f, coil},
                  {0.28f, jump},
                  {0.47f, Air(tuck, 1.3f)},
                  {0.64f, Air(open, 0.9f)},
                  {0.8f, Air(reach, 0.3f)},
                  {0.9f, land},
                  {1, run}},
                 t);
}

// Baseball slide under a bar: lying back, the left leg out in front, the right tucked under.
Pose ClipSlide(float t) {
    Pose low;
    low.hips = {-60, 0, 0};
    low.spine = {15, 0, 0};
    low.head = {30, 0, 0};
    low.legL = MakeLimb(30, 4, 5, -10);
    low.legR = MakeLimb(25, 25, 150, 30);
    low.armL = MakeLimb(-95, 30, 10);
    low.armR = MakeLimb(70, 25, 45);
    Pose held = low;
    held.armR = MakeLimb(60, 30, 55);
    held.head = {24, 0, 0};
    Pose rise;
    rise.hips = {-5, 0, 0};
    rise.spine = {20, 0, 0};
    rise.head = {-10, 0, 0};
    rise.legL = MakeLimb(35, 6, 45);
    rise.legR = MakeLimb(50, 6, 95);
    rise.armL = MakeLimb(-20, 20, 30);
    rise.armR = MakeLimb(45, 20, 60);
    FlatFeet(rise);
    return Track({{0, RunAt(0.25f)},
                  {0.18f, Grounded(low)},
                  {0.7f, Grounded(held)},
                  {0.86f, Grounded(rise)},
                  {1, RunAt(0.75f)}},
                 t);
}

// Run up, plant a foot on the wall ahead, kick up off it and come down facing the same way.
Pose ClipWallJump(float t) {
    Pose plant;
    plant.spine = {5, 0, 0};
    plant.head = {-15, 0, 0};
    plant.legL = MakeLimb(85, 4, 75, -20);
    plant.legR = MakeLimb(-20, 4, 20, 30);
    plant.armL = MakeLimb(-30, 12, 50);
    plant.armR = MakeLimb(90, 12, 40);
    Pose kick;
    kick.hips = {-15, 0, 0};
    kick.head = {-25, 0, 0};
    kick.legL = MakeLimb(10, 6, 12, 30);
    kick.legR = MakeLimb(62, 6, 92);
    kick.armL = MakeLimb(160, 30, 10);
    kick.armR = MakeLimb(165, 30, 10);
    Pose fall = kick;
    fall.hips = {5, 0, 0};
    fall.head = {-15, 0, 0};
    fall.legL = MakeLimb(40, 6, 40);
    fall.legR = MakeLimb(36, 6, 44);
    fall.armL = MakeLimb(80, 60, 15);
    fall.armR = MakeLimb(80, 60, 15);
    return Track({{0, RunAt(0.25f)},
                  {0.2f, Air(plant, 0.35f)},
                  {0.45f, Air(kick, 1.0f)},
                  {0.72f, Air(fall, 0.35f)},
                  {0.87f, LandingPose()},
                  {1, RunAt(0)}},
                 t);
}

}  // namespace hr::rig::detail
