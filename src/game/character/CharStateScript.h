// A runner's character state, on the racer's root object: the models and props of the runner, its
// animation controller, the flags the race reads (crashed, animTrans, stopLookAt, flyingPower) and
// the link to its record in the race controller. The parkour actions, the crash and the zones that
// drive these flags act on this state.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "game/race/RacerRef.h"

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
    Ref<GameObject> crashBoxesTemplate;      ///< debris thrown when the runner crashes
    Vector3 directionToFace{0, 0, 0};        ///< Euler degrees turned toward while rotatePlayer is on
    float rotateSpeed = 0.5f;                ///< slerp fraction per frame while turning
    Ref<OppXmovementScript> oppXmovemntScript;  ///< sideways formation; set by the race controller
    Ref<GameObject> SampleBox;               ///< props of the finish scenes
    Ref<GameObject> gun;
    Ref<GameObject> bulletParticle;
    Ref<GameObject> particleEff;             ///< hidden when this component starts
    Ref<GameObject> bullet;                  ///< projectile template
    Ref<GameObject> spawnPoint;              ///< where projectiles leave
    float bltTime = 0;                       ///< firing timer, seconds
    float bltTargetTime = 0.2f;              ///< firing interval, seconds
    static inline bool fired = false;        ///< every character fires while set
    bool crashed = false;
    bool rotatePlayer = false;
    bool setBackRotation = false;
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

    void Start() override;
    static void Bind(TypeBuilder<CharStateScript>& b);
};

}  // namespace hr::game
