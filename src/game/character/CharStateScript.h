// A runner's character state, on the racer's root object: the models and props of the runner, its
// animation controller, the flags the race reads (crashed, animTrans, stopLookAt, flyingPower) and
// the link to its record in the race controller. It turns the parkour actions of action triggers
// into calls on the animation controller, turns the runner to face walls, lets an action's
// animation carry the racer along its path, and handles the crash, the merge / separate zones and
// the landing zone that ends a flight.
//
// One action cycle:
//   trigger -> PerformAction: animator switches raised; "animTransforming" on for carried actions
//   -> from 20 % of the clip the path transform (after each frame) carries pathPercentage toward
//      animTransEndPathPercentage; animTrans is set meanwhile, so the race does not also advance it
//   -> at the state hook's exit time (90 %) the switches are lowered -> the animation controller
//      sees "animTransforming" off and calls actionComplete.
//   Speed-scaled actions (SetAnimWithSpeed) end instead when the racer reaches 99 % of the action's
//   end position: speed restored, every action switch lowered, running again.
//
// Derived each frame after the updates: animTrans (the path transform is carrying the racer) and
// stopLookAt (the runner is turning toward a wall: the race leaves its heading alone meanwhile).
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Routine.h"
#include "game/character/ActionCatalogue.h"
#include "game/character/CharacterAnimController.h"
#include "game/race/RacerRef.h"

namespace hr {
class Collider;
class Transform;
}  // namespace hr

namespace hr {
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class CharacterAnimController;
class NearMissTrigger;
class OppXmovementScript;

class CharStateScript : public Behaviour {
public:
    float flyingHeight = 0;                  ///< height of the flight when the flying power lifts this racer
    Ref<GameObject> FlyingCharacter;         ///< the flying model
    Ref<GameObject> movingCharacter;         ///< the running model, shifted sideways into formation
    Ref<CharacterAnimController> characterAnimController;
    Ref<GameObject> crashBoxesTemplate;      ///< debris thrown when the runner crashes; has a rigid body
    Vector3 directionToFace{0, 0, 0};        ///< Euler degrees turned toward while rotatePlayer is on
    float rotateSpeed = 0.5f;                ///< slerp fraction per frame while turning
    Ref<OppXmovementScript> oppXmovemntScript;  ///< sideways formation; set by the race controller
    Ref<GameObject> SampleBox;               ///< props of the finish scenes
    Ref<GameObject> gun;
    Ref<GameObject> bulletParticle;
    Ref<GameObject> particleEff;             ///< hidden when this component starts
    Ref<GameObject> bullet;                  ///< projectile template, with a rigid body
    Ref<GameObject> spawnPoint;              ///< where projectiles leave
    float bltTime = 0;                       ///< firing timer, seconds
    float bltTargetTime = 0.2f;              ///< firing interval, seconds
    static inline bool fired = false;        ///< every character fires while set
    bool crashed = false;
    bool rotatePlayer = false;               ///< turn toward directionToFace each frame
    bool setBackRotation = false;            ///< turn to directionToFace when the action completes
    float animTransEndPathPercentage = 0;    ///< path position at which the current action ends
    RacerRef tweenCar;                       ///< the racer's record; set by the race controller
    int climbXFlag = 0;                      ///< 1 after a ledge hop: keep hanging when actions clear
    Ref<NearMissTrigger> nearmissScript;     ///< the racer's near-miss sensor
    Ref<GameObject> followTarget;            ///< what the race camera follows
    bool goDown = false;                     ///< entered a landing zone during a flight
    bool flyingPower = false;                ///< stop points let the racer pass while set
    int oppNum = 0;                          ///< number in the group, from 1
    bool animTrans = false;                  ///< an action's animation carries the racer: its path fraction stands still
    bool stopLookAt = false;                 ///< the racer's heading is left alone
    bool speedActionPending = false;         ///< a speed-scaled action has saved the racer's speed

    // ---- actions ----
    /// What an action trigger asks for (see the action cycle above).
    void PerformAction(ActionCatalogue selectAction, float endPathPercentage, Transform* wall, int direction,
                       bool allowRotation, float turnOffAnimDelay, float distance, bool animTransforming,
                       float spdMultiplier);
    /// The step shared by the actions; `distance` is not used by it.
    void CommonTask(bool isFacingToWall, int lookAtConditionNum, float endPathPercentage, Transform* wall,
                    int direction, bool allowRotation, float turnOffAnimDelay, float distance, bool animTransforming);
    /// Turns toward the wall's heading plus `faceDirection` quarter turns; a hanging runner's model
    /// drops 3 units to the ledge over `moveTime` seconds.
    void faceWall(Transform* wallTrans, int faceDirection, float moveTime, float rotSpeed, bool allowRotate);
    /// Stops turning 0.1 s from now and, unless hanging braced, lifts the model back to the ground.
    Routine ResumeLookAt(float delay);
    /// Ends the action's path transform early (invoked by name after the trigger's delay).
    void AutoTurnOffAnimTransform();
    /// The action's path transform has ended.
    void actionComplete();
    /// Crashes the runner (once).
    void boxCrash();

    void Start() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;
    static void Bind(TypeBuilder<CharStateScript>& b);

private:
    void DoActionWork(ActionCatalogue action, float distance, float spdMultiplier);
    void CarryAlongPath();
    void EndSpeedScaledAction();
    void Fire();
    void EnterLandingZone();
    AnimStates AnimState() const;

    RoutineHandle lookAtRoutine_;
};

}  // namespace hr::game
