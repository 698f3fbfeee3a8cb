// The runner rig's procedural clips: every clip poses cleanly, standing clips keep their feet on
// the floor, loops join up, blends start and end on their clips, and names resolve as content
// expects (ignoring case, unknown ones falling back to Idle).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "anim/Rig.h"

namespace hr::rig {
namespace {

// Returns a fresh list per call, so two poses can be held side by side and compared.
std::vector<PartPose> Pose(const std::string& clip, float t, const std::string& rig = "Runner") {
    std::vector<PartPose> out;
    Evaluate(rig, clip, t, out);
    return out;
}

// Returns a reference into the list, so the list must outlive it. A temporary Pose(...) works only
// while the result is used up within the same expression. A missing part throws, which fails the
// test with the part's name.
const PartPose& Part(const std::vector<PartPose>& parts, const std::string& name) {
    auto it = std::find_if(parts.begin(), parts.end(), [&](const PartPose& p) { return p.name == name; });
    if (it == parts.end()) throw std::runtime_error("no part " + name);
    return *it;
}

// The fourth column of a pose is its translation. Returning a copy makes it fine to keep the
// result after the list has gone.
Vector3 Centre(const PartPose& p) { return Vector3(p.pose[3]); }

// The lowest corner of a box part (the feet are boxes).
float LowestCorner(const PartPose& p) {
    // Starts above any height, so the first corner replaces it.
    float lowest = INFINITY;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the side on x, y and z: i = 5 is +x, -y, +z. The pose
        // carries no scale, so the size has to be applied here before the corner is moved.
        glm::vec4 corner((i & 1 ? 0.5f : -0.5f) * p.size.x, (i & 2 ? 0.5f : -0.5f) * p.size.y,
                         (i & 4 ? 0.5f : -0.5f) * p.size.z, 1.0f);
        lowest = std::min(lowest, (p.pose * corner).y);
    }
    return lowest;
}

// Height of the lower foot, so a value above 0 means both feet are off the floor.
float LowestFoot(const std::vector<PartPose>& parts) {
    return std::min(LowestCorner(Part(parts, "Foot.L")), LowestCorner(Part(parts, "Foot.R")));
}

// The largest difference between matching matrix elements, turning and position alike; names and
// sizes are not compared. Lists of unequal length fail the expectation, and the shared front part
// is still measured.
float MaxDifference(const std::vector<PartPose>& a, const std::vector<PartPose>& b) {
    EXPECT_EQ(a.size(), b.size());
    float worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) worst = std::max(worst, std::abs(a[i].pose[c][r] - b[i].pose[c][r]));
    return worst;
}

// Gives n + 1 times with both ends included: Samples(0, 1, 40) is 41 values 0.025 apart.
std::vector<float> Samples(float from, float to, int n) {
    std::vector<float> ts;
    for (int i = 0; i <= n; ++i) ts.push_back(from + (to - from) * float(i) / float(n));
    return ts;
}

TEST(RigTest, EveryClipPosesBothRigsWithFiniteRigidParts) {
    for (const std::string rig : {"Runner", "Flyer"}) {
        for (const std::string& clip : ClipNames()) {
            // Times below 0 and above 1 are in the list on purpose: looping clips wrap them and
            // one-shots hold an end, and both must still give a proper pose.
            for (float t : {-0.5f, 0.0f, 0.13f, 0.37f, 0.5f, 0.71f, 0.99f, 1.0f, 1.6f}) {
                SCOPED_TRACE(rig + " " + clip + " t=" + std::to_string(t));
                std::vector<PartPose> parts = Pose(clip, t, rig);
                // The Flyer is the Runner's 17 parts plus 5 pieces of kit.
                ASSERT_EQ(parts.size(), rig == "Flyer" ? 22u : 17u);
                // A set drops repeats, so its size falls short if two parts share a name; Part
                // would then find only the first of them.
                std::set<std::string> names;
                for (const PartPose& p : parts) {
                    names.insert(p.name);
                    EXPECT_GT(std::min({p.size.x, p.size.y, p.size.z}), 0.0f) << p.name;
                    for (int c = 0; c < 4; ++c)
                        for (int r = 0; r < 4; ++r) ASSERT_TRUE(std::isfinite(p.pose[c][r])) << p.name;
                    // Rigid: unit, perpendicular axes and no projection row (sizes travel separately).
                    glm::mat3 m(p.pose);
                    // The product holds the dot products of the axes with each other: 1 on the
                    // diagonal when they have unit length, 0 elsewhere when they are
                    // perpendicular.
                    glm::mat3 shouldBeIdentity = glm::transpose(m) * m;
                    for (int c = 0; c < 3; ++c)
                        for (int r = 0; r < 3; ++r) EXPECT_NEAR(shouldBeIdentity[c][r], c == r ? 1.0f : 0.0f, 1e-4f);
                    EXPECT_EQ(p.pose[0][3], 0.0f);
                    EXPECT_EQ(p.pose[3][3], 1.0f);
                    // Nothing flies off: every clip stays within a few units of the character.
                    EXPECT_LT(glm::length(Centre(p)), 5.0f) << p.name;
                }
                EXPECT_EQ(names.size(), parts.size());
            }
        }
    }
}

TEST(RigTest, NamesTheContentUsesAllExistAndIgnoreCase) {
    const char* expected[] = {"Idle", "Run", "Crouch", "Crawl", "HangBraced", "HangFree", "HangShimmy",
                              "StepUp", "Jump", "VaultSpeed", "VaultMonkey", "VaultSide", "HighJump", "Slide",
                              "WallRun", "WallRunLeft", "WallJump", "LedgeHop", "LedgeHopLeft", "LedgeHopRight",
                              "LedgeClimb", "ClimbLadder", "ClimbWall", "Drop", "DropToFreeHang",
                              "DropFromFreeHang", "Dance1", "Dance2", "Dance3", "Dance4", "Dance5", "Dance6",
                              "Shoot", "Carry", "Fly", "Hover", "Win", "Lose"};
    for (const char* name : expected) EXPECT_TRUE(HasClip(name)) << name;
    // The loop above finds missing names; the count finds extra ones, so a new clip has to be
    // added to this list as well.
    EXPECT_EQ(ClipNames().size(), std::size(expected));
    EXPECT_EQ(ClipNames().front(), "Idle");

    EXPECT_TRUE(HasClip("hangbraced"));
    EXPECT_TRUE(HasClip("DANCE3"));
    // An exact 0 is right here, since both spellings must reach the same clip and run the same
    // arithmetic.
    EXPECT_EQ(MaxDifference(Pose("run", 0.3f), Pose("Run", 0.3f)), 0.0f);
    EXPECT_EQ(MaxDifference(Pose("VAULTMONKEY", 0.4f), Pose("VaultMonkey", 0.4f)), 0.0f);
    EXPECT_GT(MaxDifference(Pose("Run", 0.3f), Pose("Idle", 0.3f)), 0.1f);  // the names do pick different clips
}

TEST(RigTest, UnknownClipsPoseAsIdleAndUnknownRigsAsRunner) {
    // "Run " shows that names are not trimmed, and "Dance7" is one past the last dance.
    for (const std::string unknown : {"", "Cartwheel", "Run ", "Dance7"}) {
        EXPECT_FALSE(HasClip(unknown)) << unknown;
        EXPECT_EQ(MaxDifference(Pose(unknown, 0.4f), Pose("Idle", 0.4f)), 0.0f) << unknown;
        EXPECT_EQ(ClipLength(unknown), ClipLength("Idle"));
        EXPECT_EQ(IsLooping(unknown), IsLooping("Idle"));
    }
    EXPECT_EQ(MaxDifference(Pose("Run", 0.2f, "Robot"), Pose("Run", 0.2f, "Runner")), 0.0f);
    EXPECT_EQ(Pose("Fly", 0.2f, "flyer").size(), 22u);
}

TEST(RigTest, RunnerStandsOnTheFloorFacingForwardAboutOneEightTall) {
    std::vector<PartPose> idle = Pose("Idle", 0);
    const PartPose& head = Part(idle, "Head");
    // Adding half the height to the centre gives the top only because the head is upright in Idle.
    float top = Centre(head).y + head.size.y * 0.5f;
    EXPECT_NEAR(top, 1.8f, 0.1f);
    EXPECT_GT(Centre(Part(idle, "Visor")).z, Centre(head).z);   // the face looks along +Z
    EXPECT_GT(Centre(Part(idle, "Hand.R")).x, 0.0f);           // right is +X
    EXPECT_NEAR(Centre(Part(idle, "Hips")).x, 0.0f, 0.05f);
}

// Standing still, each foot is checked by itself. Running, only the lower foot matters, as the
// other is swinging.
TEST(RigTest, IdleKeepsBothFeetOnTheFloorAndRunTouchesItEveryStride) {
    for (float t : Samples(0, 1, 40)) {
        std::vector<PartPose> idle = Pose("Idle", t);
        EXPECT_NEAR(LowestCorner(Part(idle, "Foot.L")), 0.0f, 0.02f) << t;
        EXPECT_NEAR(LowestCorner(Part(idle, "Foot.R")), 0.0f, 0.02f) << t;
    }
    // The run has a short flight each stride: feet never sink below the floor, and each half of
    // the cycle has a moment with a foot on it.
    for (float from : {0.0f, 0.5f}) {
        // Starts afresh for each half of the cycle, so a touch in the first half cannot stand in
        // for a missing one in the second.
        float lowest = INFINITY;
        for (float t : Samples(from, from + 0.5f, 40)) {
            float foot = LowestFoot(Pose("Run", t));
            EXPECT_GT(foot, -0.005f) << t;
            EXPECT_LT(foot, 0.1f) << t;
            lowest = std::min(lowest, foot);
        }
        EXPECT_LT(lowest, 0.005f) << from;
    }
}

// Whole steps forwards and backwards must land on the same pose. The small tolerance is for
// rounding, since t + 3 keeps fewer fraction bits than t.
TEST(RigTest, LoopsRepeatEveryWholeTimeAndJoinUpSeamlessly) {
    for (float t : Samples(0, 1, 24)) {
        EXPECT_LT(MaxDifference(Pose("Run", t), Pose("Run", t + 1)), 1e-4f) << t;
        EXPECT_LT(MaxDifference(Pose("Run", t), Pose("Run", t + 3)), 1e-4f) << t;
        EXPECT_LT(MaxDifference(Pose("Run", t), Pose("Run", t - 1)), 1e-4f) << t;
    }
    for (const std::string& clip : ClipNames()) {
        // One-shots are passed over because they may end in a different pose from the one they
        // start in.
        if (!IsLooping(clip)) continue;
        // The end of a cycle runs into the start of the next one without a jump.
        EXPECT_LT(MaxDifference(Pose(clip, 0.9999f), Pose(clip, 0.0f)), 0.01f) << clip;
        EXPECT_GT(ClipLength(clip), 0.0f) << clip;
    }
}

// A one-shot clamps its time, so 1.7 poses as 1 and -0.3 as 0. NaN has no place in a clip and
// infinity no fraction to wrap to, so both fall back to the start.
TEST(RigTest, OneShotsHoldTheirEndsAndBadTimesStartTheClip) {
    EXPECT_FALSE(IsLooping("Jump"));
    EXPECT_TRUE(IsLooping("Run"));
    EXPECT_EQ(MaxDifference(Pose("Jump", 1.7f), Pose("Jump", 1.0f)), 0.0f);
    EXPECT_EQ(MaxDifference(Pose("Jump", -0.3f), Pose("Jump", 0.0f)), 0.0f);
    EXPECT_EQ(MaxDifference(Pose("Jump", NAN), Pose("Jump", 0.0f)), 0.0f);
    EXPECT_EQ(MaxDifference(Pose("Run", INFINITY), Pose("Run", 0.0f)), 0.0f);
}

TEST(RigTest, GroundMovesLeaveTheFloorAndComeBackToIt) {
    // At airborneAt the lower foot must be higher than clearance: HighJump at 0.47 needs both feet
    // above 1.1.
    struct Case { const char* clip; float airborneAt; float clearance; };
    const Case cases[] = {{"Jump", 0.5f, 0.6f},        {"HighJump", 0.47f, 1.1f}, {"VaultSpeed", 0.45f, 0.4f},
                          {"VaultMonkey", 0.4f, 0.4f}, {"VaultSide", 0.45f, 0.5f}, {"WallJump", 0.45f, 0.8f},
                          {"StepUp", 0.65f, 0.15f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        EXPECT_NEAR(LowestFoot(Pose(c.clip, 0)), 0.0f, 0.05f);
        EXPECT_NEAR(LowestFoot(Pose(c.clip, 1)), 0.0f, 0.05f);
        EXPECT_GT(LowestFoot(Pose(c.clip, c.airborneAt)), c.clearance);
    }
    // The slide goes low: the hips come down near the floor.
    EXPECT_LT(Centre(Part(Pose("Slide", 0.4f), "Hips")).y, 0.45f);
    EXPECT_GT(Centre(Part(Pose("Slide", 0.4f), "Hips")).y, 0.0f);
}

// Clips that begin hanging must hold the same height and depth as HangBraced, or the hands would
// jump when one follows another. The sideways position is not compared.
TEST(RigTest, HangsShareOneGripAndClimbsEndOnTheLedge) {
    Vector3 braced = Centre(Part(Pose("HangBraced", 0), "Hand.L"));
    EXPECT_NEAR(braced.y, 2.35f, 0.15f);
    for (const char* clip : {"HangFree", "DropToFreeHang", "LedgeHop", "LedgeHopRight", "HangShimmy"}) {
        Vector3 hand = Centre(Part(Pose(clip, 0), "Hand.L"));
        EXPECT_NEAR(hand.y, braced.y, 0.05f) << clip;
        EXPECT_NEAR(hand.z, braced.z, 0.05f) << clip;
    }
    // Climbing out ends standing on the ledge the hands held; dropping ends on the floor.
    std::vector<PartPose> topped = Pose("LedgeClimb", 1);
    // The height of the grip becomes the height of the floor stood on, so a change to the hang
    // height has to be made in LedgeClimb too.
    EXPECT_NEAR(LowestFoot(topped), braced.y, 0.06f);
    // Forward is +Z, so the hips must have passed the place where the hands held on.
    EXPECT_GT(Centre(Part(topped, "Hips")).z, braced.z);
    for (const char* clip : {"Drop", "DropFromFreeHang"}) EXPECT_NEAR(LowestFoot(Pose(clip, 1)), 0.0f, 0.05f) << clip;
}

TEST(RigTest, BlendsStartAndEndOnTheirClipsAndTurnEvenlyBetween) {
    // The same out list is passed to one blend after another, so a blend must replace what the
    // last one left; the size check below would notice parts piling up.
    std::vector<PartPose> a = Pose("Idle", 0.2f), b = Pose("Jump", 0.5f), out;
    EvaluateBlend("Runner", "Idle", 0.2f, "Jump", 0.5f, 0.0f, out);
    EXPECT_LT(MaxDifference(out, a), 1e-5f);
    EvaluateBlend("Runner", "Idle", 0.2f, "Jump", 0.5f, 1.0f, out);
    EXPECT_LT(MaxDifference(out, b), 1e-5f);
    EvaluateBlend("Runner", "Idle", 0.2f, "Jump", 0.5f, -2.0f, out);  // weights clamp to 0..1
    EXPECT_LT(MaxDifference(out, a), 1e-5f);
    EvaluateBlend("Runner", "Idle", 0.2f, "Jump", 0.5f, 7.0f, out);
    EXPECT_LT(MaxDifference(out, b), 1e-5f);

    // Half way: every part half way along, turned half way, its size untouched.
    EvaluateBlend("Runner", "Idle", 0.2f, "Jump", 0.5f, 0.5f, out);
    ASSERT_EQ(out.size(), a.size());
    for (size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(out[i].name);
        EXPECT_EQ(out[i].size, a[i].size);
        Vector3 mid = (Centre(a[i]) + Centre(b[i])) * 0.5f;
        EXPECT_LT(glm::length(Centre(out[i]) - mid), 1e-4f);
        // The upper 3x3 of a pose is a pure rotation, with sizes kept apart, so it converts
        // straight to a quaternion.
        glm::quat qa = glm::quat_cast(glm::mat3(a[i].pose)), qb = glm::quat_cast(glm::mat3(b[i].pose)),
                  qm = glm::quat_cast(glm::mat3(out[i].pose));
        EXPECT_NEAR(Angle(qa, qm), Angle(qm, qb), 0.05f);
        // Equal angles to both ends would also fit a turn that strays off the path. Requiring half
        // of the whole angle as well puts the blend on the direct way between them.
        EXPECT_NEAR(Angle(qa, qm) * 2, Angle(qa, qb), 0.1f);
    }
    // A clip blended with itself is itself.
    EvaluateBlend("Flyer", "Fly", 0.3f, "Fly", 0.3f, 0.4f, out);
    EXPECT_LT(MaxDifference(out, Pose("Fly", 0.3f, "Flyer")), 1e-4f);
}

// The Flyer's list begins with the Runner's parts in the same order and exactly the same poses, so
// the loop can match them by index; the kit is looked up by name.
TEST(RigTest, FlyerWearsItsKitOnTheRunnersBody) {
    std::vector<PartPose> runner = Pose("Fly", 0.6f), flyer = Pose("Fly", 0.6f, "Flyer");
    for (size_t i = 0; i < runner.size(); ++i) {
        EXPECT_EQ(flyer[i].name, runner[i].name);
        EXPECT_EQ(flyer[i].pose, runner[i].pose);
    }
    for (const char* kit : {"Jetpack", "Nozzle.L", "Nozzle.R", "Wing.L", "Wing.R"}) {
        const PartPose& p = Part(flyer, kit);
        // Worn on the back: behind the torso along the torso's own facing.
        glm::mat4 torso = Part(flyer, "Torso").pose;
        // In Fly the body leans forward, so world z does not tell what is behind the back. The
        // inverse torso pose brings the kit's centre into the torso's own axes, and the 1 makes
        // the translation count.
        Vector3 local = Vector3(glm::inverse(torso) * glm::vec4(Centre(p), 1));
        EXPECT_LT(local.z, -0.1f) << kit;
    }
    // Spread pose: the body lies forward and the hands are far apart.
    EXPECT_GT(Centre(Part(flyer, "Head")).z, Centre(Part(flyer, "Hips")).z + 0.4f);
    EXPECT_GT(Centre(Part(flyer, "Hand.R")).x - Centre(Part(flyer, "Hand.L")).x, 1.0f);
}

}  // namespace
}  // namespace hr::rig
