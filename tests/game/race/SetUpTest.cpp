// The race controller's set-up at start: formation, paths, start points, segments, and content it
// refuses.
#include <cmath>
#include <limits>

#include "core/Log.h"
#include "game/GameTest.h"
#include "game/character/CharacterAnimController.h"
#include "game/race/OppXmovementScript.h"
#include "game/race/OpponentTrapDetector.h"
#include "game/race/RaceCourse.h"
#include "render/Renderer.h"

namespace hr::game::test {
namespace {

// Builds a small course, changes it in some tests, runs one frame and reads what the race
// controller made of it. BuildCourse only lays the content out; the set-up happens in the first
// Frame, so templates, textures and custom paths have to be changed between the two calls. After
// that frame the tests look at the racers in oppCars, or step the physics or LateUpdate to see the
// prepared values at work. Tests that loop over several courses reset the runtime first, so no
// round sees the objects of the round before.
class RaceSetUp : public GameTest {};

constexpr float kKeep = 1.5f;  // the racer template's own sideways offset, which "keep" leaves alone

TEST_F(RaceSetUp, FormationPlacesEachRacerByGroupSize) {
    struct Case {
        int group, waypoints;
        std::vector<float> fractions, offsets;
        std::vector<std::string> textures;
    };
    const std::string c = "common", one = "one", two = "two";
    // Racer 0 leads and the last racer starts at 0. In these rows the leader's fraction is 0.7
    // divided by the number of waypoints (0.7 / 10 = 0.07, 0.7 / 20 = 0.035). The racers between
    // get a share of it: half in groups of four and five, 0.6 and then 0.25 in a group of six
    // (0.035 x 0.25 = 0.00875).
    const Case cases[] = {
        {4, 10, {0.07f, 0.035f, 0.035f, 0}, {kKeep, 3, -3, 0}, {c, c, c, c}},
        {5, 10, {0.07f, 0.035f, 0.035f, 0.035f, 0}, {kKeep, 3.75f, -3.75f, 0, kKeep}, {c, c, c, c, one}},
        {6, 20, {0.035f, 0.021f, 0.021f, 0.00875f, 0.00875f, 0}, {0, 3.75f, -3.75f, 3.75f, -3.75f, 0}, {c, c, c, c, one, two}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("group of " + std::to_string(k.group));
        Runtime::Get().Reset();
        TweenController* race = BuildCourse({.group = k.group, .waypoints = k.waypoints});
        // The offset 1.5 equals none of the formation's own values, so a racer that still has it
        // was not moved sideways. With a template at 0, "left alone" and "set to 0" would look the
        // same.
        race->oppTemplate->transform()->Find("MovingCharacter")->SetLocalPosition(Vector3(kKeep, 0, 0));
        race->_commontexture = c;
        race->_1texture = one;
        race->_2texture = two;
        Frame();
        ASSERT_EQ(race->oppCars.size(), static_cast<size_t>(k.group));
        EXPECT_FLOAT_EQ(race->firstOppPercentage, k.fractions[0]);
        for (int i = 0; i < k.group; ++i) {
            const TweenController::OppCar& racer = race->oppCars[i];
            EXPECT_NEAR(racer.pathPercentage, k.fractions[i], 1e-6f) << "racer " << i;
            EXPECT_FLOAT_EQ(MovingOf(racer)->transform()->localPosition().x, k.offsets[i]) << "racer " << i;
            // oppNum counts from 1, the index into oppCars from 0.
            EXPECT_EQ(CharacterOf(racer)->oppNum, i + 1);
            Renderer* body = CharacterOf(racer)->characterAnimController->_body.get();
            EXPECT_EQ(body->material()->mainTexture().name, k.textures[i]) << "racer " << i;
            // On the ground under its path point, with its marker there too.
            Vector3 onPath = PointOnPath(Points(race->waypoints), racer.pathPercentage);
            EXPECT_VEC_NEAR(racer.startPoint, Vector3(onPath.x, 0, onPath.z), 1e-4f);
            EXPECT_VEC_NEAR(racer.car->transform()->position(), racer.startPoint, 1e-4f);
            EXPECT_EQ(racer.lookTargetTransform->gameObject()->name, racer.car->name + " lookTarget");
        }
    }
}

TEST_F(RaceSetUp, RacersGetTheirComponentsAndLinksBack) {
    TweenController* race = BuildCourse({});
    Frame();
    for (size_t i = 0; i < race->oppCars.size(); ++i) {
        // Has to be a reference: the links back are compared with the address of the element
        // inside oppCars, which a copy would not share.
        TweenController::OppCar& racer = race->oppCars[i];
        GameObject* car = racer.car.get();
        auto* detector = car->GetComponent<OpponentTrapDetector>();
        ASSERT_TRUE(detector && racer.carPos && racer.charState);
        EXPECT_EQ(detector->oppCarRef.get(), &racer);
        EXPECT_EQ(racer.carPos->tweenCar.get(), &racer);
        EXPECT_EQ(racer.charState->tweenCar.opp(), &racer);
        auto* sideways = MovingOf(racer)->GetComponent<OppXmovementScript>();
        EXPECT_EQ(racer.charState->oppXmovemntScript.get(), sideways);
        EXPECT_EQ(sideways->oppCar.get(), &racer);
        EXPECT_TRUE(racer.carPos->isRunning);
        EXPECT_EQ(racer.carPos->allowMove, i == 0) << "only the front racer may move when the race starts";
        EXPECT_FLOAT_EQ(racer.carSpeed, 7);
    }
    EXPECT_FLOAT_EQ(race->finishPercentage, 0.8f);
    // Set-up alone does not start the race, which is why the tests that need movement switch this
    // flag on themselves.
    EXPECT_FALSE(race->race);
}

TEST_F(RaceSetUp, ACustomPathIsFollowedButTheSpeedCountsTheDefaultPath) {
    TweenController* race = BuildCourse({.waypoints = 10, .spacing = 10});
    // Only racer 1 gets a path of its own; racer 0 stays on the shared one as the control.
    race->oppCars[1].customWayPoints = MakePath("Custom", 4, 30, false, 8);
    Frame();
    const TweenController::OppCar& own = race->oppCars[1];
    const TweenController::OppCar& shared = race->oppCars[0];
    EXPECT_EQ(shared.finalPath, race->waypoints);
    EXPECT_EQ(own.finalPath, own.customWayPoints);
    EXPECT_FLOAT_EQ(own.startPoint.x, 8) << "placed on its own path";
    // The factor is 5 divided by the length of the current segment: 5 / 30 here, against 5 / 10 =
    // 0.5 on the default path.
    EXPECT_FLOAT_EQ(own.speedControlFactor, 5.0f / 30);

    // After set-up only the front racer may move, so without this racer 1 would stand still and
    // its step would be 0.
    for (auto& racer : race->oppCars) racer.carPos->allowMove = true;
    race->race = true;
    float before[2] = {shared.pathPercentage, own.pathPercentage};
    PhysicsStep(race, 0.02f);
    // 0.02 s x (70 / 10 x 0.0001) x 60 x speed 7 x the segment's factor: N is the default path's 10.
    EXPECT_NEAR(shared.pathPercentage - before[0], 0.02f * 0.0007f * 60 * 7 * 0.5f, 1e-7f);
    // The step comes to 0.00588 x 5 / 30 = 0.00098. Counting the custom path's own four waypoints
    // would turn 70 / 10 into 70 / 4 and give 0.00245, far outside the tolerance.
    EXPECT_NEAR(own.pathPercentage - before[1], 0.02f * 0.0007f * 60 * 7 * (5.0f / 30), 1e-7f);
    EXPECT_FLOAT_EQ(own.car->transform()->position().x, 8);
}

TEST_F(RaceSetUp, ARacerNearestTheLastWaypointHeadsForTheFirst) {
    TweenController* race = BuildCourse({.waypoints = 5, .spacing = 10});
    // The set-up makes the cars of oppCars itself, but the player's car is supplied here, before
    // the first frame.
    GameObject* car = Instantiate(race->oppTemplate.get());
    race->playerCar.car = car;
    race->playerCar.initialPathPercentage = 100;  // the very end of the path
    Frame();
    EXPECT_EQ(race->playerCar.fromWayPointIndex, 4);
    EXPECT_EQ(race->playerCar.toWayPointIndex, 0);
    // Waypoints lie at z 0 to 40, so the end of the path is waypoint 4 and the next index wraps to
    // 0. That makes the segment the whole 40 units back, and the factor 5 / 40 = 0.125.
    EXPECT_FLOAT_EQ(race->playerCar.speedControlFactor, 5.0f / 40);
    EXPECT_VEC_NEAR(car->transform()->position(), Vector3(0, 0, 40), 1e-4f);
    EXPECT_EQ(race->playerCar.carPos->tweenCar.get(), &race->playerCar);

    // Seen from (1, 0, 0) the points are 1, 1 and 5 away, so a later point has to be strictly
    // nearer to replace an earlier one.
    const Vector3 tie[] = {{0, 0, 0}, {2, 0, 0}, {1, 0, 5}};
    EXPECT_EQ(TweenController::NearestWaypoint(tie, Vector3(1, 0, 0)), 0) << "the first of equally near waypoints";
}

TEST_F(RaceSetUp, AClosedPathsZeroLengthSegmentIsPassedOver) {
    TweenController* race = BuildCourse({.waypoints = 9, .spacing = 10, .closed = true});
    Frame();
    race->race = true;
    TweenController::OppCar& racer = race->oppCars[0];
    const std::vector<Vector3> points = Points(race->waypoints);
    // Heading for the last waypoint, which lies on the first: arriving there skips the empty
    // segment back to the start and goes on to waypoint 1.
    racer.fromWayPointIndex = 7;
    racer.toWayPointIndex = 8;
    racer.car->transform()->SetPosition(points[8] + Vector3(0, 0, 0.5f));
    // Called directly, so the waypoint check sees the car exactly where it was just put, half a
    // unit from waypoint 8.
    race->LateUpdate();
    EXPECT_EQ(racer.fromWayPointIndex, 0);
    EXPECT_EQ(racer.toWayPointIndex, 1);
    // The skipped segment has length 0, and 5 divided by 0 would be infinite; the factor has to
    // come from the segment between waypoints 0 and 1.
    EXPECT_TRUE(std::isfinite(racer.speedControlFactor));
    EXPECT_FLOAT_EQ(racer.speedControlFactor, 5 / Distance(points[0], points[1]));
}

TEST_F(RaceSetUp, AFractionPastOneWrapsOntoThePath) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        Runtime::Get().Reset();
        TweenController* race = BuildCourse({.waypoints = 9, .closed = closed});
        Frame();
        race->race = true;
        TweenController::OppCar& racer = race->oppCars[0];
        racer.pathPercentage = 1.25f;
        PhysicsStep(race);  // racer 0 may move from the start, so it also advances a little
        const std::vector<Vector3> points = Points(race->waypoints);
        // The expected point is taken from the fraction as it stands after the step, so the small
        // advance does not matter here.
        EXPECT_VEC_NEAR(racer.car->transform()->position(), PointOnPath(points, TweenController::Frac(racer.pathPercentage)),
                        1e-4f);
        // Checks the place without Frac: 1.25 has to land near the point at 0.25, with one unit
        // allowed for the advance.
        EXPECT_LT(Distance(racer.car->transform()->position(), PointOnPath(points, 0.25f)), 1.0f);
    }
}

TEST_F(RaceSetUp, ContentThatCannotMakeARaceIsReportedAndLeftIdle) {
    struct Case {
        const char* what;
        void (*spoil)(TweenController*);
        const char* message;
    };
    // Each entry breaks one thing in a course that otherwise sets up, and names the exact middle
    // part of the line expected in the log. The spoilers capture nothing, so they convert to plain
    // function pointers.
    const Case cases[] = {
        {"no template", [](TweenController* r) { r->oppTemplate = nullptr; }, "oppTemplate is not set"},
        {"a template without a character", [](TweenController* r) { r->oppTemplate = r->lookAtCube; },
         "oppTemplate 'LookTarget' has no CharStateScript"},
        {"one waypoint", [](TweenController* r) { r->waypoints.resize(1); }, "waypoints: a path needs at least two waypoints"},
        {"too few spawn points", [](TweenController* r) { r->spawnPoints.pop_back(); },
         "spawnPoints has 3 entries for 4 racers in oppCars; each racer needs one"},
        {"an empty group", [](TweenController* r) { r->oppCars.clear(); r->spawnPoints.clear(); },
         "oppCars has 0 racers; a group has 1 to 6"},
        {"a custom path of one", [](TweenController* r) { r->oppCars[2].customWayPoints = {r->waypoints[0]}; },
         "oppCars[2].customWayPoints: a path needs at least two waypoints"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Runtime::Get().Reset();
        TweenController* race = BuildCourse({});
        k.spoil(race);
        LogCapture log;
        Frame();
        EXPECT_TRUE(log.Contains(std::string("Race: TweenController: ") + k.message + "; the race is not set up"))
            << (log.lines().empty() ? "" : log.lines().back());
        // No racer may have a car, even where only the third one's path is bad: the content is
        // refused as a whole, not racer by racer. For the empty group the loop has nothing to
        // visit.
        for (auto& racer : race->oppCars) EXPECT_FALSE(racer.car);
        // Switches the race on and asks for the start effect although nothing was set up. There is
        // no expectation after this; the case passes by getting through half a second.
        race->race = true;
        race->startEffect();
        RunFor(0.5);  // an idle controller does nothing, whatever is asked of it
    }
}

}  // namespace
}  // namespace hr::game::test
