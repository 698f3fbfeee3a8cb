// The hazards: the runner's death sensor with the powers that protect it, the blast sensor that
// picks the trap to blast, trap zones, loose obstacles and the cutter's side trigger.
#include "core/Runtime.h"
#include "game/audio/SoundManager.h"
#include "game/character/CharacterCourse.h"
#include "game/traps/BlastTrap.h"
#include "game/traps/DeadTrigger.h"
#include "game/traps/DeathTrap.h"
#include "game/traps/LeftCutterTrigger.h"
#include "game/traps/ObstacleScript.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"

namespace hr::game::test {
namespace {

// Calls the hazards' trigger handlers directly with hand-made colliders, so no test has to steer
// two bodies into each other, then reads the result from the racer's state, the race controller or
// the hazard itself. The crash tests share the static TweenController::isCrashed, which a crash
// sets and which then keeps the other racers from crashing. Effects that take time, such as an
// obstacle's removal or the side trigger's move, are read after running frames.
class Hazards : public CharacterTest {
protected:
    // The result of Find is used unchecked, so the racer must have this exact child path. Only a
    // missing DeadTrigger component comes back as null.
    static DeadTrigger* SensorOf(TweenController::TweenCar& racer) {
        return racer.car->transform()->Find("MovingCharacter/Sensors/DeathSensor")->gameObject()->GetComponent<DeadTrigger>();
    }
    // Makes a new, separate object on every call, so a test that needs the same part twice has to
    // keep the returned pointer. The tag is what makes the part deadly; the collider is only what
    // the handlers receive.
    static BoxCollider* Deadly(const std::string& name) {
        GameObject* part = GameObject::Create(name);
        part->tag = "dead";
        return part->AddComponent<BoxCollider>();
    }
};

TEST_F(Hazards, TheFirstRunnerToTouchADeadlyPartCrashesAndLaterContactsAreIgnored) {
    TweenController* race = Race();
    BoxCollider* saw = Deadly("Saw");
    DeadTrigger* first = SensorOf(race->oppCars[0]);
    ASSERT_TRUE(first);
    // The sensor must have found the same state object the race keeps for this car, or a crash
    // would be marked where the race does not look.
    EXPECT_EQ(first->charStateScript.get(), race->oppCars[0].charState.get()) << "the sensor's root";
    first->OnTriggerEnter(saw);
    EXPECT_TRUE(TweenController::isCrashed);
    EXPECT_TRUE(race->oppCars[0].charState->crashed);
    // The same saw touches a second racer while isCrashed is still true from the first crash.
    SensorOf(race->oppCars[1])->OnTriggerEnter(saw);
    EXPECT_FALSE(race->oppCars[1].charState->crashed) << "only the first crash of a level counts";
    // Only the shared flag is cleared; the first racer's own crashed stays true. The next contact
    // then counts, which shows that the flag, not the saw or the sensor, held the second racer's
    // crash back.
    TweenController::isCrashed = false;  // the crash screen's continue
    SensorOf(race->oppCars[1])->OnTriggerEnter(saw);
    EXPECT_TRUE(race->oppCars[1].charState->crashed);
}

TEST_F(Hazards, OnlyDeadlyPartsHarm) {
    TweenController* race = Race();
    BoxCollider* wall = Deadly("Wall");
    // The collider stays as it was, so the tag alone decides the outcome.
    wall->gameObject()->tag = "Untagged";  // a part made harmless
    SensorOf(race->oppCars[0])->OnTriggerEnter(wall);
    EXPECT_FALSE(TweenController::isCrashed);
    EXPECT_FALSE(race->oppCars[0].charState->crashed);
}

TEST_F(Hazards, AFlyingRacerIsNotHarmed) {
    TweenController* race = Race();
    // The power is read from the racer's state at the moment of contact, so it has to be set
    // before the handler is called.
    race->oppCars[0].charState->flyingPower = true;
    SensorOf(race->oppCars[0])->OnTriggerEnter(Deadly("Saw"));
    EXPECT_FALSE(TweenController::isCrashed);
    EXPECT_FALSE(race->oppCars[0].charState->crashed);
}

TEST_F(Hazards, InFeverModeTheRunnerSmashesThroughTheDeadlyPart) {
    TweenController* race = Race();
    // Both flag values must protect the runner. Each pass needs a new saw, because the smashed one
    // has been renamed and deactivated.
    for (int flag : {2, -1}) {
        race->fevermodeFlag = flag;
        BoxCollider* saw = Deadly("Saw");
        SensorOf(race->oppCars[0])->OnTriggerEnter(saw);
        EXPECT_EQ(saw->gameObject()->name, "DeadDeactivate");
        EXPECT_FALSE(saw->gameObject()->activeSelf());
        EXPECT_FALSE(TweenController::isCrashed);
    }
}

TEST_F(Hazards, ACrashStopsTheCommandersVoice) {
    SoundManager* sound = GameObject::Create("Sound")->AddComponent<SoundManager>();
    TweenController* race = Race();
    Frame();
    // 44100 samples at 44100 Hz last one second. No frame runs between the start of the clip and
    // the crash, so the voice cannot have ended by itself when isPlaying turns false.
    sound->CommanderFX = {AudioClip::Create("Commander", 44100, 1, 44100)};
    SoundManager::PlaySfx(sound->CommanderFX[0]);
    ASSERT_TRUE(sound->soundFx->isPlaying());
    SensorOf(race->oppCars[0])->OnTriggerEnter(Deadly("Saw"));
    EXPECT_FALSE(sound->soundFx->isPlaying()) << "no die clip in this manager, and the voice is stopped";
}

TEST_F(Hazards, TheBlastSensorRidesWithTheLastRacerAndPicksTheDeadlyPartInRange) {
    GameObject* sensorObject = GameObject::Create("BlastSensor");
    // A kinematic body is not moved by gravity or forces, which leaves the sensor's position to
    // its script.
    sensorObject->AddComponent<Rigidbody>()->isKinematic = true;
    BlastTrap* sensor = sensorObject->AddComponent<BlastTrap>();
    TweenController* race = Race();
    EXPECT_EQ(sensor->player.get(), race->oppCars[3].car.get()) << "the racer at totalNumberOfPlayers - 1";
    auto* box = sensorObject->GetComponent<BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->center, BlastTrap::kCenter);
    EXPECT_EQ(box->size, BlastTrap::kSize);
    race->oppCars[3].pathPercentage = 0.2f;
    RunFor(0.1);
    EXPECT_EQ(sensorObject->transform()->position(), race->oppCars[3].car->transform()->position())
        << "no drone in this level: it just rides";
    EXPECT_EQ(sensorObject->transform()->rotation(), race->oppCars[3].car->transform()->rotation());

    BoxCollider* saw = Deadly("Saw");
    BoxCollider* blade = Deadly("Blade");
    sensor->OnTriggerEnter(saw);
    EXPECT_EQ(race->TrapToBlast.get(), saw->gameObject());
    sensor->OnTriggerEnter(blade);
    EXPECT_EQ(race->TrapToBlast.get(), blade->gameObject()) << "the last to come into range";
    // A repeated entry of the part already picked must leave it picked, not toggle it off.
    sensor->OnTriggerEnter(blade);
    EXPECT_EQ(race->TrapToBlast.get(), blade->gameObject());
    // With race false a contact is ignored, and the earlier pick is kept rather than cleared.
    race->race = false;
    sensor->OnTriggerEnter(saw);
    EXPECT_EQ(race->TrapToBlast.get(), blade->gameObject()) << "nothing before the race starts";
}

TEST_F(Hazards, TheBlastSensorKeepsTheDronesGuidePointsBesideItsRacer) {
    GameObject* sensorObject = GameObject::Create("BlastSensor");
    BlastTrap* sensor = sensorObject->AddComponent<BlastTrap>();
    GameObject* target = GameObject::Create("DroneTarget");
    GameObject* home = GameObject::Create("DroneHome");
    sensor->droneTarget = target->transform();
    sensor->droneHome = home->transform();
    GameObject* racer = GameObject::Create("Racer");
    // With the racer at (5, 1, 30) the target's offset is (-10, 10, -20) and the home's is (-10,
    // 10, 10): both 10 to the side and 10 up, one 20 behind along z and the other 10 ahead.
    racer->transform()->SetPosition(Vector3(5, 1, 30));
    sensor->player = racer;
    Frame();
    EXPECT_EQ(target->transform()->position(), Vector3(-5, 11, 10));
    EXPECT_EQ(home->transform()->position(), Vector3(-5, 11, 40));
}

TEST_F(Hazards, TrapZonesAndObstaclesMarkThemselves) {
    GameObject* zone = GameObject::Create("Zone");
    zone->AddComponent<DeathTrap>();
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<BoxCollider>();
    box->AddComponent<ObstacleScript>();
    // Tag and layer are read only after a frame, since the components set them on their own
    // objects; nothing here assigns them.
    Frame();
    EXPECT_EQ(zone->tag, "trap");
    EXPECT_EQ(zone->layer, 2);
    EXPECT_EQ(box->tag, "obstacle");
    EXPECT_EQ(box->layer, 2);
}

TEST_F(Hazards, AnObstacleIsKnockedAwayOnceAndGoneFiveSecondsLater) {
    GameObject* box = GameObject::Create("Box");
    // The runner stays at the origin, so d is (0, 0, 1). With mass 2 the impulse is 4 x (0, 2, 1)
    // = (0, 8, 4), which gives a velocity of (0, 4, 2).
    box->transform()->SetPosition(Vector3(0, 0, 1));
    box->AddComponent<BoxCollider>();
    auto* obstacle = box->AddComponent<ObstacleScript>();
    obstacle->obstacle_mass = 2;
    GameObject* runner = GameObject::Create("Runner");
    auto* hit = runner->AddComponent<BoxCollider>();
    Frame();
    obstacle->OnTriggerEnter(hit);
    Rigidbody* body = obstacle->rig.get();
    ASSERT_TRUE(body);
    EXPECT_FLOAT_EQ(body->mass, 2);
    EXPECT_EQ(body->collisionDetectionMode, CollisionDetectionMode::ContinuousDynamic);
    // A second push would double the velocity and bring z to 4 instead of 2.
    obstacle->OnTriggerEnter(hit);  // later contacts do nothing
    RunFor(0.05);
    // One impulse of 2 x mass x (d.x, d.y + 2, d.z) on a body of that mass: a velocity of 2 (d + up 2),
    // less what gravity has taken since.
    EXPECT_NEAR(body->velocity.x, 0, 1e-4f);
    EXPECT_NEAR(body->velocity.z, 2, 1e-4f);
    // Gravity takes about 0.5 from the upward 4 in 0.05 s, leaving about 3.5, inside these bounds.
    EXPECT_GT(body->velocity.y, 3.3f);
    EXPECT_LT(body->velocity.y, 4);
    // The two runs bracket the five seconds: the box is still there 4.85 s after the contact and
    // gone at 5.05 s.
    RunFor(4.8);
    EXPECT_TRUE(FindObjectByPath("Box"));
    RunFor(0.2);
    EXPECT_FALSE(FindObjectByPath("Box"));
}

TEST_F(Hazards, AnObstacleHitByAnotherObstacleGetsItsBodyWithoutAPush) {
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<BoxCollider>();
    auto* obstacle = box->AddComponent<ObstacleScript>();
    GameObject* other = GameObject::Create("Other");
    // The other obstacle is set off to one side so that a push, if there were one, would show as a
    // velocity along x.
    other->transform()->SetPosition(Vector3(-1, 0, 0));
    auto* otherBox = other->AddComponent<BoxCollider>();
    other->AddComponent<ObstacleScript>();
    Frame();
    obstacle->OnTriggerEnter(otherBox);
    ASSERT_TRUE(obstacle->rig);
    // The body exists only from the contact on, so gravity is turned off here, before the next
    // frame. Otherwise falling would hide whether the velocity is exactly zero.
    obstacle->rig->useGravity = false;
    RunFor(0.05);
    EXPECT_EQ(obstacle->rig->velocity, Vector3(0, 0, 0));
    // The removal timer runs without a push too: 5.15 s after the contact the box is gone.
    RunFor(5.1);
    EXPECT_FALSE(FindObjectByPath("Box"));
}

TEST_F(Hazards, TheCuttersSideTriggerMovesOppositeTheCutterAtEachEndOfItsSwing) {
    GameObject* trap = GameObject::Create("Trap");
    GameObject* blade = GameObject::Create("Blade", trap->transform());
    GameObject* side = GameObject::Create("Side", trap->transform());
    // The start position already has z equal to the zPoint set below, so the trigger has no reason
    // to move before the cutter swings. The x of 2 is there to show that only z changes.
    side->transform()->SetLocalPosition(Vector3(2, 1, 0.5f));
    auto* trigger = side->AddComponent<LeftCutterTrigger>();
    trigger->movingPart = blade->transform();
    trigger->zPoint = 0.5f;
    RunFor(0.2);
    EXPECT_EQ(trigger->zPoint, 0.5f) << "the scene's value until the cutter first swings past 6";
    // 6.5 is past the limit of 6, so the side trigger goes to the negative end. The 0.2 s give it
    // time to arrive, hence the tolerance on z.
    blade->transform()->SetLocalPosition(Vector3(0, 0, 6.5f));
    RunFor(0.2);
    EXPECT_EQ(trigger->zPoint, -1.5f);
    EXPECT_NEAR(side->transform()->localPosition().z, -1.5f, 1e-3f);
    EXPECT_EQ(side->transform()->localPosition().x, 2);
    // At the other end of the swing the sign flips: cutter at -7, side trigger at 1.5.
    blade->transform()->SetLocalPosition(Vector3(0, 0, -7));
    RunFor(0.2);
    EXPECT_EQ(trigger->zPoint, 1.5f);
    EXPECT_NEAR(side->transform()->localPosition().z, 1.5f, 1e-3f);
}

}  // namespace
}  // namespace hr::game::test
