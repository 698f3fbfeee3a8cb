// The body of a racer that is a car: it spins the wheels while the car moves, tilts the body with
// the suspension, and handles the car's own crash. A car that touches a deadly part breaks into a
// box of debris; the player's car (tagged "Player") then waits for the crash screen's continue,
// any other car comes back onto its path after a short pause.
//
// Who links it: the level designer puts the component on a racer template next to its character
// state; the race controller links that character state to the racer's record at start, and the
// car body takes its `tweenCar` from there the first time it needs it (so it works for the group's
// racers and for a player car placed in the scene alike).
//
//   intact      -- deadly contact --> crashed: hidden, debris flying, stopped
//   crashed     (player car)  -- the continue clears the race's isCrashed --> intact
//               (other car)   -- 1 s: moved 0.025 back (level with or ahead of the player, within
//                                0.05) or forward; 0.1 s: shown --> respawning
//   respawning  still `crashed` (cannot crash again) for 1 s --> intact, moving again if it was
//               moving at the crash and is still told to run and has not finished
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Routine.h"
#include "game/race/RacerRef.h"
#include "render/Material.h"

namespace hr {
class MeshCollider;
class ParticleSystem;
class Renderer;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class AnimationHandler;

class CarBodyScript : public Behaviour {
public:
    static constexpr float kRespawnShift = 0.025f;  ///< path fraction a respawning car is moved by
    static constexpr float kLevelWithPlayer = 0.05f;

    Ref<AnimationHandler> char_T_Pose;  ///< the driver figure's animation
    Ref<GameObject> carMainParent;      ///< the whole visible car; hidden while crashed
    Ref<Transform> carModel_DriftPivot;
    Ref<Transform> carModel_RollPivot;
    Ref<Transform> carModel_LeftRollPivot;
    Ref<Transform> carModel_RightRollPivot;
    Ref<Transform> wheel_FrontLeft;
    Ref<Transform> wheel_FrontRight;
    Ref<Transform> wheel_RearLeft;
    Ref<Transform> wheel_RearRight;
    Ref<Transform> pivot_FrontLeft;     ///< suspension pivots of the wheels
    Ref<Transform> pivot_FrontRight;
    Ref<Transform> pivot_RearLeft;
    Ref<Transform> pivot_RearRight;
    Vector3 pivot_FrontLeft_LocalPos{0, 0, 0};  ///< saved at start
    Vector3 pivot_FrontRight_LocalPos{0, 0, 0};
    Vector3 pivot_RearLeft_LocalPos{0, 0, 0};
    Vector3 pivot_RearRight_LocalPos{0, 0, 0};
    Ref<Transform> parent_FrontLeft;
    Ref<Transform> parent_FrontRight;
    Ref<Transform> parent_RearLeft;
    Ref<Transform> parent_RearRight;
    Ref<Transform> wheelsAndBody_RearPivot;
    Ref<Transform> wheelsAndBody_FrontPivot;
    Ref<Transform> body_RearPivot;      ///< tilted by the front-right suspension
    Ref<Transform> body_FrontPivot;     ///< tilted by the rear suspension
    Ref<GameObject> mainBody;           ///< the body mesh
    Ref<GameObject> driftParticles;     ///< smoke template; two copies are made at start
    Ref<Renderer> rearLeft_Skidtrail;   ///< the rear pivots' first child when its name holds "Skid"
    Ref<Renderer> rearRight_Skidtrail;
    Ref<ParticleSystem> rearLeft_driftParticles;   ///< the smoke copies (made at start)
    Ref<ParticleSystem> rearRight_driftParticles;
    bool crashed = false;               ///< broken, or respawning
    Ref<MeshCollider> wheelMesh_FrontLeft;  ///< the wheels' colliders, switched off at start
    Ref<MeshCollider> wheelMesh_FrontRight;
    Ref<MeshCollider> wheelMesh_RearLeft;
    Ref<MeshCollider> wheelMesh_RearRight;
    Ref<GameObject> crashBoxesTemplate; ///< debris; needs a rigid body
    bool allowPrints = false;           ///< log lasting deadly contacts
    float initialSmokeEmissionRate = 0;
    RacerRef tweenCar;                  ///< the car's racer record

    /// Spins the wheels (while the car may move) and tilts the body; also called on each update
    /// of the player car's start tween.
    void rotateWheels();
    void switchOnWheelCollider(bool onOrOff);
    /// Breaks the car into debris (nothing if it is already crashed).
    void boxCrash();
    /// Copies `material`'s properties into the body's and the wheels' materials.
    void setCarMat(const MaterialPtr& material);

    /// The racer record, linked from the character state on first use.
    TweenController::TweenCar* Racer();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;
    static void Bind(TypeBuilder<CarBodyScript>& b);

private:
    void SpinWheels(float carStartLerp);
    void TiltBody();
    void MakeSmoke();
    void TouchDeadly(Collider* deadly, bool firstContact);
    void StopForCrash();
    void MoveAgainIfItWas();
    void RestoreAfterContinue();
    Routine Respawn();

    Vector3 driftPivotPos_{0, 0, 0};  // the model pivots' places at start
    Vector3 rollPivotPos_{0, 0, 0};
    Vector3 leftRollPivotPos_{0, 0, 0};
    Vector3 rightRollPivotPos_{0, 0, 0};
    bool movingAtCrash_ = false;      // the car's allowMove when it crashed
    bool waitingForContinue_ = false; // the player car crashed and the crash screen is up
};

}  // namespace hr::game
