// The timed trap family: the stage cycles of the sliding and lifting gates, the growing laser, the
// pulsing part and the row of pipes; the always-red members; the shared start routine with its
// wiring and its shared light material (for any number of lights).
#include <gtest/gtest.h>

#include <cmath>

#include "TrapTestSupport.h"
#include "core/Log.h"
#include "game/traps/NearMissScript.h"
#include "game/traps/Trap10_Script.h"
#include "game/traps/Trap13_Script.h"
#include "game/traps/Trap1_Script.h"
#include "game/traps/Trap23_Script.h"
#include "game/traps/Trap26_Script.h"
#include "game/traps/Trap3_Script.h"
#include "game/traps/Trap6_Script.h"
#include "game/traps/Trap7_Script.h"
#include "game/traps/Trap8_Script.h"
#include "game/traps/TrapCrossedScript.h"
#include "game/traps/TrapPipe_Script.h"
#include "physics/BoxCollider.h"

namespace hr::game::test {
namespace {

using Stage = TrapStatus::trapStage;

class TimedTrapFamilyTest : public TrapTest {
protected:
    /// A trap of member T on an object "Trap" with a status and `lights` lights.
    template <class T>
    T* MakeTrap(int lights) {
        root_ = GameObject::Create("Trap");
        status_ = MakeStatus(root_);
        T* trap = root_->AddComponent<T>();
        trap->statusRef = status_;
        for (int i = 0; i < lights; ++i)
            trap->warningLightMeshes.push_back(MakeLight(("Light" + std::to_string(i)).c_str(), root_->transform()));
        return trap;
    }
    Color LightColor(const GateTrap* trap, size_t i = 0) const {
        return trap->warningLightMeshes[i]->sharedMaterial()->color();
    }
    GameObject* root_ = nullptr;
    TrapStatus* status_ = nullptr;
};

// ---- the gates' stage cycles -------------------------------------------------------------------

struct GateStep {
    float travelled;  // units from the shut point toward the open point
    Stage stage;
    const char* lights;  // "red", "green", or "blend" (on its way to yellow)
};

template <class T>
void WalkGate(TimedTrapFamilyTest* test, T* trap, TrapTweenScript* part, float shut, float direction,
              const std::vector<GateStep>& steps, const TrapStatus* status) {
    for (const GateStep& s : steps) {
        Vector3 p = part->transform()->localPosition();
        float coord = shut + direction * s.travelled;
        if constexpr (std::is_same_v<T, Trap3_Script>) {
            p.y = coord;
        } else {
            p.z = coord;
        }
        part->transform()->SetLocalPosition(p);
        test->RunUntil(test->now() + 1.0 / 60.0);
        SCOPED_TRACE(s.travelled);
        EXPECT_EQ(status->currentTrapStage, s.stage);
        Color c = trap->warningLightMeshes[0]->sharedMaterial()->color();
        const std::string lights = s.lights;
        if (lights == "blend") {
            EXPECT_FALSE(TrapTest::ColorNear(c, TrapTest::kYellow, 1e-3f));  // a few frames are not all the way
            EXPECT_FALSE(TrapTest::ColorNear(c, TrapTest::kRed, 1e-3f) || TrapTest::ColorNear(c, TrapTest::kGreen, 1e-3f));
        } else {
            EXPECT_TRUE(TrapTest::ColorNear(c, lights == "red" ? TrapTest::kRed : TrapTest::kGreen));
        }
    }
}

TEST_F(TimedTrapFamilyTest, SlidingGateTurnsYellowGreenYellowRedAtItsMargins) {
    auto* trap = MakeTrap<Trap1_Script>(2);
    auto* gate = MakeStillPart("Gate", root_->transform(), 10);
    gate->transform()->SetLocalPosition({0, 0, 3});
    trap->movingPart = gate;
    RunUntil(1.1);
    EXPECT_FLOAT_EQ(trap->shutPoint, 3);
    EXPECT_FLOAT_EQ(trap->openPoint, -7);
    EXPECT_TRUE(trap->trapShut);
    WalkGate(this, trap, gate, 3, -1,
             {{0, Stage::RED, "red"},
              {1.4f, Stage::RED, "red"},
              {1.6f, Stage::YELLOW, "blend"},
              {9.4f, Stage::YELLOW, "blend"},
              {9.6f, Stage::GREEN, "green"},
              {9.4f, Stage::YELLOW, "blend"},  // on its way back
              {1.6f, Stage::YELLOW, "blend"},
              {1.4f, Stage::RED, "red"}},
             status_);
}

TEST_F(TimedTrapFamilyTest, LiftingGateCyclesWithItsOwnMarginsWhenItsOpenPointIsAbove) {
    auto* trap = MakeTrap<Trap3_Script>(2);
    auto* gate = MakeStillPart("Gate", root_->transform(), -8);
    gate->transform()->SetLocalPosition({0, -3, 0});
    trap->movingPart = gate;
    RunUntil(1.1);
    EXPECT_FLOAT_EQ(trap->openPoint, 5);
    WalkGate(this, trap, gate, -3, 1,
             {{0, Stage::RED, "red"},
              {4.4f, Stage::RED, "red"},
              {4.6f, Stage::YELLOW, "blend"},
              {5.4f, Stage::YELLOW, "blend"},
              {5.6f, Stage::GREEN, "green"},
              {5.4f, Stage::YELLOW, "blend"},
              {4.6f, Stage::YELLOW, "blend"},
              {4.4f, Stage::RED, "red"}},
             status_);
}

TEST_F(TimedTrapFamilyTest, BlendingMovesTheLightsThreeTimesTheFrameTimeTowardYellow) {
    auto* trap = MakeTrap<Trap1_Script>(2);
    auto* gate = MakeStillPart("Gate", root_->transform(), 10);
    trap->movingPart = gate;
    RunUntil(1.1);
    gate->transform()->SetLocalPosition({0, 0, -5});
    RunUntil(now() + 1.0 / 60.0);
    // One frame: red moved 3/60 of the way toward yellow.
    EXPECT_NEAR(LightColor(trap).g, kRed.g + (kYellow.g - kRed.g) * 0.05f, 1e-4f);
    RunUntil(now() + 3);
    EXPECT_TRUE(ColorNear(LightColor(trap), kYellow, 1e-3f));
    EXPECT_EQ(trap->warningLightMeshes[0]->sharedMaterial(), trap->warningLightMeshes[1]->sharedMaterial());
    EXPECT_NE(trap->warningLightMeshes[0]->sharedMaterial(), status_->redMat);  // a copy, not the asset
    EXPECT_TRUE(ColorNear(status_->redMat->color(), kRed));
}

TEST_F(TimedTrapFamilyTest, SlidingGateWithoutAMovingPartKeepsRedLightsAndGreenStage) {
    auto* trap = MakeTrap<Trap1_Script>(2);
    RunUntil(5);
    EXPECT_TRUE(ColorNear(LightColor(trap), kRed));
    EXPECT_EQ(status_->currentTrapStage, Stage::GREEN);
    EXPECT_TRUE(status_->perfect);
}

// ---- the growing laser -------------------------------------------------------------------------

class LaserTest : public TimedTrapFamilyTest {
protected:
    void Build(float moveDistance) {
        laser_ = MakeTrap<Trap23_Script>(2);
        emitter_ = MakeStillPart("Emitter", root_->transform(), moveDistance);
        laser_->movingPart = emitter_;
        GameObject* beam = GameObject::Create("Beam", root_->transform());
        beam->transform()->SetLocalScale({1, 0.2f, 0.01f});
        beam->tag = "dead";
        laser_->trapTrigger = beam->AddComponent<BoxCollider>();
        laser_->invisibleCollider = GameObject::Create("Invisible", root_->transform());
        RunUntil(1.1);
    }
    void EmitterAt(float z) {
        emitter_->transform()->SetLocalPosition({0, 0, z});
        RunUntil(now() + 1.0 / 60.0);
    }
    GameObject* beam() const { return laser_->trapTrigger->gameObject(); }
    Trap23_Script* laser_ = nullptr;
    TrapTweenScript* emitter_ = nullptr;
};

TEST_F(LaserTest, LightsTagAndBeamFollowTheEmittersFraction) {
    Build(10);  // shut at z 0, open at z -10
    EXPECT_TRUE(laser_->trapStarted);
    EXPECT_FLOAT_EQ(laser_->initialScaleX, 1);
    EmitterAt(-8);  // r = 0.8
    EXPECT_TRUE(ColorNear(LightColor(laser_), kRed));
    EXPECT_EQ(laser_->invisibleCollider->tag, "dead");
    EXPECT_NEAR(beam()->transform()->localScale().z, 0.8f, 1e-5f);
    EXPECT_TRUE(beam()->activeSelf());
    EmitterAt(-5);  // r = 0.5
    EXPECT_TRUE(ColorNear(LightColor(laser_), kYellow));
    EXPECT_EQ(laser_->invisibleCollider->tag, "Untagged");
    EmitterAt(-2);  // r = 0.2: the beam is too short to be there
    EXPECT_TRUE(ColorNear(LightColor(laser_), kGreen));
    EXPECT_FALSE(beam()->activeSelf());
    EXPECT_NEAR(laser_->currentScaleX, 0.2f, 1e-5f);
    EXPECT_EQ(status_->currentTrapStage, Stage::GREEN);  // the laser leaves the stage alone
    EmitterAt(-2.5f);  // exactly 0.25: back on
    EXPECT_TRUE(beam()->activeSelf());
}

TEST_F(LaserTest, EqualEndPointsCountAsFullyOutNeverAsNotANumber) {
    Build(0);
    EmitterAt(0);
    EXPECT_FLOAT_EQ(laser_->currentScaleX, 1);
    EXPECT_TRUE(std::isfinite(beam()->transform()->localScale().z));
    EXPECT_TRUE(ColorNear(LightColor(laser_), kRed));
    EXPECT_EQ(laser_->invisibleCollider->tag, "dead");
}

// ---- the pulsing part --------------------------------------------------------------------------

class PulseTest : public TimedTrapFamilyTest {
protected:
    void Build(bool killOnlyOnRed, float tweenDelay, LoopType loop = LoopType::pingPong, float startScale = 3) {
        pulse_ = MakeTrap<Trap26_Script>(2);
        ram_ = GameObject::Create("Ram", root_->transform())->AddComponent<TrapTweenScript>();
        ram_->gameObject()->tag = "dead";
        ram_->tweenType = TrapTweenScript::TweenType::scale;
        ram_->scale_X = startScale;
        ram_->scale_Y = 1;
        ram_->scale_Z = 1;
        ram_->tweenTime = 1;
        ram_->tweenDelay = tweenDelay;
        ram_->loopTween = loop;
        pulse_->movingPart = ram_;
        pulse_->killOnlyOnRed = killOnlyOnRed;
    }
    Trap26_Script* pulse_ = nullptr;
    TrapTweenScript* ram_ = nullptr;
};

TEST_F(PulseTest, GreenWhileRestingYellowForTheLastFortyPercentRedAndDeadlyWhenOut) {
    // The ram jumps to x scale 3 on frame 2, waits 1 s, shrinks to 1 in 1 s, rests 1 s, grows
    // back in 1 s, waits 1 s out, and again (a cycle of 4 s).
    Build(true, 1);
    struct Probe {
        double t;
        const char* lights;
        const char* tag;
    };
    const Probe probes[] = {
        {1.5, "red", "dead"},        // started out and shrinking: still red and deadly
        {2.3, "green", "Untagged"},  // resting
        {2.8, "yellow", "Untagged"}, // past 60 % of the rest
        {3.5, "yellow", "Untagged"}, // growing, below 95 %
        {4.2, "red", "dead"},        // out
        {5.5, "red", "dead"},        // shrinking again
        {6.3, "green", "Untagged"},
        {6.9, "yellow", "Untagged"},
        {8.2, "red", "dead"},
    };
    for (const Probe& p : probes) {
        RunUntil(p.t);
        SCOPED_TRACE(p.t);
        Color c = LightColor(pulse_);
        const Color want = std::string(p.lights) == "red" ? kRed : std::string(p.lights) == "green" ? kGreen : kYellow;
        EXPECT_TRUE(ColorNear(c, want));
        EXPECT_EQ(ram_->gameObject()->tag, p.tag);
    }
    EXPECT_FLOAT_EQ(pulse_->openPoint, 1);
    EXPECT_FLOAT_EQ(pulse_->shutPoint, 3);
    EXPECT_TRUE(pulse_->trapStarted);
}

TEST_F(PulseTest, WithoutKillOnlyOnRedTheTagIsNeverTouched) {
    Build(false, 1);
    for (double t = 0.5; t < 10; t += 0.25) {
        RunUntil(t);
        ASSERT_EQ(ram_->gameObject()->tag, "dead") << t;
    }
}

TEST_F(PulseTest, NoPauseCountsAsThePauseGoneAndEqualEndPointsStayDefined) {
    Build(true, 0, LoopType::none);  // grows back once and rests for good
    RunUntil(3);
    EXPECT_TRUE(ColorNear(LightColor(pulse_), kYellow));  // the rest's fraction of no pause is 1
    EXPECT_TRUE(std::isfinite(pulse_->delayTimer));
    EXPECT_FLOAT_EQ(Trap26_Script::PauseGone(0, 0), 1);  // a frame of no time in no pause
    EXPECT_FLOAT_EQ(Trap26_Script::PauseGone(0.3f, 0.5f), 0.6f);
    Runtime::Get().Reset();
    frames_ = 0;
    Build(true, 1, LoopType::pingPong, 1);  // starts at its own scale: no travel at all
    RunUntil(6);
    EXPECT_TRUE(ColorNear(LightColor(pulse_), kRed));
    EXPECT_TRUE(pulse_->trapOpen);
}

// ---- the row of pipes --------------------------------------------------------------------------

TEST_F(TimedTrapFamilyTest, PipesShowRedThenYellowAndGreenOnlyWhenFullyOpen) {
    root_ = GameObject::Create("Pipes");
    status_ = MakeStatus(root_);
    auto* pipes = root_->AddComponent<TrapPipe_Script>();
    pipes->statusRef = status_;
    const int lightCounts[] = {3, 1, 0, 2};
    const float distances[] = {4, 4, 4, 0};  // the last one does not travel
    for (int i = 0; i < 4; ++i) {
        TrapPipe_Script::movingPartAndThierWarningLights part;
        part.movingPart = MakeStillPart(("Pipe" + std::to_string(i)).c_str(), root_->transform(), distances[i]);
        for (int k = 0; k < lightCounts[i]; ++k)
            part.warningLightMeshes.push_back(MakeLight(("Lamp" + std::to_string(i) + std::to_string(k)).c_str(),
                                                        root_->transform()));
        pipes->movingPartAndThierWarning.push_back(part);
    }
    RunUntil(0.5);  // lights are shared from the start, before the wait
    auto& parts = pipes->movingPartAndThierWarning;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(parts[0].warningLightMeshes[k]->sharedMaterial(), parts[0].warningLightMeshes[0]->sharedMaterial());
    EXPECT_NE(parts[1].warningLightMeshes[0]->sharedMaterial(), parts[0].warningLightMeshes[0]->sharedMaterial());
    EXPECT_TRUE(ColorNear(parts[1].warningLightMeshes[0]->sharedMaterial()->color(), kRed));
    RunUntil(1.1);
    ASSERT_TRUE(pipes->trapStarted);  // however few lights a pipe has
    EXPECT_FLOAT_EQ(parts[0].openPoint, -4);

    auto lightsOf = [&](int i) { return parts[i].warningLightMeshes[0]->sharedMaterial()->color(); };
    auto pipeAt = [&](int i, float y) { parts[i].movingPart->transform()->SetLocalPosition({0, y, 0}); };
    pipeAt(0, -0.8f);          // r = 0.2
    pipeAt(1, -4 * 0.9999f);   // r = 0.9999
    RunUntil(now() + 1.0 / 60.0);
    EXPECT_TRUE(ColorNear(lightsOf(0), kRed));
    EXPECT_TRUE(ColorNear(lightsOf(1), kYellow));
    EXPECT_TRUE(ColorNear(lightsOf(3), kGreen));  // no travel: always at its open point
    pipeAt(0, -1.2f);  // r = 0.3
    pipeAt(1, -4);     // r = 1
    RunUntil(now() + 1.0 / 60.0);
    EXPECT_TRUE(ColorNear(lightsOf(0), kYellow));
    EXPECT_TRUE(ColorNear(lightsOf(1), kGreen));
    EXPECT_EQ(status_->currentTrapStage, Stage::GREEN);
}

// ---- the always-red members ----------------------------------------------------------------------

template <class T>
class AlwaysRedTest : public TimedTrapFamilyTest {};
using AlwaysRedMembers = ::testing::Types<Trap6_Script, Trap7_Script, Trap8_Script, Trap10_Script, Trap13_Script>;
TYPED_TEST_SUITE(AlwaysRedTest, AlwaysRedMembers);

TYPED_TEST(AlwaysRedTest, LightsStayRedAndTheStageGreenWhileTheirPartMoves) {
    auto* trap = this->template MakeTrap<TypeParam>(2);
    auto* blade = GameObject::Create("Blade", this->root_->transform())->template AddComponent<TrapTweenScript>();
    blade->tweenType = TrapTweenScript::TweenType::rotate;
    blade->yRotationSpeed = 20;
    trap->movingPart = blade;
    this->RunUntil(0.5);
    EXPECT_FALSE(this->status_->perfect);
    for (double t = 1.1; t < 20; t += 1.7) {
        this->RunUntil(t);
        SCOPED_TRACE(t);
        EXPECT_TRUE(TrapTest::ColorNear(this->LightColor(trap, 0), TrapTest::kRed));
        EXPECT_TRUE(TrapTest::ColorNear(this->LightColor(trap, 1), TrapTest::kRed));
        EXPECT_EQ(this->status_->currentTrapStage, Stage::GREEN);
        EXPECT_TRUE(this->status_->perfect);
    }
    EXPECT_FALSE(trap->trapShut);  // nothing watched: the flags stay as the routine left them
    EXPECT_TRUE(trap->trapOpen);
}

// ---- the start routine's wiring, for any number of lights ------------------------------------------

TEST_F(TimedTrapFamilyTest, OneLightGetsTheSharedMaterialAndTheRoutineStillWiresTheTrap) {
    auto* trap = MakeTrap<Trap1_Script>(1);
    auto* gate = MakeStillPart("Gate", root_->transform(), 10);
    gate->transform()->SetLocalPosition({0, 0, 3});
    trap->movingPart = gate;
    auto* trigger = GameObject::Create("Crossed")->AddComponent<TrapCrossedScript>();
    auto* zone = GameObject::Create("Zone")->AddComponent<NearMissScript>();
    trap->trapCrossedTrigger = trigger;
    trap->nearMissTriggers = {zone};
    RunUntil(1.1);
    EXPECT_TRUE(ColorNear(LightColor(trap), kRed));
    EXPECT_NE(trap->warningLightMeshes[0]->sharedMaterial(), status_->redMat);
    EXPECT_FLOAT_EQ(trap->openPoint, -7);
    EXPECT_EQ(trigger->trapCrossed.size(), 1u);
    EXPECT_EQ(zone->nearMissTrigger.size(), 1u);
}

TEST_F(TimedTrapFamilyTest, HandlersAreWiredAfterTheFirstSecondAndPayNearMissesOncePerTrap) {
    auto* trap = MakeTrap<Trap6_Script>(0);  // no lights at all
    auto* trigger = GameObject::Create("Crossed")->AddComponent<TrapCrossedScript>();
    auto* zones = GameObject::Create("Zones");
    auto* zoneA = zones->AddComponent<NearMissScript>();
    auto* zoneB = GameObject::Create("B", zones->transform())->AddComponent<NearMissScript>();
    trap->trapCrossedTrigger = trigger;
    trap->nearMissTriggers = {zoneA, zoneB};
    RunUntil(0.5);
    zoneA->RaiseNearMiss();
    EXPECT_FALSE(status_->nearMiss);  // not wired yet
    RunUntil(1.1);
    zoneB->RaiseNearMiss();
    EXPECT_TRUE(status_->nearMiss);
    LogCapture log;
    trigger->RaiseTrapCrossed();
    EXPECT_TRUE(status_->trapCrossFlag);
    EXPECT_TRUE(log.Contains("Crossed"));
    EXPECT_TRUE(log.Contains("Perfect!"));  // perfect is set by the start routine
    status_->nearMiss = false;
    zoneA->RaiseNearMiss();
    EXPECT_FALSE(status_->nearMiss);  // a crossed trap records no more near misses
    Destroy(root_);
    RunUntil(now() + 1.0 / 60.0);
    EXPECT_EQ(trigger->trapCrossed.size(), 0u);  // the dead trap leaves no handlers behind
    EXPECT_EQ(zoneA->nearMissTrigger.size(), 0u);
    trigger->RaiseTrapCrossed();
}

}  // namespace
}  // namespace hr::game::test
