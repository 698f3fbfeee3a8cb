// What tweens write: every transform target lands exactly on its end value, "from" tweens jump and
// come back, paths follow the shared curve, shakes and punches end on their start value, and moves
// turn towards a look target.
#include <gtest/gtest.h>

#include <functional>

#include "support/Recorder.h"
#include "tween/PathCurve.h"
#include "tween/Tween.h"

namespace hr::test {
namespace {

// Starts tweens on real objects, advances the runtime frame by frame and checks what was written
// to the transform. Placed supplies a start pose and Def a request; each test then compares the
// pose part way or after the end. Frames last 1/60 s, so a linear 1 s tween is half way after 30
// of them. Checks for the end value mostly run one frame beyond the nominal length, so that
// rounding in the summed time cannot decide the result.
class TweenTargets : public RuntimeTest {
protected:
    /// An object at (1, 2, 3), turned 90 degrees right, scaled 2.
    static GameObject* Placed(const char* name = "Part") {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetLocalPosition({1, 2, 3});
        // The turn makes own and world axes differ: own forward is world +X, so MoveBy with (0, 0,
        // 4) must end at (5, 2, 3) and not at (1, 2, 7).
        go->transform()->SetLocalRotation(Euler(0, 90, 0));
        // A scale other than 1 tells multiplying from adding: ScaleBy 2 gives 4 on x, while
        // ScaleAdd 1 gives 3.
        go->transform()->SetLocalScale({2, 2, 2});
        return go;
    }
    // Linear by default, so that the elapsed fraction is also the fraction of the way; a bare
    // TweenDef would use easeOutExpo.
    static TweenDef Def(float time, EaseType ease = EaseType::linear, bool local = false) {
        TweenDef def;
        def.time = time;
        def.easeType = ease;
        def.isLocal = local;
        return def;
    }
    static void ExpectRotation(const Quaternion& got, const Quaternion& want) { EXPECT_LT(Angle(got, want), 0.01f); }
};

TEST_F(TweenTargets, EveryTargetLandsExactlyOnItsEndValueEvenWithAnOvershootingCurve) {
    struct Case {
        const char* name;
        std::function<TweenId(GameObject*, TweenDef)> start;
        std::function<void(Transform*)> check;
    };
    // The expected values are all counted from the Placed pose. RotateAdd takes degrees, 90 + 45 =
    // 135, whereas RotateBy takes whole turns, so 2 turns come back to 90.
    const Case cases[] = {
        {"MoveTo", [](GameObject* g, TweenDef d) { return Tween::MoveTo(g, {5, 6, 7}, d); },
         [](Transform* t) { EXPECT_EQ(t->position(), Vector3(5, 6, 7)); }},
        {"MoveAdd", [](GameObject* g, TweenDef d) { return Tween::MoveAdd(g, {1, 0, -1}, d); },
         [](Transform* t) { EXPECT_EQ(t->position(), Vector3(2, 2, 2)); }},
        {"MoveBy along own forward (world +X)", [](GameObject* g, TweenDef d) { return Tween::MoveBy(g, {0, 0, 4}, d); },
         [](Transform* t) { EXPECT_LT(Distance(t->position(), {5, 2, 3}), 1e-5f); }},
        {"ScaleTo", [](GameObject* g, TweenDef d) { return Tween::ScaleTo(g, {3, 4, 5}, d); },
         [](Transform* t) { EXPECT_EQ(t->localScale(), Vector3(3, 4, 5)); }},
        {"ScaleBy", [](GameObject* g, TweenDef d) { return Tween::ScaleBy(g, {2, 0.5f, 1}, d); },
         [](Transform* t) { EXPECT_EQ(t->localScale(), Vector3(4, 1, 2)); }},
        {"ScaleAdd", [](GameObject* g, TweenDef d) { return Tween::ScaleAdd(g, {1, 1, -1}, d); },
         [](Transform* t) { EXPECT_EQ(t->localScale(), Vector3(3, 3, 1)); }},
        {"RotateTo", [](GameObject* g, TweenDef d) { return Tween::RotateTo(g, {30, 180, 0}, d); },
         [](Transform* t) { ExpectRotation(t->rotation(), Euler(30, 180, 0)); }},
        {"RotateAdd", [](GameObject* g, TweenDef d) { return Tween::RotateAdd(g, {0, 45, 0}, d); },
         [](Transform* t) { ExpectRotation(t->rotation(), Euler(0, 135, 0)); }},
        {"RotateBy two turns", [](GameObject* g, TweenDef d) { return Tween::RotateBy(g, {0, 2, 0}, d); },
         [](Transform* t) { ExpectRotation(t->rotation(), Euler(0, 90, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Placed();
        // This curve runs past both of its ends, so leaving the last sample taken before the end
        // in place would miss the target.
        TweenId id = c.start(go, Def(0.5f, EaseType::easeInOutBack));
        // The tween lasts 30 frames: after 29 it must still run, and after 31 it must be gone.
        Frames(29);
        EXPECT_TRUE(Tween::IsRunning(id));
        Frames(2);
        EXPECT_FALSE(Tween::IsAlive(id));
        c.check(go->transform());
        Destroy(go);
        // Destruction waits for the end of the frame, so run one to remove the object before the
        // next case.
        Frame();
    }
}

TEST_F(TweenTargets, LocalTargetsWriteLocalValuesUnderAMovedParent) {
    GameObject* rig = GameObject::Create("Rig");
    rig->transform()->SetLocalPosition({10, 0, 0});
    // Moved and turned, the parent makes local and world values differ, so writing to the wrong
    // space would show.
    rig->transform()->SetLocalRotation(Euler(0, 90, 0));
    GameObject* cam = GameObject::Create("Camera", rig->transform());
    cam->transform()->SetLocalPosition({2, -0.75f, 2.25f});
    Tween::MoveTo(cam, {0, 0, 0}, Def(1, EaseType::linear, true));
    Tween::RotateTo(cam, {0, 0, 0}, Def(1, EaseType::linear, true));
    Frames(30);
    // Half of the start offset (2, -0.75, 2.25) is left after 30 of 60 frames.
    EXPECT_LT(Distance(cam->transform()->localPosition(), {1, -0.375f, 1.125f}), 1e-4f);
    Frames(31);
    EXPECT_EQ(cam->transform()->localPosition(), vec3::zero);
    ExpectRotation(cam->transform()->localRotation(), Identity());
    // World targets on a child land on the world point.
    Tween::MoveTo(cam, {0, 5, 0}, Def(0.25f));
    // 0.25 s is 15 frames, plus one. The check has a tolerance because the world point is reached
    // through the parent's turned transform.
    Frames(16);
    EXPECT_LT(Distance(cam->transform()->position(), {0, 5, 0}), 1e-4f);
}

TEST_F(TweenTargets, FromTweensJumpAtOnceEvenWithADelayAndComeBackToWhereTheyWere) {
    GameObject* gate = Placed("Gate");
    TweenDef def = Def(1, EaseType::easeOutBounce, true);
    // With a wait of 30 frames, the checks straight after the calls show that the from values are
    // written by the calls themselves, not when the run begins.
    def.delay = 0.5f;
    Tween::MoveFrom(gate, {1, -2, 3}, def);  // a one-way "up" move: starts 4 below and rises
    Tween::ScaleFrom(gate, {4, 4, 4}, def);
    Tween::RotateFrom(gate, {0, 0, 90}, def);
    EXPECT_EQ(gate->transform()->localPosition(), Vector3(1, -2, 3));
    EXPECT_EQ(gate->transform()->localScale(), Vector3(4, 4, 4));
    ExpectRotation(gate->transform()->localRotation(), Euler(0, 0, 90));
    Frames(25);  // still waiting, still at the from values
    EXPECT_EQ(gate->transform()->localPosition(), Vector3(1, -2, 3));
    // 91 frames in total: 30 of delay, 60 of movement and one to spare.
    Frames(66);
    EXPECT_EQ(gate->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(gate->transform()->localScale(), Vector3(2, 2, 2));
    ExpectRotation(gate->transform()->localRotation(), Euler(0, 90, 0));
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenTargets, RotateToTurnsEachAngleTheShortWayRound) {
    GameObject* go = GameObject::Create("Heading");
    go->transform()->SetLocalEulerAngles({0, 350, 0});
    Tween::RotateTo(go, {0, 20, 0}, Def(1, EaseType::linear, true));
    Frames(30);
    // From 350 to 20 the short way is +30, so half way is 365, which reads as 5; the long way
    // would be at 185.
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 5, 0.01f);  // through 0, not back through 180
}

TEST_F(TweenTargets, RotateByTurnsAboutOwnAxesLocallyAndWorldAxesOtherwise) {
    GameObject* own = GameObject::Create("Own");
    GameObject* world = GameObject::Create("World");
    // Pitched by 90 degrees, the objects' own y axis no longer lies along the world's, so the two
    // kinds of turn end differently.
    for (GameObject* g : {own, world}) g->transform()->SetLocalRotation(Euler(90, 0, 0));  // nose down
    Tween::RotateBy(own, {0, 0.25f, 0}, Def(0.5f, EaseType::linear, true));
    Tween::RotateBy(world, {0, 0.25f, 0}, Def(0.5f, EaseType::linear, false));
    Frames(31);
    // A quarter turn is 90 degrees. About own axes it multiplies on the right of the start
    // rotation, about world axes on the left.
    ExpectRotation(own->transform()->rotation(), Euler(90, 0, 0) * Euler(0, 90, 0));
    ExpectRotation(world->transform()->rotation(), Euler(0, 90, 0) * Euler(90, 0, 0));
}

TEST_F(TweenTargets, PathByTimeFollowsTheSharedCurveAndEndsOnTheLastPoint) {
    GameObject* go = GameObject::Create("Mover");
    const std::vector<Vector3> tent = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    TweenId id = Tween::MoveOnPath(go, tent, PathDef{}, Def(1));
    Frames(15);
    EXPECT_LT(Distance(go->transform()->position(), PointOnPath(tent, 0.25f)), 1e-4f);
    Frames(15);
    EXPECT_LT(Distance(go->transform()->position(), {1, 1, 0}), 1e-4f);
    Frames(31);
    EXPECT_FALSE(Tween::IsAlive(id));
    EXPECT_EQ(go->transform()->position(), Vector3(2, 0, 0));
}

TEST_F(TweenTargets, PathBySpeedTakesItsTimeFromTheCurveLength) {
    GameObject* go = GameObject::Create("Train");
    PathDef path;
    path.speed = 5;
    // The time of 99 s must give way to length over speed: 10 / 5 = 2 s, or 120 frames. The tween
    // is therefore half way after 60, still running after 119 and done after 121.
    TweenId id = Tween::MoveOnPath(go, {{0, 0, 0}, {10, 0, 0}}, path, Def(99));
    Frames(60);
    EXPECT_NEAR(go->transform()->position().x, 5, 1e-3f);
    Frames(59);
    EXPECT_TRUE(Tween::IsRunning(id));
    Frames(2);
    EXPECT_EQ(go->transform()->position(), Vector3(10, 0, 0));
}

TEST_F(TweenTargets, PathFromThePresentPositionLeadsIntoTheFirstPoint) {
    GameObject* go = GameObject::Create("Drone");
    go->transform()->SetLocalPosition({-5, 0, 0});
    PathDef path;
    // The present position becomes an extra first point, giving two sections from -5 to 0 to 5.
    // Each takes half the time, so the object reaches the first given point after 30 of 60 frames.
    path.moveToPath = true;
    Tween::MoveOnPath(go, {{0, 0, 0}, {5, 0, 0}}, path, Def(1));
    Frames(1);
    EXPECT_LT(go->transform()->position().x, -4.5f);  // no jump to the first point
    Frames(29);
    EXPECT_LT(Distance(go->transform()->position(), {0, 0, 0}), 1e-4f);
    EXPECT_TRUE(Tween::MoveOnPath(go, {{1, 0, 0}}, PathDef{}, Def(1)) == TweenId{});  // one point, no lead-in
}

TEST_F(TweenTargets, OrientToPathFacesTheWayOfTravelOnLocalPaths) {
    GameObject* parent = GameObject::Create("Track");
    parent->transform()->SetLocalRotation(Euler(0, 90, 0));
    GameObject* car = GameObject::Create("Car", parent->transform());
    PathDef path;
    path.orientToPath = true;
    // Three sections over 120 frames: frame 10 is still on the straight first one, and frame 100
    // is at 2.5 sections, the middle of the last.
    Tween::MoveOnPath(car, {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {10, 0, 20}}, path, Def(2, EaseType::linear, true));
    Frames(10);
    ExpectRotation(car->transform()->localRotation(), Identity());  // along the parent's +Z
    Frames(90);  // round the bend, heading along the parent's +X
    // The curve still swings back a little here, about 1.25 in z for 11.25 in x, which puts the
    // cosine near 0.994; demanding exactly 1 would fail.
    EXPECT_GT(Dot(car->transform()->forward(), parent->transform()->right()), 0.95f);
}

TEST_F(TweenTargets, MoveTurnsTowardsItsLookTargetOverTheLookTime) {
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetLocalPosition({0, 0, 10});
    GameObject* snap = GameObject::Create("Snap");
    GameObject* slow = GameObject::Create("Slow");
    TweenDef def = Def(1);
    def.lookTarget = target;
    Tween::MoveTo(snap, {10, 0, 0}, def);  // look time 0 snaps
    // Changed only after the first move was started, which keeps its look time of 0.
    def.lookTime = 1;
    Tween::MoveTo(slow, {10, 0, 0}, def);
    // Faces away from the target, which lies on +Z, so that there is a long turn left to see half
    // way through.
    slow->transform()->SetLocalRotation(Euler(0, 180, 0));
    Frames(30);
    // Both objects make the same linear move and stand at (5, 0, 0) now, so one direction serves
    // for both.
    const Vector3 toTarget = Normalized(Vector3(0, 0, 10) - snap->transform()->position());
    EXPECT_GT(Dot(snap->transform()->forward(), toTarget), 0.9999f);
    EXPECT_LT(Dot(slow->transform()->forward(), toTarget), 0.99f);  // still turning round
    Frames(30);  // the look time is up with the move
    EXPECT_GT(Dot(slow->transform()->forward(), Normalized(Vector3(-10, 0, 10))), 0.9999f);
}

TEST_F(TweenTargets, ShakeStaysWithinItsFadingAmountAndEndsExactlyOnTheStart) {
    GameObject* text = Placed("Text");
    const Vector3 start = text->transform()->localPosition();
    const Quaternion startRot = text->transform()->localRotation();
    Tween::ShakePosition(text, {1, 2, 0}, Def(1, EaseType::linear, true));
    Tween::ShakeRotation(text, {0, 0, 10}, Def(1, EaseType::linear, true));
    bool moved = false;
    for (int f = 1; f <= 59; ++f) {
        Frame();
        const Vector3 offset = text->transform()->localPosition() - start;
        // At frame 30 this is 0.5, allowing up to 0.5 in x, 1 in y and 5 degrees of turn; the 1e-4
        // absorbs rounding.
        const float left = 1.0f - static_cast<float>(f) / 60.0f + 1e-4f;  // the fading amount
        EXPECT_LE(std::abs(offset.x), 1 * left);
        EXPECT_LE(std::abs(offset.y), 2 * left);
        // An axis with a zero amount must not move at all, hence the exact comparison.
        EXPECT_EQ(offset.z, 0);
        EXPECT_LE(Angle(text->transform()->localRotation(), startRot), 10 * left + 0.01f);
        // The bounds above would also hold for a shake that does nothing, so note whether any
        // frame moved the object.
        moved = moved || offset != vec3::zero;
    }
    EXPECT_TRUE(moved);
    Frames(2);
    EXPECT_EQ(text->transform()->localPosition(), start);
    ExpectRotation(text->transform()->localRotation(), startRot);
}

TEST_F(TweenTargets, PunchKicksOutSwingsBackAndEndsExactlyOnTheStart) {
    GameObject* button = Placed("Button");
    Tween::PunchScale(button, {1, 1, 0}, Def(1));
    Tween::PunchPosition(button, {0, 2, 0}, Def(1, EaseType::linear, true));
    Frames(4);  // about t = 0.067, near the first peak
    // The swing is about 0.6 here. Added to the start values it gives about 2.6 for scale x, and
    // with an amount of 2 about 3.2 for position y.
    EXPECT_GT(button->transform()->localScale().x, 2.5f);
    EXPECT_EQ(button->transform()->localScale().z, 2);
    EXPECT_GT(button->transform()->localPosition().y, 3.1f);
    Frames(10);  // t = 0.233: the swing back
    // The swing is now near -0.2, which with an amount of 2 takes y from 2 down to about 1.6.
    EXPECT_LT(button->transform()->localPosition().y, 2 - 0.3f);
    Frames(47);
    EXPECT_EQ(button->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(button->transform()->localPosition(), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace hr::test
