// The physics step of the race controller: placing and turning racers on their paths, the look
// target, and the racers that are frozen or finished.
#include "anim/Animator.h"
#include "game/GameTest.h"
#include "game/character/CharacterAnimController.h"
#include "game/race/RaceCourse.h"

namespace hr::game::test {
namespace {

class RaceMovement : public GameTest {
protected:
    TweenController* SetUpRace() {
        TweenController* race = BuildCourse({});
        Frame();
        race->race = true;
        return race;
    }
};

TEST_F(RaceMovement, ARacerIsPlacedOnItsCurveFacingAhead) {
    TweenController* race = SetUpRace();
    TweenController::OppCar& racer = race->oppCars[1];  // the one standing 3 units to the right
    racer.carPos->allowMove = true;
    for (int i = 0; i < 20; ++i) PhysicsStep(race);
    const std::vector<Vector3> points = Points(race->waypoints);
    const Vector3 here = PointOnPath(points, racer.pathPercentage);
    const Vector3 ahead = PointOnPath(points, racer.pathPercentage + 0.0125f);
    Transform* car = racer.car->transform();
    EXPECT_VEC_NEAR(car->position(), here, 1e-4f);
    EXPECT_VEC_NEAR(racer.carPos->lookAtPoint, ahead, 1e-4f);
    EXPECT_VEC_NEAR(car->forward(), Normalized(ahead - here), 1e-3f);
    // The marker sits ahead, shifted by the formation offset along the racer's right.
    EXPECT_VEC_NEAR(racer.lookTargetTransform->position(), ahead + car->right() * 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(race->lookAhead, 5);
    EXPECT_EQ(racer.turnDirection, 0) << "a straight path does not turn";
}

TEST_F(RaceMovement, TurnSenseFollowsTheBendAhead) {
    TweenController* race = SetUpRace();
    race->waypoints[3]->SetPosition(Vector3(30, 0, 30));  // a sharp bend to the right ahead
    TweenController::OppCar& racer = race->oppCars[0];
    racer.pathPercentage = 0.2f;
    race->oppCars[0].car->transform()->SetRotation(Identity());
    PhysicsStep(race);
    EXPECT_GT(racer.dirTurnAmount, 0.05f);
    EXPECT_EQ(racer.turnDirection, 1);
}

TEST_F(RaceMovement, AnAnimationCarryingTheRacerHoldsItsFractionButNotItsPlace) {
    TweenController* race = SetUpRace();
    TweenController::OppCar& racer = race->oppCars[0];
    racer.charState->animTrans = true;
    const float fraction = racer.pathPercentage;
    racer.car->transform()->SetPosition(Vector3(50, 5, 50));
    racer.car->transform()->SetRotation(Euler(0, 120, 0));
    PhysicsStep(race);
    EXPECT_EQ(racer.pathPercentage, fraction);
    EXPECT_VEC_NEAR(racer.car->transform()->position(), PointOnPath(Points(race->waypoints), fraction), 1e-4f);
    EXPECT_NEAR(DeltaAngle(racer.car->transform()->eulerAngles().y, 0), 0, 0.01f) << "turned to face along the path";

    racer.charState->stopLookAt = true;
    racer.car->transform()->SetRotation(Euler(0, 120, 0));
    PhysicsStep(race);
    EXPECT_NEAR(DeltaAngle(racer.car->transform()->eulerAngles().y, 120), 0, 0.01f) << "stopLookAt leaves the heading alone";
}

TEST_F(RaceMovement, ACrashedRacerIsFrozen) {
    TweenController* race = SetUpRace();
    TweenController::OppCar& racer = race->oppCars[0];
    racer.charState->crashed = true;
    const Vector3 at = racer.car->transform()->position();
    const float fraction = racer.pathPercentage;
    for (int i = 0; i < 10; ++i) PhysicsStep(race);
    EXPECT_EQ(racer.pathPercentage, fraction);
    EXPECT_EQ(racer.car->transform()->position(), at);
}

TEST_F(RaceMovement, AFinishedRacerSettlesOnItsEndPointAndPosesOnce) {
    TweenController* race = SetUpRace();
    TweenController::OppCar& racer = race->oppCars[0];
    const Vector3 start = racer.car->transform()->position();
    const Vector3 end = start + Vector3(0, 0, 6);
    racer.carPos->trackFinished = true;
    racer.carPos->endPoint = end;
    racer.car->transform()->SetEulerAngles(Vector3(30, 0, 0));
    CharStateScript* character = racer.charState.get();
    character->FlyingCharacter->SetActive(true);
    character->movingCharacter->SetActive(false);

    PhysicsStep(race);
    EXPECT_FLOAT_EQ(racer.carStartLerp, 0);
    EXPECT_NEAR(Distance(racer.car->transform()->position(), end), 6 * (1 - 0.02f * 1.25f), 1e-4f);
    EXPECT_FALSE(racer.finishReached) << "posing waits until it is within 2 units";
    int steps = 1;
    while (!racer.finishReached && steps < 200) PhysicsStep(race), ++steps;
    EXPECT_TRUE(racer.finishReached);
    EXPECT_LT(Distance(racer.car->transform()->position(), end), 2);
    EXPECT_FALSE(character->FlyingCharacter->activeSelf());
    EXPECT_TRUE(character->movingCharacter->activeSelf());
    Animator* animator = character->characterAnimController->charAnimator.get();
    EXPECT_TRUE(animator->GetBool("raceFinish"));
    EXPECT_TRUE(animator->GetBool("moveChar"));
    const int dance = animator->GetInteger("danceNumber");
    EXPECT_TRUE(dance >= 0 && dance <= 5) << dance;

    for (int i = 0; i < 300; ++i) PhysicsStep(race);
    EXPECT_LT(Distance(racer.car->transform()->position(), end), 0.01f);
    EXPECT_NEAR(DeltaAngle(racer.car->transform()->localEulerAngles().x, 0), 0, 0.5f) << "levelled out";
}

TEST_F(RaceMovement, TheBoostAddsOnEveryCallAndRestoresTheStartSpeed) {
    TweenController* race = BuildCourse({});
    race->playerCar.car = Instantiate(race->oppTemplate.get());
    race->playerCar.carSpeed = 6;
    Frame();
    EXPECT_FLOAT_EQ(race->originalPlayerSpeed, 6);
    for (int i = 0; i < 3; ++i) race->boostPlayer(true);
    EXPECT_FLOAT_EQ(race->playerCar.carSpeed, 6 + 9);
    race->boostPlayer(false);
    EXPECT_FLOAT_EQ(race->playerCar.carSpeed, 6);
}

}  // namespace
}  // namespace hr::game::test
