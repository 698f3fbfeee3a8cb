// Crossing a trap: the crossing trigger's payment, count and full-crossing reset, its exit count
// with the 2-second resets, the racers' near-miss sensors and the fever-mode smash and blast.
// The racers are the project's racer prefab, set up by a race controller on a course built in code;
// contacts are handed to the trigger and the sensors directly, at chosen times.
#include <gtest/gtest.h>

#include "TrapTestSupport.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "game/race/OpponentTrapDetector.h"
#include "game/race/RaceCourse.h"
#include "game/traps/NearMissTrigger.h"
#include "game/traps/TrapCrossedScript.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/Rigidbody.h"
#include "platform/Haptics.h"
#include "render/Camera.h"
#include "tween/Tween.h"

namespace hr::game::test {
namespace {

class CrossingTest : public TrapTest {
protected:
    /// A course with a group of `group` racers standing at their spawn points, a camera on a rig and
    /// a crossing trigger far down the course (so no contact reaches it but the ones a test hands it).
    void MakeCourse(int group) {
        race_ = BuildCourse(CourseSpec{.group = group});
        rig_ = GameObject::Create("CameraRig");
        auto* camera = GameObject::Create("Main Camera", rig_->transform())->AddComponent<Camera>();
        camera->gameObject()->tag = "MainCamera";
        GameObject* crossing = GameObject::Create("Crossing");
        crossing->transform()->SetPosition({0, 0, 500});
        crossing->AddComponent<BoxCollider>()->isTrigger = true;
        trigger_ = crossing->AddComponent<TrapCrossedScript>();
        Frame();
        ASSERT_EQ(race_->oppCars.size(), static_cast<size_t>(group));
        ++frames_;
    }
    GameObject* Racer(int i) const { return race_->oppCars[i].car.get(); }
    Collider* Body(int i) const { return Racer(i)->GetComponent<CapsuleCollider>(); }
    OpponentTrapDetector* Detector(int i) const { return Racer(i)->GetComponent<OpponentTrapDetector>(); }
    NearMissTrigger* Sensor(int i) const { return race_->oppCars[i].charState->nearmissScript.get(); }
    void Enter(int i) { trigger_->OnTriggerEnter(Body(i)); }
    void Exit(int i) { trigger_->OnTriggerExit(Body(i)); }

    static Collider* Deadly(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->tag = "dead";
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        return box;
    }

    /// Root objects of the scene with this name.
    static std::vector<GameObject*> RootsNamed(const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* go : Runtime::Get().activeScene()->roots)
            if (go->name == name) out.push_back(go);
        return out;
    }

    TweenController* race_ = nullptr;
    GameObject* rig_ = nullptr;
    TrapCrossedScript* trigger_ = nullptr;
};

TEST_F(CrossingTest, EveryRacerCarriesItsSensorFromThePrefab) {
    MakeCourse(4);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Sensor(i)) << i;
        EXPECT_EQ(Sensor(i)->gameObject()->name, "NearMissSensor");
        EXPECT_TRUE(Detector(i)) << i;
    }
}

TEST_F(CrossingTest, PaymentIsTenAfterANearMissAndTheLevelNumberOtherwise) {
    struct Case {
        bool nearMissed;
        int level;
        int coins;
    };
    for (const Case& c : {Case{false, 7, 7}, Case{true, 7, 10}, Case{true, 1, 10}, Case{false, 1, 1},
                          Case{false, 48, 48}, Case{true, 48, 10}})
        EXPECT_EQ(TrapCrossedScript::Payment(c.nearMissed, c.level), c.coins) << c.nearMissed << " " << c.level;
}

TEST_F(CrossingTest, EachRacerIsPaidOnceAndTheFifthOfFiveResetsEveryRacersFlags) {
    MakeCourse(5);
    LogCapture log;
    const int pulses = Haptics::lightCount;
    Sensor(1)->isNearMissed = true;
    Sensor(3)->isNearMissed = true;
    for (int i = 0; i < 4; ++i) Enter(i);
    EXPECT_EQ(trigger_->count, 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Detector(i)->isCrossed) << i;
    // One pulse per payment, one more for each near miss.
    EXPECT_EQ(Haptics::lightCount - pulses, 4 + 2);

    Enter(0);  // already paid: nothing more
    EXPECT_EQ(trigger_->count, 4);
    EXPECT_EQ(Haptics::lightCount - pulses, 6);
    EXPECT_EQ(log.Count("popPerfectpopPerfect"), 0);

    Enter(4);  // the fifth: praise and the full-crossing reset
    EXPECT_EQ(trigger_->count, 0);
    EXPECT_EQ(log.Count("popPerfectpopPerfect "), 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(Detector(i)->isCrossed) << i;
        EXPECT_FALSE(Sensor(i)->isNearMissed) << i;
    }

    // After the reset the group is paid again at the next trap (here: the same trigger).
    Enter(2);
    EXPECT_EQ(trigger_->count, 1);
    EXPECT_TRUE(Detector(2)->isCrossed);
}

TEST_F(CrossingTest, ASecondEntryStillRunsTheGroupCheck) {
    MakeCourse(4);
    LogCapture log;
    Enter(0);
    // The group shrank to the racers already counted (a level script may trim oppCars): the paid
    // racer's next entry pays nothing but completes the crossing.
    race_->oppCars.resize(1);
    Enter(0);
    EXPECT_EQ(trigger_->count, 0);
    EXPECT_EQ(log.Count("popPerfectpopPerfect "), 1);
}

TEST_F(CrossingTest, OnlyANearMissShakesTheCameraRig) {
    MakeCourse(4);
    Enter(0);
    EXPECT_FALSE(Tween::Find(rig_));
    Sensor(1)->isNearMissed = true;
    Enter(1);
    TweenId shake = Tween::Find(rig_);
    ASSERT_TRUE(shake);
    RunUntil(now() + 0.5);
    EXPECT_TRUE(Tween::IsAlive(shake));
    RunUntil(now() + 0.6);
    EXPECT_FALSE(Tween::IsAlive(shake));  // one second, then the rig is back
    EXPECT_NEAR(glm::length(rig_->transform()->position()), 0, 1e-4f);
}

TEST_F(CrossingTest, ObjectsWithoutADetectorOnlyStartTheResetRoutine) {
    MakeCourse(4);
    Collider* stray = Deadly("Stray");
    TrapCrossedScript::NumberOfPlayersCrossed = 3;
    trigger_->OnTriggerEnter(stray);
    EXPECT_EQ(trigger_->count, 0);
    trigger_->OnTriggerExit(stray);  // not an "opponent": not counted
    EXPECT_EQ(TrapCrossedScript::NumberOfPlayersCrossed, 3);
    RunUntil(now() + 2.1);
    EXPECT_EQ(TrapCrossedScript::NumberOfPlayersCrossed, 0);
}

// The exits of the whole group reach totalNumberOfPlayers (the flying-power reward) only when no
// entry's 2-second reset fires between them.
TEST_F(CrossingTest, ExitsCountTowardTheGroupUnlessAResetFiresBetweenThem) {
    struct Move {
        double t;
        int racer;
        bool enter;
    };
    struct Case {
        const char* name;
        std::vector<Move> moves;
        bool reachesGroup;  // the exit count reaches totalNumberOfPlayers (the reward)
        int last;           // the exit count after the last move
    };
    const Case cases[] = {
        {"together",
         {{0.1, 0, true}, {0.3, 1, true}, {0.5, 2, true}, {0.7, 3, true},
          {0.9, 0, false}, {1.1, 1, false}, {1.3, 2, false}, {1.5, 3, false}},
         true, 4},
        {"straddled",
         {{0.1, 0, true}, {0.4, 0, false}, {1.0, 1, true}, {1.2, 2, true}, {1.4, 1, false}, {1.6, 2, false},
          {1.9, 3, true}, {2.3, 3, false}},  // racer 0's reset at 2.1 s wipes the first three exits
         false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime::Get().Reset();
        InitGame();
        frames_ = 0;
        MakeCourse(4);
        bool reached = false;
        for (const Move& m : c.moves) {
            RunUntil(m.t);
            if (m.enter) Enter(m.racer);
            else Exit(m.racer);
            reached = reached || TrapCrossedScript::NumberOfPlayersCrossed == race_->totalNumberOfPlayers;
        }
        EXPECT_EQ(reached, c.reachesGroup);
        EXPECT_EQ(TrapCrossedScript::NumberOfPlayersCrossed, c.last);
        RunUntil(now() + 2.1);
        EXPECT_EQ(TrapCrossedScript::NumberOfPlayersCrossed, 0);  // every entry's reset has fired
    }
}

TEST_F(CrossingTest, SensorMarksANearMissAndTheFullCrossingClearsIt) {
    MakeCourse(4);
    NearMissTrigger* sensor = Sensor(0);
    GameObject* harmless = GameObject::Create("Harmless");
    sensor->OnTriggerEnter(harmless->AddComponent<BoxCollider>());
    EXPECT_FALSE(sensor->isNearMissed);
    sensor->OnTriggerEnter(Deadly("Blade"));
    EXPECT_TRUE(sensor->isNearMissed);
    NearMissTrigger::isCollided = true;
    race_->AllOppCrossed();
    EXPECT_FALSE(sensor->isNearMissed);
    EXPECT_FALSE(NearMissTrigger::isCollided);

    // A destroyed sensor leaves the event.
    const size_t handlers = TweenController::OnAllOppCrossed.size();
    Destroy(sensor->gameObject());
    Frame();
    EXPECT_EQ(TweenController::OnAllOppCrossed.size(), handlers - 1);
}

TEST_F(CrossingTest, FeverModeSmashesDeadlyPartsAndBlastsOncePerTrap) {
    MakeCourse(4);
    race_->fevermodeFlag = 2;
    trigger_->blastTemplate = Template("TrapDebris");
    GameObject* gate = GameObject::Create("Gate");
    GameObject* laser = GameObject::Create("Laser");
    trigger_->deactiveDeadTriggers = {Ref<GameObject>(gate), Ref<GameObject>(laser), Ref<GameObject>()};

    // No sensor has smashed anything yet: no blast.
    Enter(0);
    EXPECT_EQ(trigger_->name(), "Crossing");

    Collider* blade = Deadly("Blade");
    Sensor(1)->OnTriggerEnter(blade);
    EXPECT_FALSE(Sensor(1)->isNearMissed);
    EXPECT_TRUE(NearMissTrigger::isCollided);
    EXPECT_EQ(blade->gameObject()->name, "DeadDeactivate");
    EXPECT_FALSE(blade->gameObject()->activeSelf());

    ASSERT_TRUE(RootsNamed("TrapDebris(Clone)").empty());
    Enter(1);
    EXPECT_EQ(trigger_->name(), TrapCrossedScript::kBlastedName);
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_FALSE(laser->activeSelf());
    std::vector<GameObject*> thrown = RootsNamed("TrapDebris(Clone)");
    ASSERT_EQ(thrown.size(), 1u);
    GameObject* piece = thrown.front();
    Vector3 expected = race_->oppCars[1].charState->movingCharacter->transform()->position() + Vector3(0, 3, 0);
    EXPECT_VEC_NEAR(piece->transform()->position(), expected, 1e-4f);
    // The impulse of 500 along each axis acts on the next physics step (less a step of gravity).
    auto* body = piece->GetComponent<Rigidbody>();
    const float kick = 500 / body->mass;
    Frame();
    ++frames_;
    EXPECT_NEAR(body->velocity.x, kick, 1e-3f);
    EXPECT_NEAR(body->velocity.z, kick, 1e-3f);
    EXPECT_NEAR(body->velocity.y, kick, 0.5f);

    // Later racers find the trigger already blasted.
    Enter(2);
    Enter(3);
    EXPECT_EQ(RootsNamed("TrapDebris(Clone)").size(), 1u);

    // The debris lives four seconds.
    Ref<GameObject> kept(piece);
    RunUntil(now() + 3.9);
    EXPECT_TRUE(kept);
    RunUntil(now() + 0.2);
    EXPECT_FALSE(kept);
}

}  // namespace
}  // namespace hr::game::test
