// The set pieces: the vehicle finish, the shooting finish, the drone with its flight and attack,
// the destructible prop and the spinning decorations.
#include <cmath>

#include "anim/Animator.h"
#include "core/Log.h"
#include "core/Random.h"
#include "game/GameTest.h"
#include "game/character/CharacterAnimController.h"
#include "game/flow/UiManager.h"
#include "game/race/FinishPointScript.h"
#include "game/race/RaceCourse.h"
#include "game/setpieces/DestroyItem.h"
#include "game/setpieces/GunManManager.h"
#include "game/setpieces/KillEnemies.h"
#include "game/setpieces/LightningBeam.h"
#include "game/setpieces/RandomFlyer.h"
#include "game/setpieces/RotateCircle.h"
#include "game/setpieces/RotateForLog.h"
#include "game/setpieces/Ship.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "render/Camera.h"
#include "render/LineRenderer.h"
#include "ui/Image.h"

namespace hr::game::test {
namespace {

// Sets up each set piece from bare objects and drives it by calling its triggers and methods
// directly, then runs time forward to just before and just after each delay. The helpers make
// tagged colliders, a ship with a short path and finish points; the Flyer fixture adds a drone.
// Racers and their states exist only after the first Frame, so guns and finish triggers come after
// it. CharStateScript::fired is a static flag shared by the shooting finish, the blast and the
// breakable prop, and several tests set it by hand to see who clears it.
class Setpieces : public GameTest {
protected:
    // The default place lies 100 units below the course, so physics brings nothing into contact
    // with the collider. Tests hand it to OnTriggerEnter themselves.
    static Collider* Tagged(const std::string& tag, const Vector3& at = {0, -100, 0}) {
        GameObject* go = GameObject::Create(tag);
        go->tag = tag;
        go->transform()->SetPosition(at);
        return go->AddComponent<BoxCollider>();
    }
    // The path starts where the ship stands, so departure brings no jump, and its first stretch
    // runs straight along z, which lets a test measure progress by z alone.
    static Ship* MakeShip(float levelCompleteAfter) {
        GameObject* go = GameObject::Create("Ship");
        go->transform()->SetPosition(Vector3(0, 0, 100));
        auto* ship = go->AddComponent<Ship>();
        ship->wayPoints = {{0, 0, 100}, {0, 0, 120}, {20, 0, 140}};
        ship->_time = 3;
        ship->LevelCompleteAfterSeconds = levelCompleteAfter;
        ship->particles.emplace_back(GameObject::Create("Exhaust", go->transform()));
        return ship;
    }
    /// An ordinary or vehicle finish point, far from the course so only the test touches it.
    static Collider* Finish(bool ship) {
        Collider* zone = Tagged("FinishPoint");
        auto* data = zone->gameObject()->AddComponent<FinishPointScript>();
        data->ship = ship;
        // Racers are switched off after arriving only at a vehicle finish; at an ordinary one they
        // have to stay visible for their finish stance.
        data->hideObj = ship;
        return zone;
    }
};

// ---- the vehicle -----------------------------------------------------------------------------------------

TEST_F(Setpieces, TheVehicleDepartsASecondAfterTheLastBoardsAndEndsTheRaceAfterItsDelay) {
    // The group size decides how many boardings the ship waits for: with three racers, two
    // triggers must leave it waiting however long it takes.
    TweenController* race = BuildCourse({.group = 3});
    Ship* ship = MakeShip(2);
    Frame();
    EXPECT_FALSE(ship->particles[0]->activeSelf());
    LogCapture log;
    ship->CountTrigger();
    ship->CountTrigger();
    RunFor(1.5);
    EXPECT_FALSE(ship->allReached);
    ship->CountTrigger();
    EXPECT_TRUE(ship->allReached);
    EXPECT_TRUE(log.Contains("count 3"));
    // 0.95 s is just short of the one-second wait and the next 0.1 s passes it, so the departure
    // is pinned to between 0.95 and 1.05 s.
    RunFor(0.95);
    EXPECT_FALSE(ship->allowMove);
    RunFor(0.1);
    EXPECT_TRUE(ship->allowMove) << "1 s after the third racer";
    EXPECT_TRUE(ship->particles[0]->activeSelf());
    EXPECT_FALSE(race->enabled());

    RunFor(1);
    const float z = ship->transform()->position().z;
    EXPECT_GT(z, 100.5f) << "on its way along its path";
    ship->StopMovement();  // the gunmen's blast asks again: the path does not restart
    RunFor(0.2);
    // A path begun again from its first waypoint at z 100 would put the ship behind z after 0.2 s.
    EXPECT_GT(ship->transform()->position().z, z);
    EXPECT_FALSE(race->isLevelComplete);
    // About 3.15 s have now passed since the third boarding, just over the 1 s wait plus the 2 s
    // delay. Had the second StopMovement restarted the delay, the end would come only at about 4
    // s.
    RunFor(0.9);
    EXPECT_TRUE(ship->isWin);
    EXPECT_TRUE(race->isLevelComplete);
    EXPECT_EQ(log.Count("Fin"), 1);
}

TEST_F(Setpieces, TheWholeGroupAboardPutsTheWinParticlesBeforeTheCameraAndTheEndFillsTheSetBar) {
    BuildCourse({.group = 2});
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();
    GameObject* flow = GameObject::Create("Flow");
    // Kept inactive while its fields are filled, so UiManager wakes with the particles and the bar
    // already in place.
    flow->SetActive(false);
    auto* ui = flow->AddComponent<UiManager>();
    GameObject* particles = GameObject::Create("WinParticles");
    particles->SetActive(false);
    ui->winParticles = particles;
    ui->fillBar = GameObject::Create("Bar")->AddComponent<Image>();
    ui->fillBar->fillAmount = 0.4f;
    flow->SetActive(true);
    Ship* ship = MakeShip(1);
    Frame();
    ui->winParticles = particles;  // the flow makes its own copy at start; the test watches this one
    ship->CountTrigger();
    ship->CountTrigger();
    // Checked with no time run in between: the particles appear on the last boarding itself, not
    // on departure.
    EXPECT_TRUE(particles->activeSelf());
    EXPECT_EQ(particles->transform()->parent(), camera->transform());
    // 1 s until departure and 1 s until the level is complete, with 0.2 s to spare.
    RunFor(2.2);
    EXPECT_TRUE(ship->isWin);
    EXPECT_FLOAT_EQ(ui->fillBar->fillAmount, 1);
}

TEST_F(Setpieces, RacersThatBoardRideAwayAboardAndAreSwitchedOff) {
    TweenController* race = BuildCourse({.group = 4});
    // The 5 s delay keeps the end of the race well outside this test.
    Ship* ship = MakeShip(5);
    Frame();
    Collider* finish = Finish(true);
    // The racers' own trigger handler is used here, so the count of 4 shows that each arrival
    // reaches the ship exactly once.
    for (TweenController::OppCar& racer : race->oppCars) racer.carPos->OnTriggerEnter(finish);
    EXPECT_EQ(ship->count, 4);
    EXPECT_TRUE(race->isShip);
    // As a child of the ship the racer is carried along by its movement until it is switched off.
    EXPECT_EQ(race->oppCars[2].car->transform()->parent(), ship->transform());
    RunFor(0.3);
    EXPECT_FALSE(race->oppCars[2].car->activeSelf()) << "switched off after finishDur (0.25 s)";
}

// ---- the shooting finish --------------------------------------------------------------------------------

TEST_F(Setpieces, TheShootingFinishWaitsDelayShowUIAndFiresOnlyWhenTheLastTakesAim) {
    TweenController* race = BuildCourse({.group = 4});
    GameObject* crew = GameObject::Create("GunMen");
    // Inactive until its fields are set, because the blast particle is hidden when the component
    // wakes and has to be known by then.
    crew->SetActive(false);
    auto* gunmen = crew->AddComponent<GunManManager>();
    gunmen->delayShowUI = 1.5f;
    gunmen->hideObject = GameObject::Create("Target");
    gunmen->hideObject->transform()->SetPosition(Vector3(0, 0, 200));
    gunmen->blastParticle = GameObject::Create("Blast");
    crew->SetActive(true);
    Frame();
    EXPECT_FALSE(gunmen->blastParticle->activeSelf()) << "hidden at wake";
    // The guns are given out after the frame that made the racers, and start hidden so that any
    // later activation comes from the finish stance.
    for (TweenController::OppCar& racer : race->oppCars) {
        racer.charState->gun = GameObject::Create("Gun", racer.car->transform());
        racer.charState->bulletParticle = GameObject::Create("Bullets", racer.car->transform());
        racer.charState->gun->SetActive(false);
        racer.charState->bulletParticle->SetActive(false);
    }

    Collider* finish = Finish(false);
    for (TweenController::OppCar& racer : race->oppCars) racer.carPos->OnTriggerEnter(finish);
    EXPECT_TRUE(CharStateScript::fired);
    // 1.4 s falls short of delayShowUI's 1.5 s and the 0.2 s after it goes past, while the usual 3
    // s would still be far off.
    RunFor(1.4);
    EXPECT_FALSE(race->isLevelComplete);
    RunFor(0.2);
    EXPECT_TRUE(race->isLevelComplete) << "delayShowUI after the fourth, not the usual 3 s";

    // The stances are started by hand, one racer at a time, to catch the state with three gunmen
    // aiming and none firing.
    for (int i = 0; i < 3; ++i) race->playFinishStance(race->oppCars[i], false);
    EXPECT_TRUE(race->oppCars[0].charState->gun->activeSelf());
    EXPECT_FALSE(race->oppCars[0].charState->bulletParticle->activeSelf()) << "not before the fourth";
    Animator* animator = race->oppCars[0].charState->characterAnimController->charAnimator.get();
    EXPECT_TRUE(animator->GetBool("shootAnim"));
    EXPECT_FALSE(animator->GetBool("raceFinish")) << "no dance at a shooting finish";
    race->playFinishStance(race->oppCars[3], false);
    // Racer 0's bullets are switched on by racer 3's stance: the last one to aim sets off the
    // shots for the group.
    EXPECT_TRUE(race->oppCars[0].charState->bulletParticle->activeSelf());
    EXPECT_EQ(race->countGunMan, 4);

    RunFor(1.9);
    EXPECT_TRUE(gunmen->hideObject->activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(gunmen->hideObject->activeSelf()) << "the target blows up 2 s after the shots";
    EXPECT_TRUE(gunmen->blastParticle->activeSelf());
    EXPECT_FALSE(CharStateScript::fired);
    // Brings the time since the shots to about 2.7 s, past the blast at 2 s plus the half second
    // before the guns go down.
    RunFor(0.6);
    EXPECT_FALSE(race->oppCars[1].charState->gun->activeSelf()) << "guns lowered 0.5 s after the blast";
}

TEST_F(Setpieces, TheRescueVoiceIsNeverTheLastOfSeveral) {
    EXPECT_EQ(GunManManager::PickRescue(0), -1);
    // With a single voice there is no other to choose, so index 0 is allowed although it is also
    // the last.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(GunManManager::PickRescue(1), 0);
    bool seen[3] = {};
    // Of three voices only 0 and 1 may come up. Many draws are needed because the pick is random
    // and a few could miss one of them.
    for (int i = 0; i < 300; ++i) seen[GunManManager::PickRescue(3)] = true;
    EXPECT_TRUE(seen[0] && seen[1]);
    EXPECT_FALSE(seen[2]);
}

TEST_F(Setpieces, TheGunmensBlastSendsTheVehicleOff) {
    BuildCourse({.group = 4});
    Ship* ship = MakeShip(5);
    auto* gunmen = GameObject::Create("GunMen")->AddComponent<GunManManager>();
    Frame();
    CharStateScript::fired = true;
    gunmen->BlastEffect();  // no rescue voices at all: the blast still clears the firing
    // Nobody has boarded and no time has run: the blast starts the ship directly, without the
    // count or the one-second wait.
    EXPECT_TRUE(ship->allowMove);
    EXPECT_FALSE(CharStateScript::fired);
}

// ---- the drone ---------------------------------------------------------------------------------------------

class Flyer : public Setpieces {
protected:
    // With gravity off, the body's velocity is only what the flyer gives it, which the tests
    // compare with its speed. Home and target lie 30 units apart at the same height, well inside
    // the height limits. Tests adjust the fields before the first Frame.
    RandomFlyer* MakeFlyer(const Vector3& at) {
        GameObject* go = GameObject::Create("Drone");
        go->transform()->SetPosition(at);
        auto* body = go->AddComponent<Rigidbody>();
        body->useGravity = false;
        auto* flyer = go->AddComponent<RandomFlyer>();
        flyer->yMinMax = Vector2(-50, 100);
        GameObject* home = GameObject::Create("Home");
        home->transform()->SetPosition(Vector3(0, 20, 0));
        GameObject* target = GameObject::Create("Target");
        target->transform()->SetPosition(Vector3(0, 20, 30));
        flyer->homeTarget = home->transform();
        flyer->flyingTarget = target->transform();
        return flyer;
    }
};

TEST_F(Flyer, ADelayedFlyerIsLeftAloneForItsDelayAndSteeredOnEveryStepAfter) {
    RandomFlyer* flyer = MakeFlyer(Vector3(0, 20, 0));
    flyer->delayStart = 2;
    Frame();
    Rigidbody* body = flyer->body.get();
    const Quaternion start = flyer->transform()->rotation();
    int steps = 0;
    // Stops just short of 2 s, so rounding in the summed time cannot carry the loop into the first
    // steered step.
    while (Time::fixedTime < 1.999f) {
        Frame();
        EXPECT_EQ(SqrMagnitude(body->velocity), 0) << "at " << Time::fixedTime;
        EXPECT_NEAR(Angle(flyer->transform()->rotation(), start), 0, 1e-4);
        ++steps;
    }
    RunFor(0.05);
    EXPECT_GT(Magnitude(body->velocity), 0) << "steered once the delay has run down";
    for (int i = 0; i < 30; ++i) {
        Frame();
        // The speed is a blend from the previous value to the current one, and it has to hold on
        // each frame, not only at the end of a blend.
        EXPECT_NEAR(Magnitude(body->velocity), Lerp(flyer->prevSpeed, flyer->speed, flyer->BlendFraction()), 1e-3);
    }
}

TEST_F(Flyer, DegenerateRangesGiveAFiniteSpeed) {
    RandomFlyer* flyer = MakeFlyer(Vector3(0, 20, 0));
    // A switch time of 0 and an animation range of no width would each be a division by zero. The
    // expected answers are a finished blend (1) and the upper move speed.
    flyer->switchSeconds = 0;
    flyer->animSpeedMinMax = Vector2(1, 1);
    flyer->idleRatio = 0;
    Frame();
    RunFor(0.5);
    EXPECT_TRUE(std::isfinite(Magnitude(flyer->body->velocity)));
    EXPECT_FLOAT_EQ(flyer->SpeedForAnim(1), flyer->moveSpeedMinMax.y);
    EXPECT_FLOAT_EQ(flyer->BlendFraction(), 1);
}

TEST_F(Flyer, AFlyerSentHomeTurnsSharplyNearItAndLandsWithinTwoUnits) {
    RandomFlyer* flyer = MakeFlyer(Vector3(6, 20, 0));
    flyer->turnSpeed = 90;
    flyer->randomBaseOffset = 0;
    flyer->returnToBase = true;
    Frame();
    bool sharp = false;
    for (int i = 0; i < 600; ++i) {
        Frame();
        if (flyer->turnSpeed == 300) {
            sharp = true;
            EXPECT_FLOAT_EQ(flyer->turnSpeedBackup, 90);
        }
        // The velocity may also be 0 before the flight begins, so standing still counts as landed
        // only once the sharp turn has been seen. The loop gives up after 600 frames, about 10 s.
        if (sharp && Magnitude(flyer->body->velocity) == 0) break;
    }
    EXPECT_TRUE(sharp) << "near home, moving: a sharp turn";
    EXPECT_EQ(Magnitude(flyer->body->velocity), 0);
    EXPECT_LE(flyer->distanceFromBase, 2);
    // Landing gives back the turn speed kept in turnSpeedBackup; otherwise the next flight would
    // start with the sharp 300.
    EXPECT_FLOAT_EQ(flyer->turnSpeed, 90);
}

TEST_F(Flyer, TheDroneStrikesAnEnemyWithItsBeamOnceTheRaceHasStarted) {
    BuildCourse({.group = 4});
    auto* ui = GameObject::Create("Flow")->AddComponent<UiManager>();
    RandomFlyer* flyer = MakeFlyer(Vector3(0, 20, 0));
    GameObject* beamObject = GameObject::Create("Beam");
    beamObject->AddComponent<LineRenderer>();
    auto* beam = beamObject->AddComponent<LightningBeam>();
    GameObject* zone = GameObject::Create("Attack");
    auto* attack = zone->AddComponent<KillEnemies>();
    attack->drone = flyer;
    attack->beam = beam;
    attack->blastParticle = GameObject::Create("Blast");
    Frame();
    Collider* enemy = Tagged("Enemy", Vector3(5, 0, 40));
    attack->OnTriggerEnter(enemy);
    EXPECT_FALSE(attack->hideObject) << "enemies before the race are ignored";

    ui->startRace = true;  // the start press
    attack->OnTriggerEnter(enemy);
    // The strike reuses the flight home: the enemy becomes the home target for a while and the
    // drone is told to return to it.
    EXPECT_EQ(flyer->homeTarget.get(), enemy->transform());
    EXPECT_TRUE(flyer->returnToBase);
    EXPECT_TRUE(beam->IsShown());
    // IsShown changes at once, but the line itself is drawn only when a frame updates it, starting
    // at the drone.
    Frame();
    EXPECT_TRUE(beamObject->GetComponent<LineRenderer>()->enabled());
    EXPECT_EQ(beamObject->GetComponent<LineRenderer>()->GetPosition(0), flyer->transform()->position());

    RunFor(1.05);
    EXPECT_FALSE(enemy->gameObject()->activeSelf()) << "struck";
    EXPECT_TRUE(attack->blastParticle->activeSelf());
    EXPECT_EQ(attack->blastParticle->transform()->position(), Vector3(5, 0, 40));
    EXPECT_FALSE(beam->IsShown());
    EXPECT_FALSE(beamObject->GetComponent<LineRenderer>()->enabled());
    EXPECT_FLOAT_EQ(flyer->turnSpeed, 73);
    EXPECT_EQ(flyer->homeTarget.get(), flyer->originalHomeTarget.get());
    // The drone is still on its way home about 2 s after the enemy stepped in and free to roam by
    // about 3 s.
    RunFor(1);
    EXPECT_TRUE(flyer->returnToBase);
    RunFor(1);
    EXPECT_FALSE(flyer->returnToBase);
}

TEST_F(Flyer, TheAttackWorksWithoutABeam) {
    BuildCourse({.group = 4});
    auto* ui = GameObject::Create("Flow")->AddComponent<UiManager>();
    auto* attack = GameObject::Create("Attack")->AddComponent<KillEnemies>();
    // Beam and blast particle are both left empty, and the enemy still has to be struck on time.
    attack->drone = MakeFlyer(Vector3(0, 20, 0));
    Frame();
    ui->startRace = true;
    Collider* enemy = Tagged("Enemy", Vector3(5, 0, 40));
    attack->OnTriggerEnter(enemy);
    RunFor(1.1);
    EXPECT_FALSE(enemy->gameObject()->activeSelf());
}

// ---- props and decorations ----------------------------------------------------------------------------------

TEST_F(Setpieces, APropFallsToTheFifthBulletOnce) {
    GameObject* prop = GameObject::Create("Crate");
    auto* item = prop->AddComponent<DestroyItem>();
    Frame();
    Collider* bullet = Tagged("bullet");
    Collider* other = Tagged("opponent");
    // A collider with another tag must not count; if it did, the fourth bullet would be the fifth
    // hit and the prop would already be gone.
    item->OnTriggerEnter(other);
    for (int i = 0; i < 4; ++i) item->OnTriggerEnter(bullet);
    EXPECT_TRUE(prop->activeSelf());
    CharStateScript::fired = true;
    item->OnTriggerEnter(bullet);
    EXPECT_FALSE(prop->activeSelf());
    EXPECT_TRUE(item->isBlasst);
    EXPECT_FALSE(CharStateScript::fired);
    // Raised again as a probe: a second blast would clear it, so finding it still set shows that
    // the sixth bullet had no effect.
    CharStateScript::fired = true;
    item->OnTriggerEnter(bullet);
    EXPECT_TRUE(CharStateScript::fired) << "further bullets do nothing";
}

TEST_F(Setpieces, DecorationsSpinAtTheirRates) {
    GameObject* log = GameObject::Create("Log");
    log->transform()->SetLocalEulerAngles(Vector3(90, 10, 0));
    log->AddComponent<RotateForLog>();
    GameObject* circle = GameObject::Create("Circle");
    circle->AddComponent<RotateCircle>();
    Frame();
    RunFor(0.5);
    // At x 90 the y and z angles turn about the same axis; the whole spin is expected in y, with
    // the tilt unchanged.
    const Vector3 e = log->transform()->localEulerAngles();
    EXPECT_NEAR(e.x, 90, 0.01);
    // 0.5 s plus the first frame at 100 degrees a second gives about 61.7. The tolerance of 0.6 is
    // less than one frame's turn (1.67 degrees), so a missed or doubled frame shows.
    EXPECT_NEAR(e.y, 10 + 100 * (0.5 + 1.0 / 60), 0.6);
    // The circle turns the other way at 60 degrees a second: minus 31 degrees reads back as 329,
    // since angles are given from 0 to 360.
    EXPECT_NEAR(circle->transform()->localEulerAngles().z, 360 - 60 * (0.5 + 1.0 / 60), 0.6);
}

}  // namespace
}  // namespace hr::game::test
