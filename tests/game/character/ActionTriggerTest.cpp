// Action and state triggers: the nearest-point search for the action's end, the distance a
// waypoint action covers, the calls a runner's entry and stays make, and the basic state a state
// trigger sets.
#include <cmath>

#include "game/character/ActionTrigger.h"
#include "game/character/CharacterCourse.h"
#include "game/character/StateTriggerScript.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "tween/PathCurve.h"

namespace hr::game::test {
namespace {

// Places a trigger on the course, lets one frame pass so that it takes over the path and searches
// for its end, then hands racer colliders straight to its entry and stay handlers. The order
// matters: the race must exist before the trigger starts, and the end point and any moved
// waypoints must be in place before that first frame. Results are read from the trigger's own
// fields, such as finalDistance, and from the racer's animator and speed.
class ActionTriggers : public CharacterTest {
protected:
    /// An action trigger placed on the course with its end point `endZ` along the straight path.
    ActionTrigger* MakeTrigger(ActionCatalogue action, float endZ) {
        GameObject* go = GameObject::Create("Trigger");
        go->AddComponent<BoxCollider>()->isTrigger = true;
        GameObject* end = GameObject::Create("End", go->transform());
        // A world position, so the end stays at endZ on the path wherever the parent trigger
        // stands.
        end->transform()->SetPosition(Vector3(0, 0, endZ));
        auto* t = go->AddComponent<ActionTrigger>();
        t->selectAction = action;
        t->actionEndPoint = end->transform();
        return t;
    }
    // The capsule on the racer's root object is the one that triggers react to; colliders further
    // down the hierarchy do not count.
    static Collider* ColliderOf(TweenController::TweenCar& racer) { return racer.car->GetComponent<CapsuleCollider>(); }
};

TEST_F(ActionTriggers, TheEndIsTheNearestPointOfTheCoursePath) {
    TweenController* race = Race();
    ActionTrigger* t = MakeTrigger(ActionCatalogue::StepUp, 45);
    // The trigger fills its path, step and end fraction during this frame; the checks below would
    // find them unset without it.
    Frame();
    EXPECT_EQ(t->path.size(), race->waypoints.size());
    EXPECT_FLOAT_EQ(t->pathIncrementer, 7 * 0.0001f) << "the player record's speed";
    // The stored end is a fraction of the path, so it is turned back into a point to compare with
    // z = 45. The search moves in steps of 0.0007, which is why a small tolerance is needed.
    EXPECT_NEAR(PointOnPath(Points(race->waypoints), t->endPathPercentage).z, 45, 0.05f);
    // Two entries, although MakeTrigger assigned neither startwayPoint nor endwayPoint.
    ASSERT_EQ(t->waypoints.size(), 2u);
}

TEST_F(ActionTriggers, ASearchWithoutAStepUsesTheRacersSpeedAndEnds) {
    const std::vector<Ref<Transform>> path = MakePath("Course", 10, 10, false);
    // Zero and negative steps would never advance the search. Neither would 1e-12 for long:
    // neighbouring floats near 0.5 are about 6e-8 apart, so adding it changes nothing.
    for (float step : {0.0f, -1.0f, 1e-12f}) {
        SCOPED_TRACE(step);
        // The target lies 3 beside the path, so the nearest point is the one level with it at z =
        // 63.
        const float t = ActionTrigger::NearestPathPosition(path, Vector3(3, 0, 63), step);
        // The tiny positive step is held to the tighter tolerance, so whatever replaces it must be
        // finer than the step derived from the racer's speed.
        EXPECT_NEAR(PointOnPath(Points(path), t).z, 63, step > 0 ? 0.01f : 0.05f);
    }
    EXPECT_FLOAT_EQ(ActionTrigger::NearestPathPosition(path, Vector3(0, 0, -50), 0.01f), 0) << "ties keep t = 0";
    // An empty path has no point to measure and yields 0 instead of reading past its end.
    EXPECT_FLOAT_EQ(ActionTrigger::NearestPathPosition({}, Vector3(0, 0, 5), 0.01f), 0);
}

TEST_F(ActionTriggers, AWaypointActionCoversTheCourseSegmentsBetweenItsWaypointsComputedOnce) {
    TweenController* race = Race();
    ActionTrigger* t = MakeTrigger(ActionCatalogue::jumpOver, 60);
    race->waypoints[5]->SetLocalPosition(Vector3(4, 0, 50));  // segments 4-5 and 5-6 grow
    // The trigger's own markers sit where course waypoints 4 and 7 are.
    GameObject* a = GameObject::Create("A", race->waypoints[0]->parent());
    GameObject* b = GameObject::Create("B", race->waypoints[0]->parent());
    // Markers are matched to course waypoints by local position and not by identity, which is why
    // both are created under the waypoints' parent.
    a->transform()->SetLocalPosition(race->waypoints[4]->localPosition());
    b->transform()->SetLocalPosition(race->waypoints[7]->localPosition());
    t->startwayPoint = a->transform();
    t->endwayPoint = b->transform();
    t->wayPointAnimation = true;
    Frame();
    TweenController::OppCar& racer = race->oppCars[0];
    t->OnTriggerEnter(ColliderOf(racer));
    // Waypoint 5 stands 4 aside and 10 further on, so each neighbouring segment is sqrt(116),
    // about 10.77. With the straight 10 from 6 to 7 the total is about 31.54.
    const float side = std::sqrt(16.0f + 100.0f);
    EXPECT_NEAR(t->finalDistance, side + side + 10, 1e-4f);
    // Would lengthen the segments on both sides of waypoint 6, so an unchanged sum proves that the
    // stay did not compute it again.
    race->waypoints[6]->SetLocalPosition(Vector3(30, 0, 60));
    t->OnTriggerStay(ColliderOf(racer));
    EXPECT_NEAR(t->finalDistance, side + side + 10, 1e-4f) << "kept from the first time";
    EXPECT_FALSE(Flag(racer, "animTransforming")) << "a waypoint action is not carried by the animation";

    t->wayPointAnimation = false;
    t->OnTriggerStay(ColliderOf(racer));
    // Without waypoints the same field carries the end's fraction of the path instead of a length.
    EXPECT_FLOAT_EQ(t->finalDistance, t->endPathPercentage);
    EXPECT_TRUE(Flag(racer, "animTransforming"));
}

TEST_F(ActionTriggers, WaypointsThatAreNotOnTheCourseGiveNoDistance) {
    TweenController* race = Race();
    ActionTrigger* t = MakeTrigger(ActionCatalogue::jumpOver, 60);
    GameObject* a = GameObject::Create("A");
    // Matches no course waypoint. One unmatched marker is enough to give 0, even though the other
    // is a real waypoint.
    a->transform()->SetLocalPosition(Vector3(1, 2, 3));
    t->startwayPoint = a->transform();
    t->endwayPoint = race->waypoints[3];
    t->wayPointAnimation = true;
    Frame();
    t->OnTriggerEnter(ColliderOf(race->oppCars[0]));
    EXPECT_EQ(t->finalDistance, 0);
    EXPECT_FLOAT_EQ(AnimatorOf(race->oppCars[0])->GetFloat("speedMultiplier"), 1) << "no distance, no fitting";
}

TEST_F(ActionTriggers, EveryStayScalesTheSpeedAgainAndTheEndRestoresTheLastSavedOne) {
    TweenController* race = Race();
    ActionTrigger* t = MakeTrigger(ActionCatalogue::jumpOver, 40);
    t->speedMultiplier = 1.2f;
    Frame();
    TweenController::OppCar& racer = race->oppCars[0];
    // With a speed of 7, the three calls give 8.4, 10.08 and 12.096. Each one saves the speed it
    // finds before scaling it, so the last saved value is 10.08.
    const float v = racer.carSpeed;
    t->OnTriggerEnter(ColliderOf(racer));
    t->OnTriggerStay(ColliderOf(racer));
    t->OnTriggerStay(ColliderOf(racer));
    EXPECT_NEAR(racer.carSpeed, v * 1.2f * 1.2f * 1.2f, 1e-4f);
    // Placed at the trigger's end so that the next per-frame step finishes the action and restores
    // the saved speed.
    racer.pathPercentage = t->endPathPercentage;
    AfterFrame(Char(racer));
    EXPECT_NEAR(racer.carSpeed, v * 1.2f * 1.2f, 1e-4f);
}

TEST_F(ActionTriggers, OnlyACharactersOwnColliderSetsOffAnAction) {
    TweenController* race = Race();
    ActionTrigger* t = MakeTrigger(ActionCatalogue::StepUp, 40);
    Frame();
    TweenController::OppCar& racer = race->oppCars[0];
    // This collider belongs to the same racer but sits deeper in its hierarchy, so being part of a
    // racer is not enough to start an action.
    Collider* sensor = racer.car->transform()->Find("MovingCharacter/Sensors/DeathSensor")->gameObject()->GetComponent<Collider>();
    t->OnTriggerEnter(sensor);
    EXPECT_FALSE(Flag(racer, "stepUp"));
    t->OnTriggerEnter(ColliderOf(racer));
    EXPECT_TRUE(Flag(racer, "stepUp"));
}

TEST_F(ActionTriggers, AStateTriggerSetsTheBasicStateOnEntryAndStay) {
    TweenController* race = Race();
    auto* s = GameObject::Create("State")->AddComponent<StateTriggerScript>();
    s->chooseAnimState = AnimStates::CRAWL;
    TweenController::OppCar& racer = race->oppCars[0];
    s->OnTriggerEnter(ColliderOf(racer));
    EXPECT_EQ(Anim(racer)->currentState, AnimStates::CRAWL);
    EXPECT_EQ(AnimatorOf(racer)->GetInteger("stateNum"), 4);
    s->chooseAnimState = AnimStates::HANG_FREE;
    // A different state from the entry's, so the change to 2 can only come from the stay.
    s->OnTriggerStay(ColliderOf(racer));
    EXPECT_EQ(AnimatorOf(racer)->GetInteger("stateNum"), 2);
}

}  // namespace
}  // namespace hr::game::test
