// Trap motion: the ping-pong chain's legs and pauses, turning before legs, stopping the chain,
// one-way moves from an offset, constant rotation and scaling from a size.
#include <gtest/gtest.h>

#include "TrapTestSupport.h"
#include "tween/Tween.h"

namespace hr::game::test {
namespace {

using Move = TrapTweenScript::MoveType;

class TrapTweenScriptTest : public TrapTest {
protected:
    TrapTweenScript* MakePart(const char* name = "Part") {
        part_ = GameObject::Create(name)->AddComponent<TrapTweenScript>();
        return part_;
    }
    /// A ping-pong move of `distance` over `time` (out and back) with its two pauses.
    TrapTweenScript* MakePingPong(Move type, float distance, float time, float ping, float pong) {
        TrapTweenScript* p = MakePart();
        p->moveType = type;
        p->loopTween = LoopType::pingPong;
        p->moveDistance = distance;
        p->tweenTime = time;
        p->pingDelay = ping;
        p->pongDelay = pong;
        return p;
    }
    float Y() const { return part_->transform()->localPosition().y; }
    float Yaw() const { return part_->transform()->localEulerAngles().y; }
    TrapTweenScript* part_ = nullptr;
};

TEST_F(TrapTweenScriptTest, PingPongUpWaitsGoesDownPausesAndComesBackForEver) {
    TrapTweenScript* p = MakePingPong(Move::up, 4, 2, 0.5f, 0.25f);
    // The chain is launched in the update of frame 2 and its tween first moves on frame 3, so the
    // cycle's clock starts at 2/60 s: pingDelay 0.5, down 1 s, pongDelay 0.25, up 1 s, and again
    // (2.75 s a cycle). Each leg is started by the last one's completion, and the chain keeps time.
    const double t0 = 2.0 / 60.0;
    struct Probe {
        double t;  // seconds after the launch
        float y;
        bool moving;
    };
    const Probe probes[] = {
        {0.25, 0, false}, {1.0, -2, true}, {1.4, -3.6f, true}, {1.625, -4, false}, {2.25, -2, true},
        {3.0, 0, false},  {3.75, -2, true}, {4.375, -4, false}, {5.0, -2, true},   {5.75, 0, false},
        {6.5, -2, true},  {60.75, 0, false}, {61.5, -2, true},  // 22 cycles of 2.75 s later
    };
    for (const Probe& probe : probes) {
        RunUntil(t0 + probe.t);
        SCOPED_TRACE(probe.t);
        EXPECT_NEAR(Y(), probe.y, 0.07f);
        EXPECT_EQ(Tween::HasRunningTween(p->gameObject()), probe.moving);
    }
    EXPECT_FLOAT_EQ(p->moveDelay, 1);
}

TEST_F(TrapTweenScriptTest, OneWayMovesStartAtTheOffsetAndReturnToTheScenePosition) {
    struct Case {
        Move type;
        Vector3 start;  // from the scene position (1, 2, 3) with moveDistance 4
    };
    const Case cases[] = {
        {Move::up, {1, -2, 3}},     {Move::down, {1, 6, 3}},    {Move::right, {-3, 2, 3}},
        {Move::left, {5, 2, 3}},    {Move::forward, {1, 2, -1}}, {Move::reverse, {1, 2, 7}},
    };
    int i = 0;
    std::vector<TrapTweenScript*> parts;
    for (const Case& c : cases) {
        auto* p = GameObject::Create("Part" + std::to_string(i++))->AddComponent<TrapTweenScript>();
        p->transform()->SetLocalPosition({1, 2, 3});
        p->moveType = c.type;
        p->moveDistance = 4;
        p->tweenTime = 1;
        parts.push_back(p);
    }
    RunUntil(3.0 / 60.0);  // launched on frame 2: jumped to the offset, not yet moved
    for (size_t k = 0; k < parts.size(); ++k) {
        SCOPED_TRACE(k);
        Vector3 at = parts[k]->transform()->localPosition();
        EXPECT_NEAR(glm::length(at - cases[k].start), 0, 0.1f);
    }
    RunUntil(1.5);
    for (TrapTweenScript* p : parts) EXPECT_NEAR(glm::length(p->transform()->localPosition() - Vector3(1, 2, 3)), 0, 1e-4f);
}

TEST_F(TrapTweenScriptTest, ConstantRotationTurnsItsSpeedInFullTurnsEveryFiftySeconds) {
    TrapTweenScript* p = MakePart();
    p->tweenType = TrapTweenScript::TweenType::rotate;
    p->rotationType = TrapTweenScript::RotateType::constantRotation;
    p->yRotationSpeed = 1;
    RunUntil(1);
    float a = Yaw();
    RunUntil(6);
    EXPECT_NEAR(Yaw() - a, 36, 0.01f);  // 7.2 degrees a second
    RunUntil(60);
    float b = Yaw();
    RunUntil(61);
    EXPECT_NEAR(std::fmod(Yaw() - b + 360.0f, 360.0f), 7.2f, 0.01f);  // still turning after a full turn
}

TEST_F(TrapTweenScriptTest, TurnablePartTurnsDuringTheLastFifthOfASecondOfEachPause) {
    TrapTweenScript* p = MakePingPong(Move::forward, 6, 2, 1, 0.5f);
    p->isTurnablee = true;
    p->_startAngle = 90;
    p->_endAngle = 270;
    const double t0 = 2.0 / 60.0;
    RunUntil(t0 + 0.75);
    EXPECT_NEAR(Yaw(), 0, 0.01f);       // still facing ahead
    RunUntil(t0 + 0.9);
    EXPECT_NEAR(Yaw(), 45, 5.0f);       // turning between 0.8 s and 1.0 s
    RunUntil(t0 + 1.05);
    EXPECT_NEAR(Yaw(), 90, 0.01f);      // turned by the time the first leg leaves
    EXPECT_NEAR(part_->transform()->localPosition().z, -0.3f, 0.15f);
    EXPECT_FLOAT_EQ(p->pingDelay, 1.2f);  // later pauses are 0.2 s longer
    EXPECT_FLOAT_EQ(p->pongDelay, 0.7f);
    // First leg ends at 2.0 s; the return's pause of 0.7 s turns during its last 0.2 s.
    RunUntil(t0 + 2.45);
    EXPECT_NEAR(Yaw(), 90, 0.01f);
    EXPECT_NEAR(part_->transform()->localPosition().z, -6, 1e-3f);
    RunUntil(t0 + 2.75);
    EXPECT_NEAR(Yaw(), 270, 0.01f);
}

TEST_F(TrapTweenScriptTest, StopItweeenLetsTheRunningLegFinishAndLaunchesNoOther) {
    TrapTweenScript* p = MakePingPong(Move::up, 4, 2, 0, 0);
    RunUntil(0.5);
    EXPECT_TRUE(Tween::HasRunningTween(p->gameObject()));
    p->stopItweeen = true;
    RunUntil(1.5);
    EXPECT_NEAR(Y(), -4, 1e-4f);
    EXPECT_FALSE(Tween::Find(p->gameObject()));
    RunUntil(4);
    EXPECT_NEAR(Y(), -4, 1e-4f);
}

TEST_F(TrapTweenScriptTest, StartDelayHoldsTheMotionBack) {
    TrapTweenScript* p = MakePart();
    p->moveType = Move::up;
    p->moveDistance = 4;
    p->tweenTime = 1;
    p->startDelay = 1;
    RunUntil(0.9);
    EXPECT_FLOAT_EQ(Y(), 0);  // not yet launched: still at its scene place
    RunUntil(1.1);
    EXPECT_LT(Y(), -3);  // jumped below and rising
}

TEST_F(TrapTweenScriptTest, ScaleJumpsToItsStartingSizeAndShrinksBack) {
    TrapTweenScript* p = MakePart();
    p->tweenType = TrapTweenScript::TweenType::scale;
    p->transform()->SetLocalScale({1, 2, 1});
    p->scale_X = 3;
    p->scale_Y = 2;
    p->scale_Z = 1;
    p->tweenTime = 1;
    p->tweenDelay = 0.5f;
    RunUntil(0.3);
    EXPECT_FLOAT_EQ(p->transform()->localScale().x, 3);  // waiting its delay at the starting size
    RunUntil(2);
    EXPECT_FLOAT_EQ(p->transform()->localScale().x, 1);
}

TEST_F(TrapTweenScriptTest, PathMoveVisitsTheParentsDescendantsInHierarchyOrder) {
    GameObject* path = GameObject::Create("Path");
    GameObject* a = GameObject::Create("A", path->transform());
    a->transform()->SetLocalPosition({0, 0, 2});
    GameObject* b = GameObject::Create("B", a->transform());  // a grandchild comes right after its parent
    b->transform()->SetLocalPosition({2, 0, 0});               // world (2, 0, 2)
    GameObject* c = GameObject::Create("C", path->transform());
    c->transform()->SetLocalPosition({4, 0, 4});
    TrapTweenScript* p = MakePart();
    p->moveType = Move::onPath;
    p->tweenPathParent = path;
    p->tweenSpeed = 4;
    RunUntil(10);
    EXPECT_NEAR(glm::length(p->transform()->position() - Vector3(4, 0, 4)), 0, 1e-3f);
}

}  // namespace
}  // namespace hr::game::test
