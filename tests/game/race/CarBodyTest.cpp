// The car body of a car-bodied racer: wheels and body tilt, the crash into debris, the respawn of
// the group's cars and the player's car waiting for the crash screen's continue.
#include "core/Log.h"
#include "game/GameTest.h"
#include "game/race/CarBodyScript.h"
#include "game/race/RaceCourse.h"
#include "physics/BoxCollider.h"
#include "physics/MeshCollider.h"
#include "render/ParticleSystem.h"

namespace hr::game::test {
namespace {

class CarBody : public GameTest {
protected:
    TweenController* SetUpCars() {
        TweenController* race = BuildCourse({.group = 4});
        race->oppTemplate = Template("CarRacer");
        Frame();
        Frame();
        return race;
    }
    static CarBodyScript* BodyOf(const TweenController::TweenCar& racer) {
        return racer.car->GetComponent<CarBodyScript>();
    }
    static Collider* Deadly() {
        GameObject* part = GameObject::Create("Blade");
        part->tag = "dead";
        part->transform()->SetPosition(Vector3(0, -100, 0));  // touched by hand, never by the course
        return part->AddComponent<BoxCollider>();
    }
    static int DebrisCount() {
        int n = 0;
        for (GameObject* go : GameObject::FindGameObjectsWithTag("Untagged"))
            if (go->name.rfind("CarDebris", 0) == 0) ++n;
        return n;
    }
};

TEST_F(CarBody, TheRaceLinksEachCarToItsRecordAndMakesItsSmokeAndTrails) {
    TweenController* race = SetUpCars();
    for (size_t i = 0; i < race->oppCars.size(); ++i) {
        CarBodyScript* body = BodyOf(race->oppCars[i]);
        ASSERT_TRUE(body);
        EXPECT_EQ(body->tweenCar.get(), &race->oppCars[i]);
        ASSERT_TRUE(body->rearLeft_driftParticles);
        EXPECT_FALSE(body->rearLeft_driftParticles->gameObject()->activeSelf());
        EXPECT_EQ(body->rearLeft_driftParticles->transform()->parent(), body->pivot_RearLeft.get());
        EXPECT_GT(body->initialSmokeEmissionRate, 0);
        EXPECT_TRUE(body->rearLeft_Skidtrail && body->rearRight_Skidtrail);
        EXPECT_FALSE(body->wheelMesh_FrontLeft->enabled()) << "wheel colliders are off";
    }
}

TEST_F(CarBody, WheelsSpinPerFrameWithTheTimeScale) {
    TweenController* race = SetUpCars();
    CarBodyScript* body = BodyOf(race->oppCars[0]);
    race->oppCars[0].carStartLerp = 1;
    for (float scale : {1.0f, 0.5f}) {
        Time::timeScale = scale;
        Transform* wheel = body->wheel_RearLeft.get();
        wheel->SetLocalRotation(Identity());
        body->rotateWheels();
        EXPECT_NEAR(wheel->localEulerAngles().x, 40 * scale, 1e-3) << scale;
    }
    race->oppCars[0].carStartLerp = 0.05f;  // standing: no spin
    Transform* wheel = body->wheel_RearLeft.get();
    wheel->SetLocalRotation(Identity());
    body->rotateWheels();
    EXPECT_NEAR(wheel->localEulerAngles().x, 0, 1e-3);
}

TEST_F(CarBody, ACrashedCarComesBackShiftedAlongItsPathAndShownForASecondBeforeItMoves) {
    struct Case {
        float carAt, playerAt, expected;
    };
    for (Case c : {Case{0.30f, 0.32f, 0.275f}, Case{0.30f, 0.50f, 0.325f}, Case{0.01f, 0.0f, 0.0f}}) {
        Runtime::Get().Reset();
        TweenController* race = SetUpCars();
        race->race = true;
        TweenController::TweenCar& car = race->oppCars[1];
        CarBodyScript* body = BodyOf(car);
        race->playerCar.pathPercentage = c.playerAt;
        car.pathPercentage = c.carAt;
        car.carPos->allowMove = true;
        car.carPos->isRunning = true;

        LogCapture log;
        body->OnTriggerEnter(Deadly());
        EXPECT_TRUE(body->crashed);
        EXPECT_FALSE(body->carMainParent->activeSelf());
        EXPECT_FALSE(car.carPos->allowMove) << "a broken car stands";
        RunFor(1.05);
        EXPECT_NEAR(car.pathPercentage, c.expected, 1e-5) << c.carAt << " vs player " << c.playerAt;
        EXPECT_FALSE(body->carMainParent->activeSelf());
        RunFor(0.1);
        EXPECT_TRUE(body->carMainParent->activeSelf()) << "shown 0.1 s after the shift";
        EXPECT_TRUE(body->crashed) << "uncrashable while shown";
        body->OnTriggerStay(Deadly());  // a second contact during the last second starts nothing
        EXPECT_TRUE(body->carMainParent->activeSelf());
        RunFor(0.85);
        EXPECT_FALSE(car.carPos->allowMove) << "shown for a second before it moves";
        RunFor(0.2);
        EXPECT_FALSE(body->crashed);
        EXPECT_TRUE(car.carPos->allowMove);
        EXPECT_EQ(log.Count("Respawn En"), 1);
        EXPECT_EQ(log.Count("Crasheeeed"), 1);
    }
}

TEST_F(CarBody, ACarHitWhileStandingInFormationStaysStandingAfterItsRespawn) {
    TweenController* race = SetUpCars();
    TweenController::TweenCar& car = race->oppCars[2];
    car.carPos->allowMove = false;
    BodyOf(car)->boxCrash();
    RunFor(2.5);
    EXPECT_FALSE(BodyOf(car)->crashed);
    EXPECT_FALSE(car.carPos->allowMove);

    TweenController::TweenCar& finisher = race->oppCars[3];  // finished while it was broken
    finisher.carPos->allowMove = true;
    BodyOf(finisher)->boxCrash();
    finisher.carPos->trackFinished = true;
    RunFor(2.5);
    EXPECT_FALSE(finisher.carPos->allowMove);
}

TEST_F(CarBody, ThePlayersCarStopsTheRaceOnceAndIsWholeAgainAfterTheContinue) {
    TweenController* race = SetUpCars();
    TweenController::TweenCar& car = race->oppCars[0];
    car.car->tag = "Player";
    car.carPos->allowMove = car.carPos->isRunning = true;
    CarBodyScript* body = BodyOf(car);
    Collider* blade = Deadly();
    body->OnTriggerEnter(blade);
    for (int i = 0; i < 5; ++i) body->OnTriggerStay(blade);
    Frame();
    EXPECT_TRUE(TweenController::isCrashed) << "the pedal is blocked behind the crash screen";
    EXPECT_TRUE(blade->isTrigger);
    EXPECT_EQ(DebrisCount(), 1) << "one crash for a lasting contact";
    RunFor(3);
    EXPECT_TRUE(body->crashed) << "no respawn of its own: it waits for the continue";
    EXPECT_FALSE(body->carMainParent->activeSelf());

    TweenController::isCrashed = false;  // the continue's last step
    Frame();
    EXPECT_FALSE(body->crashed);
    EXPECT_TRUE(body->carMainParent->activeSelf());
    EXPECT_TRUE(car.carPos->allowMove);
}

}  // namespace
}  // namespace hr::game::test
