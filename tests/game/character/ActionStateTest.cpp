// The action state machine: what each catalogue action raises and sets, turning and wall facing,
// the look-at resume, the path transform, the end of speed-scaled actions, the crash and the zones
// on the course.
#include <cmath>

#include "audio/AudioSource.h"
#include "game/audio/SoundManager.h"
#include "game/character/CharacterCourse.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"

namespace hr::game::test {
namespace {

// Puts a racer from a freshly built race through its character script and reads the outcome from
// three places: the animator's switches, the racer's own record and the transform of its moving
// model. Most calls go straight to the script, so a result is either there at once or appears
// after the test lets time pass with Frame, AfterFrame or RunFor. Tests that loop over cases reset
// the runtime first and then fetch the race, racer and script again, because pointers taken before
// a reset belong to the previous scene.
class ActionState : public CharacterTest {};

// One row of expectations, written positionally in the table below, so a new field has to go at
// the end or be added to every row.
struct ActionCase {
    ActionCatalogue action;
    // Each listed switch must be on; a further switch that happens to be on does not fail the row.
    std::vector<const char*> raised;  // animator switches on afterwards
    // A 0 fits both an action that sends the run state and one that leaves the number untouched.
    int stateNum;                     // the basic state sent
    // DropToFreeHang has false here although it also takes its heading from the wall: it sets
    // setBackRotation instead of rotatePlayer, and the checks treat it separately.
    bool facesWall;                   // turns toward the wall (and may rotate)
    bool setsEnd;                     // the action ends at the trigger's end position
    // The test passes a multiplier of 1, so the speed itself would not change; jumpNow is what
    // shows that the scaling path was taken.
    bool speedScaled;                 // the racer's speed is scaled (jumpNow)
};

TEST_F(ActionState, EveryActionDoesItsCatalogueWork) {
    using A = ActionCatalogue;
    const ActionCase cases[] = {
        {A::RunState, {}, 0, false, false, false},
        {A::BracedHangState, {"climbX"}, 1, true, false, false},
        {A::FreeHangState, {}, 2, true, false, false},
        {A::CrouchState, {}, 3, false, false, false},
        {A::CrawlState, {}, 4, false, false, false},
        {A::StepUp, {"stepUp"}, 0, false, true, false},
        {A::Jump, {"jumpChar"}, 0, true, false, false},
        {A::HangMoveSideWays, {"climbX"}, 0, false, false, false},
        {A::HangClimbUpLadder, {"climbLadder"}, 0, false, false, false},
        {A::HangClimbUpWall, {"climbWall"}, 0, false, false, false},
        {A::HangHopRight, {"hangHopRight"}, 0, false, true, true},
        {A::HangHopLeft, {"hangHopLeft"}, 0, false, true, true},
        {A::TurnRightOnLedge, {}, 0, false, false, false},
        {A::TurnLeftOnLedge, {}, 0, false, false, false},
        {A::ClimbUpFromBracedHang, {"climbOutOfHang"}, 0, false, true, false},
        {A::DropToFreeHang, {"dropToFreeHang"}, 2, false, true, false},
        {A::DropOutOfBracedHang, {"dropOutOfHang"}, 0, false, true, false},
        {A::DropOutOfFreeHang, {"dropOutOfFreeHang"}, 0, true, true, true},
        {A::WallJump, {"jumpChar"}, 0, true, true, false},
        {A::WallRun, {"wallRun"}, 0, true, true, false},
        {A::VaultJump, {"vaultJump"}, 0, true, true, false},
        {A::HangHopUp, {"hangHopUp"}, 0, false, true, false},
        {A::HighJump, {"highJump"}, 0, true, true, true},
        {A::jumpOver, {"slide"}, 0, true, true, true},
        {A::VaultJump2, {"vaultJump2"}, 0, true, true, false},
        {A::VaultJump3, {"vaultJump3"}, 0, true, true, false},
    };
    // Fails as soon as the catalogue grows without a matching row, so a new action cannot go
    // untested by accident.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(kActionCount));
    for (const ActionCase& k : cases) {
        SCOPED_TRACE(ActionName(k.action));
        // Without the reset, switches raised by one action would still be on when the next one is
        // checked. It has to come before Race(), which builds the scene anew.
        Runtime::Get().Reset();
        TweenController* race = Race();
        TweenController::OppCar& racer = race->oppCars[0];
        CharStateScript* c = Char(racer);
        GameObject* wall = GameObject::Create("Wall");
        // A yaw of 30 makes the expected heading recognisable: the wall's 30 plus 90 gives the 120
        // checked below.
        wall->transform()->SetEulerAngles(Vector3(0, 30, 0));
        // Copied before the action, so that actions without a turn can be shown to leave the
        // heading exactly as it was.
        const Vector3 facing = c->directionToFace;

        // The values that matter below are the end position 0.5, the wall with its side 1, and the
        // final speed multiplier 1.
        c->PerformAction(k.action, 0.5f, wall->transform(), 1, true, 0, 10, true, 1);

        for (const char* flag : k.raised) EXPECT_TRUE(Flag(racer, flag)) << flag;
        EXPECT_EQ(AnimatorOf(racer)->GetInteger("stateNum"), k.stateNum);
        EXPECT_EQ(Flag(racer, "animTransforming"), k.action != A::RunState) << "RunState never carries";
        // A racer fresh from Race() has an end of 0, so 0 here means that the action did not write
        // one.
        EXPECT_EQ(c->animTransEndPathPercentage, k.setsEnd ? 0.5f : 0.0f);
        EXPECT_EQ(racer.carPos->jumpNow, k.speedScaled);
        const bool turnsToWall = k.facesWall || k.action == A::DropToFreeHang;
        if (turnsToWall) {
            // DeltaAngle compares directions rather than numbers, so a heading stored as -240
            // would pass as well as 120.
            EXPECT_NEAR(DeltaAngle(c->directionToFace.y, 120), 0, 1e-3f);
        }
        EXPECT_EQ(c->rotatePlayer, k.facesWall || k.action == A::TurnLeftOnLedge);
        EXPECT_EQ(c->setBackRotation, k.action == A::DropToFreeHang);
        // The two ledge turns are left out because they change the heading by 90 degrees without
        // looking at the wall; they have their own test.
        if (!turnsToWall && k.action != A::TurnLeftOnLedge && k.action != A::TurnRightOnLedge) {
            EXPECT_EQ(c->directionToFace, facing);
        }
    }
}

TEST_F(ActionState, AValueOutsideTheCatalogueOnlyMerges) {
    TweenController* race = Race();
    TweenController::OppCar& racer = race->oppCars[1];  // stands 3 to the right
    // kActionCount is one past the last catalogue value, so no action matches it. The wall may be
    // null because nothing is left to turn toward.
    Char(racer)->PerformAction(static_cast<ActionCatalogue>(kActionCount), 0.5f, nullptr, 0, true, 0, 10, true, 1);
    EXPECT_FALSE(Flag(racer, "animTransforming"));
    // Time enough for the sideways move from 3 to 0 to finish; checked right after the call, the
    // model would still be on its way.
    RunFor(0.4);
    EXPECT_NEAR(MovingOf(racer)->transform()->localPosition().x, 0, 1e-4f);
}

TEST_F(ActionState, AFinishedRacerIgnoresActionsButStillMerges) {
    TweenController* race = Race();
    TweenController::OppCar& racer = race->oppCars[1];
    // Set before the call, since the script consults it when the action is requested. StepUp would
    // otherwise raise its switch and store the end 0.5, as the catalogue table shows.
    racer.finishReached = true;
    Char(racer)->PerformAction(ActionCatalogue::StepUp, 0.5f, nullptr, 0, false, 0, 10, true, 1);
    EXPECT_FALSE(Flag(racer, "stepUp"));
    EXPECT_FALSE(Flag(racer, "animTransforming"));
    EXPECT_EQ(Char(racer)->animTransEndPathPercentage, 0);
    RunFor(0.4);
    EXPECT_NEAR(MovingOf(racer)->transform()->localPosition().x, 0, 1e-4f) << "merged onto the centre line";
}

TEST_F(ActionState, TurningOnALedgeLeftTurnsAtOnceRightOnlyChangesTheHeading) {
    TweenController* race = Race();
    CharStateScript* c = Char(race->oppCars[0]);
    // Headings are compared relative to this value and as plain numbers, so a stored angle wrapped
    // by 360 degrees would fail.
    const float start = c->directionToFace.y;
    c->PerformAction(ActionCatalogue::TurnRightOnLedge, 0, nullptr, 0, false, 0, 0, false, 1);
    EXPECT_NEAR(c->directionToFace.y, start - 90, 1e-4f);
    EXPECT_FALSE(c->rotatePlayer);
    c->PerformAction(ActionCatalogue::TurnLeftOnLedge, 0, nullptr, 0, false, 0, 0, false, 1);
    // The second left turn shows that turns add up: start - 90 after the right turn, then start,
    // then start + 90.
    c->PerformAction(ActionCatalogue::TurnLeftOnLedge, 0, nullptr, 0, false, 0, 0, false, 1);
    EXPECT_NEAR(c->directionToFace.y, start + 90, 1e-4f);
    EXPECT_TRUE(c->rotatePlayer);
    // The flag may be set by the call itself or by the next per-frame step. The comma expression
    // runs that step only if the flag is still off.
    EXPECT_TRUE(c->stopLookAt || (AfterFrame(c), c->stopLookAt)) << "the race leaves the heading alone while turning";
}

// The model is first lowered to -3 in a braced hang, then the state is switched and the look-at
// resumed. Only the state differs between the cases, so it alone decides whether the model stays
// at -3 or rises to 0.
TEST_F(ActionState, ResumingTheLookAtKeepsABracedHangLowAndLiftsEveryOtherState) {
    const struct {
        AnimStates state;
        float height;
    } cases[] = {{AnimStates::HANG_BRACED, -3}, {AnimStates::HANG_FREE, 0}, {AnimStates::RUN, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.state));
        Runtime::Get().Reset();
        TweenController* race = Race();
        TweenController::OppCar& racer = race->oppCars[0];
        CharStateScript* c = Char(racer);
        GameObject* wall = GameObject::Create("Ledge");
        // The lowering belongs to the braced hang, so this state has to be in place before
        // faceWall is called.
        Anim(racer)->setCharAnimState(AnimStates::HANG_BRACED);
        c->faceWall(wall->transform(), 1, 0.3f, 0.5f, true);
        RunFor(0.5);
        // An assertion, because a model that never went down would make the later height of 0
        // prove nothing.
        ASSERT_NEAR(MovingOf(racer)->transform()->localPosition().y, -3, 1e-3f);
        // Switched before the routine starts, so that the routine works with the state under test.
        Anim(racer)->setCharAnimState(k.state);
        c->StartRoutine(c->ResumeLookAt(5));
        RunFor(0.6);
        EXPECT_NEAR(MovingOf(racer)->transform()->localPosition().y, k.height, 1e-3f);
        EXPECT_FALSE(c->rotatePlayer);
    }
}

// The clip's progress stands in for time. Up to 0.2 the racer stays where it is; beyond that, the
// progress minus 0.2 is the share of the way to the end that it has covered.
TEST_F(ActionState, TheAnimationCarriesTheRacerFromAFifthOfTheClip) {
    TweenController* race = Race();
    TweenController::OppCar& racer = race->oppCars[0];
    CharStateScript* c = Char(racer);
    racer.pathPercentage = 0.1f;
    c->animTransEndPathPercentage = 0.5f;
    // Turns the carrying on directly, without an action, so no other switch or speed change plays
    // a part.
    Anim(racer)->animTransformStart(true);
    // Written by hand here; in a running animator the ActionComplete hook supplies this value from
    // the state's normalized time.
    AnimatorOf(racer)->SetFloat("currentActionTime", 0.15f);
    AfterFrame(c);
    EXPECT_FLOAT_EQ(racer.pathPercentage, 0.1f);
    EXPECT_FALSE(c->animTrans);
    AnimatorOf(racer)->SetFloat("currentActionTime", 0.45f);
    AfterFrame(c);
    // At 0.45 the share is 0.45 - 0.2 = 0.25, so the racer stands at 0.1 + 0.4 * 0.25 = 0.2. The
    // share is not stretched to reach 1 at the end of the clip, which would give 0.3125.
    EXPECT_FLOAT_EQ(racer.pathPercentage, 0.1f + (0.5f - 0.1f) * 0.25f);
    EXPECT_TRUE(c->animTrans) << "the race leaves the fraction to the animation meanwhile";
    Anim(racer)->ManuallyAnimOff();
    // ManuallyAnimOff acts on the animator switch; the controller's flag and animTrans follow only
    // when a frame has run.
    Frame();
    EXPECT_FALSE(Anim(racer)->animTransforming) << "the controller saw the switch go off";
    EXPECT_FALSE(c->animTrans);
}

TEST_F(ActionState, ASpeedScaledActionEndsAtItsEndWithTheSpeedItSaved) {
    TweenController* race = Race();
    TweenController::OppCar& racer = race->oppCars[0];
    CharStateScript* c = Char(racer);
    c->PerformAction(ActionCatalogue::jumpOver, 0.4f, nullptr, 0, false, 0, 10, false, 1.5f);
    // The record's speed of 7 times the multiplier 1.5.
    EXPECT_FLOAT_EQ(racer.carSpeed, 10.5f);
    // The action ends at 99 % of its end position, here 0.4 * 0.99 = 0.396. The two positions
    // tried, 0.39 and 0.397, lie just on either side of it.
    racer.pathPercentage = 0.39f;
    AfterFrame(c);
    EXPECT_TRUE(racer.carPos->jumpNow) << "not yet at 99 % of the end";
    racer.pathPercentage = 0.397f;
    AfterFrame(c);
    EXPECT_FALSE(racer.carPos->jumpNow);
    // The value saved when the action began comes back, rather than the scaled speed being divided
    // by 1.5.
    EXPECT_FLOAT_EQ(racer.carSpeed, 7);
    EXPECT_FALSE(Flag(racer, "slide"));
    EXPECT_TRUE(Flag(racer, "moveChar"));
}

TEST_F(ActionState, AJumpMarkerBeforeAnySpeedScaledActionLeavesTheSpeedAlone) {
    TweenController* race = Race();
    TweenController::OppCar& racer = race->oppCars[0];
    racer.carPos->jumpNow = true;  // as a "JumpStart" marker sets it
    // No action has stored an end, so it is still 0 and any position on the path already counts as
    // past it; the jump therefore ends at the first check.
    racer.pathPercentage = 0.2f;
    AfterFrame(Char(racer));
    EXPECT_FLOAT_EQ(racer.carSpeed, 7) << "actualSpeed was never saved: restoring it would stop the racer";
    EXPECT_FALSE(racer.carPos->jumpNow);
}

TEST_F(ActionState, TheTriggersDelayEndsThePathTransformEarly) {
    TweenController* race = Race();
    TweenController::OppCar& racer = race->oppCars[0];
    CharStateScript* c = Char(racer);
    GameObject* wall = GameObject::Create("Ledge");
    wall->transform()->SetEulerAngles(Vector3(0, 90, 0));
    c->PerformAction(ActionCatalogue::DropToFreeHang, 0.3f, wall->transform(), 1, false, 0.2f, 10, true, 1);
    // Repeats the request as a racer staying inside a trigger does. The first request's pending
    // switch-off must not cause a second completion.
    c->PerformAction(ActionCatalogue::DropToFreeHang, 0.3f, wall->transform(), 1, false, 0.2f, 10, true, 1);
    // At 0.1 s the delay of 0.2 s is still running; the next wait brings the total to 0.3 s,
    // safely past it.
    RunFor(0.1);
    EXPECT_TRUE(Anim(racer)->animTransforming);
    RunFor(0.2);
    EXPECT_FALSE(Anim(racer)->animTransforming) << "switched off once, 0.2 s after the last request";
    // DropToFreeHang raised this flag when it was requested. Completion consumes it and begins the
    // turn back toward the wall, which the last check waits for.
    EXPECT_FALSE(c->setBackRotation) << "the action completed";
    race->race = false;  // the race would turn the racer along its path again at the next step
    RunFor(0.3);
    EXPECT_NEAR(DeltaAngle(racer.car->transform()->eulerAngles().y, 180), 0, 0.5f) << "turned back to the wall + 90";
}

// Both kinds of racer lose their visible model and leave one set of debris. They differ in what
// follows: an opponent stops running and the sound flags stay alone, while the player keeps
// running and the sound is switched.
TEST_F(ActionState, ACrashThrowsDebrisOnceAndStopsAnOpponentOrPlaysThePlayersSound) {
    for (const char* tag : {"opponent", "Player"}) {
        SCOPED_TRACE(tag);
        Runtime::Get().Reset();
        SoundManager* sound = GameObject::Create("Sound")->AddComponent<SoundManager>();
        TweenController* race = Race();
        TweenController::OppCar& racer = race->oppCars[0];
        // Gets the racer running first, so that a cleared isRunning afterwards can only come from
        // the crash.
        race->allowOppMove(racer);
        racer.car->tag = tag;
        // Both flags start opposite to what a player's crash leaves behind, so an untouched flag
        // and a switched one can be told apart.
        sound->fadeOutSound = false;
        sound->fadeInSound = true;
        CharStateScript* c = Char(racer);
        c->boxCrash();
        // The second call meets a character that has already crashed and must not throw debris
        // again.
        c->boxCrash();
        Frame();
        EXPECT_TRUE(c->crashed);
        EXPECT_FALSE(MovingOf(racer)->activeSelf());
        int debris = 0;
        // Counts scene roots by the name a spawned copy receives; each match adds 1 because the
        // comparison converts to an integer.
        for (GameObject* go : Runtime::Get().activeScene()->roots) debris += go->name == "CrashBoxes(Clone)";
        EXPECT_EQ(debris, 1);
        // The tag is a character pointer, and turning it into a string makes this compare the text
        // instead of two addresses.
        const bool player = std::string(tag) == "Player";
        EXPECT_EQ(racer.carPos->isRunning, player) << "an opponent is stopped through the race controller";
        EXPECT_EQ(sound->fadeOutSound, player);
        EXPECT_EQ(sound->fadeInSound, !player);
    }
}

TEST_F(ActionState, ALandingZoneEndsAFlightOnceAndOnlyForAFlyingRacer) {
    TweenController* race = Race();
    TweenController::OppCar& racer = race->oppCars[0];
    CharStateScript* c = Char(racer);
    GameObject* zone = GameObject::Create("Landing");
    zone->tag = "goDown";
    auto* box = zone->AddComponent<BoxCollider>();
    // Movement is allowed before every entry, so a cleared flag marks exactly the entry that ended
    // the flight.
    racer.carPos->allowMove = true;
    c->OnTriggerEnter(box);
    EXPECT_FALSE(c->goDown) << "the racer is not showing its flying model";
    EXPECT_TRUE(racer.carPos->allowMove);
    c->FlyingCharacter->SetActive(true);
    c->OnTriggerEnter(box);
    EXPECT_TRUE(c->goDown);
    EXPECT_FALSE(racer.carPos->allowMove);
    // Allowed again by hand: had the flag stayed false from the landing, an effect of the second
    // entry could not be seen.
    racer.carPos->allowMove = true;
    c->OnTriggerEnter(box);
    EXPECT_TRUE(racer.carPos->allowMove) << "no effect the second time";
}

TEST_F(ActionState, MergeAndSeparateZonesMoveTheModelUnlessTheRootIsThePlayer) {
    TweenController* race = Race();
    TweenController::OppCar& racer = race->oppCars[1];  // formation offset +3
    CharStateScript* c = Char(racer);
    GameObject* merge = GameObject::Create("Merge");
    merge->tag = "merge";
    // The handlers are called directly with the zone's collider, so the zone needs neither a
    // position nor an actual overlap.
    c->OnTriggerEnter(merge->AddComponent<BoxCollider>());
    RunFor(0.4);
    EXPECT_NEAR(MovingOf(racer)->transform()->localPosition().x, 0, 1e-4f);
    GameObject* split = GameObject::Create("Split");
    split->tag = "seperate";
    // Only the root's tag changes between the two stays in the same zone, which pins the different
    // outcome on the tag.
    racer.car->tag = "Player";
    c->OnTriggerStay(split->AddComponent<BoxCollider>());
    RunFor(0.6);
    EXPECT_NEAR(MovingOf(racer)->transform()->localPosition().x, 0, 1e-4f) << "a Player root ignores the zones";
    racer.car->tag = "opponent";
    c->OnTriggerStay(split->GetComponent<BoxCollider>());
    RunFor(0.6);
    // Back at its own formation offset of 3, not merely somewhere away from the centre line.
    EXPECT_NEAR(MovingOf(racer)->transform()->localPosition().x, 3, 1e-4f);
}

TEST_F(ActionState, ACharacterFiresWhileTheFinishAsksForIt) {
    TweenController* race = Race();
    TweenController::OppCar& racer = race->oppCars[0];
    CharStateScript* c = Char(racer);
    GameObject* bullet = GameObject::Create("Bullet");
    // Gravity would bend the flight and spoil the velocity check after the run.
    bullet->AddComponent<Rigidbody>()->useGravity = false;
    // No other character receives a projectile, so every bullet found below came from this one.
    c->bullet = bullet;
    c->spawnPoint = racer.car;
    // A static switch shared by all characters. It outlives this test's race, which is why the
    // test lowers it again at the end.
    CharStateScript::fired = true;
    // The shots fall at 0.2 s and 0.4 s. A shot at the very start would make three, and the next
    // regular one is not due until 0.6 s.
    RunFor(0.45);
    int shots = 0;
    for (GameObject* go : Runtime::Get().activeScene()->roots)
        if (go->name == "Bullet(Clone)") {
            ++shots;
            // The dot product measures the speed along the racer's facing, so the check holds
            // whichever way the course points the racer.
            EXPECT_NEAR(Dot(go->GetComponent<Rigidbody>()->velocity, racer.car->transform()->forward()), 500, 1e-2f);
        }
    EXPECT_EQ(shots, 2) << "one shot each 0.2 s from the character given a projectile";
    CharStateScript::fired = false;
}

}  // namespace
}  // namespace hr::game::test
