// A racer's own components: its status at the finish and jump markers, its stop-point detector,
// and how the racer prefab routes its sensors' contacts.
#include "game/GameTest.h"
#include "game/race/FinishPointScript.h"
#include "game/race/OpponentTrapDetector.h"
#include "game/race/RaceCourse.h"
#include "physics/Physics.h"
#include "platform/Haptics.h"

namespace hr::game::test {
namespace {

// Feeds trigger volumes straight to a racer's status or stop-point detector, so most cases need no
// real collision. A case builds a course, lets one frame pass for the controller to set up its
// racers, then calls OnTriggerEnter and reads the effect from the racer, the controller and static
// counters such as countFinishReached. Delayed effects are checked on both sides of their moment
// with RunFor. Only the last case lets the physics find the contacts, because there the question
// is which collider a contact belongs to.
class RacerStatus : public GameTest {
protected:
    // BuildCourse only sizes oppCars; the frame is what gives its entries their car, carPos and
    // charState, so it has to pass before a test touches a racer.
    TweenController* SetUpRace(int group = 4) {
        TweenController* race = BuildCourse({.group = group});
        Frame();
        return race;
    }
    /// A trigger volume with a tag, `size` across, at `at`.
    static BoxCollider* Zone(const std::string& tag, const Vector3& at, const Vector3& size = {10, 3, 0.4f}) {
        GameObject* go = GameObject::Create(tag + " zone");
        go->tag = tag;
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        // Lifting the centre by half the height stands the box on the ground: with the default
        // height of 3 it spans y 0 to 3.
        box->center = Vector3(0, size.y / 2, 0);
        box->size = size;
        return box;
    }
    // Places are handed out by order of arrival as an index into endPoints, so `places` may be
    // smaller than the group to leave late finishers without one.
    static FinishPointScript* Finish(int places) {
        BoxCollider* zone = Zone("FinishPoint", {0, 0, 80});
        auto* finish = zone->gameObject()->AddComponent<FinishPointScript>();
        for (int i = 0; i < places; ++i) {
            GameObject* end = GameObject::Create("End" + std::to_string(i + 1));
            end->transform()->SetPosition(Vector3(2.0f * static_cast<float>(i), 0, 90));
            finish->endPoints.emplace_back(end->transform());
        }
        return finish;
    }
};

TEST_F(RacerStatus, FinishersTakeRankNamesAndPlacesAndTheLastEndsTheRaceThreeSecondsLater) {
    TweenController* race = SetUpRace();
    FinishPointScript* finish = Finish(4);
    Collider* line = finish->GetComponent<BoxCollider>();
    for (int i = 0; i < 4; ++i) {
        CarPositionStatus* status = race->oppCars[i].carPos.get();
        status->OnTriggerEnter(line);
        status->OnTriggerEnter(line);  // passing it again counts once
        EXPECT_TRUE(status->trackFinished);
        EXPECT_EQ(race->oppCars[i].car->name, "Rank " + std::to_string(i + 1));
        EXPECT_EQ(status->endPoint, finish->endPoints[i]->position());
        EXPECT_EQ(CarPositionStatus::countFinishReached, i + 1);
        // There is no wait after the fourth racer, so the times below count from the last
        // crossing: 2.9 s is still too early, 3.05 s is past the 3 s delay.
        if (i < 3) RunFor(1);
        EXPECT_FALSE(race->isLevelComplete) << "not before the whole group is in";
    }
    EXPECT_TRUE(CharStateScript::fired);
    RunFor(2.9);
    EXPECT_FALSE(race->isLevelComplete);
    // The heavy tap belongs to the end of the level, not to a crossing: four racers are in and the
    // count is still 0.
    EXPECT_EQ(Haptics::heavyCount, 0);
    RunFor(0.15);
    EXPECT_TRUE(race->isLevelComplete) << "3 s after the fourth, with no gun-man set piece in the level";
    EXPECT_EQ(Haptics::heavyCount, 1);
    // The delayed ending has already run, so this direct call has to be ignored; a second tap
    // would show the ending being repeated.
    race->finishRace();
    EXPECT_EQ(Haptics::heavyCount, 1) << "the level ends once";
}

TEST_F(RacerStatus, FinishersBeyondTheEndPointsKeepTheirNameAndPlace) {
    TweenController* race = SetUpRace();
    Collider* line = Finish(2)->GetComponent<BoxCollider>();
    for (int i = 0; i < 3; ++i) race->oppCars[i].carPos->OnTriggerEnter(line);
    EXPECT_EQ(race->oppCars[1].car->name, "Rank 2");
    // The third finisher would need index 2 in a list of two. It keeps the name of its prefab
    // instance and a zero endPoint, but still adds to countFinishReached.
    EXPECT_EQ(race->oppCars[2].car->name, "Racer(Clone)");
    EXPECT_EQ(race->oppCars[2].carPos->endPoint, vec3::zero);
    EXPECT_EQ(CarPositionStatus::countFinishReached, 3);
}

TEST_F(RacerStatus, AShipFinishSwitchesEachRacerOffAfterItsDelay) {
    TweenController* race = SetUpRace();
    FinishPointScript* finish = Finish(4);
    // These settings must be in place before the crossing, which passes the first two on to the
    // controller as isShip and hideShipObj.
    finish->ship = true;
    finish->hideObj = true;
    finish->finishDur = 0.5f;
    race->oppCars[0].carPos->OnTriggerEnter(finish->GetComponent<BoxCollider>());
    EXPECT_TRUE(race->isShip);
    EXPECT_TRUE(race->hideShipObj);
    // The checks at 0.4 s and 0.6 s lie on either side of the 0.5 s finishDur.
    RunFor(0.4);
    EXPECT_TRUE(race->oppCars[0].car->activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(race->oppCars[0].car->activeSelf());
}

TEST_F(RacerStatus, JumpMarkersRaiseAndLowerTheJumpFlag) {
    TweenController* race = SetUpRace();
    CarPositionStatus* status = race->oppCars[0].carPos.get();
    status->OnTriggerEnter(Zone("JumpStart", {0, 0, 30}));
    EXPECT_TRUE(status->jumpNow);
    status->OnTriggerEnter(Zone("JumpEnd", {0, 0, 40}));
    EXPECT_FALSE(status->jumpNow);
    EXPECT_EQ(Haptics::lightCount, 0) << "a racer of the group lands without a tap";
    // Retagging the same racer leaves the tag as the only difference. jumpNow is already down at
    // this point, so the tap does not depend on a jump having been started.
    race->oppCars[0].car->tag = "Player";
    status->OnTriggerEnter(Zone("JumpEnd", {0, 0, 50}));
    EXPECT_EQ(Haptics::lightCount, 1) << "the player's racer lands with one";
}

TEST_F(RacerStatus, AStopPointStopsAndCountsARacerOncePerRegroup) {
    TweenController* race = SetUpRace();
    // The start press lets racer 0 out, so the allowMove check below sees the stop take the
    // release back.
    race->startEffect();
    race->race = true;
    TweenController::OppCar& racer = race->oppCars[0];
    auto* detector = racer.car->GetComponent<OpponentTrapDetector>();
    Collider* first = Zone("stop", {0, 0, 30});
    // Zones are 0.4 deep, so this one covers z 30.0 to 30.4 and the first 29.8 to 30.2. A racer
    // can therefore be inside both at once.
    Collider* overlapping = Zone("stop", {0, 0, 30.2f});
    detector->OnTriggerEnter(first);
    detector->OnTriggerEnter(overlapping);
    EXPECT_EQ(race->opponentReached, 1) << "two triggers of one stop point count once";
    EXPECT_FALSE(racer.carPos->isRunning);
    EXPECT_FALSE(racer.carPos->allowMove);
    EXPECT_TRUE(detector->inTriggerRange);
    PhysicsStep(race);
    EXPECT_FLOAT_EQ(racer.carStartLerp, 0) << "it stands from the next physics step";

    // The call is static and names no racer: it re-arms detectors for the group. It is not relied
    // on to restart the racer, so the test raises isRunning by hand.
    OpponentTrapDetector::AllOpponentReached();
    EXPECT_FALSE(detector->inTriggerRange);
    racer.carPos->isRunning = true;
    detector->OnTriggerEnter(Zone("stop", {0, 0, 60}));
    EXPECT_EQ(race->opponentReached, 2) << "re-armed, the next stop point stops it again";
    detector->OnTriggerEnter(Zone("Untagged", {0, 0, 70}));
    EXPECT_EQ(race->opponentReached, 2);
}

TEST_F(RacerStatus, AFlyingRacerPassesStopPoints) {
    TweenController* race = SetUpRace();
    TweenController::OppCar& racer = race->oppCars[0];
    // The flag has to be up before the contact, since the detector decides on entry whether the
    // stop applies.
    racer.charState->flyingPower = true;
    racer.car->GetComponent<OpponentTrapDetector>()->OnTriggerEnter(Zone("stop", {0, 0, 30}));
    EXPECT_EQ(race->opponentReached, 0);
    EXPECT_TRUE(racer.carPos->isRunning);
}

TEST_F(RacerStatus, TheGroupCrossingClearsEveryCrossingFlag) {
    TweenController* race = SetUpRace();
    // Every racer gets the flag first, so a crossing that cleared only part of the group would
    // fail.
    for (auto& racer : race->oppCars) racer.car->GetComponent<OpponentTrapDetector>()->isCrossed = true;
    race->AllOppCrossed();
    for (auto& racer : race->oppCars) EXPECT_FALSE(racer.car->GetComponent<OpponentTrapDetector>()->isCrossed);
}

// The racer prefab: a sensor's contacts go to the sensor alone, so a near-miss sphere reaching
// a stop, finish or jump zone ahead of the racer does nothing to the racer; the racer's own
// collider does.
TEST_F(RacerStatus, SensorContactsStayWithTheirSensor) {
    TweenController* race = SetUpRace();
    TweenController::OppCar& racer = race->oppCars[0];
    // Distances are taken from the racer's own position. With a zone half-depth of 0.2, a centre
    // 0.8 ahead puts the near face at 0.6, within the sensor's reach but beyond the racer's own
    // collider; a centre 0.5 ahead puts it at 0.3, which the collider reaches too.
    const Vector3 at = racer.car->transform()->position();
    BoxCollider* zones[] = {Zone("stop", at + Vector3(0, 0, 0.8f)), Zone("FinishPoint", at + Vector3(0, 0, 0.8f)),
                            Zone("JumpStart", at + Vector3(0, 0, 0.8f))};
    Physics::Simulate(0.02f);
    Physics::Simulate(0.02f);
    EXPECT_EQ(race->opponentReached, 0) << "the near-miss sensor reaches the zones, the racer does not";
    EXPECT_FALSE(racer.carPos->trackFinished);
    EXPECT_FALSE(racer.carPos->jumpNow);

    for (BoxCollider* zone : zones) zone->transform()->SetPosition(at + Vector3(0, 0, 0.5f));
    Physics::Simulate(0.02f);
    EXPECT_EQ(race->opponentReached, 1);
    // This zone has no FinishPointScript, unlike those from Finish(), so being marked as finished
    // must not depend on finding one.
    EXPECT_TRUE(racer.carPos->trackFinished);
    EXPECT_TRUE(racer.carPos->jumpNow);
}

}  // namespace
}  // namespace hr::game::test
