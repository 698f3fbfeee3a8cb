// A flying creature or drone that wanders about a target, banks into its turns, changes its pace
// now and then, and can be sent home (`returnToBase`), where it lands. It steers its rigid body on
// every physics step once `delayStart` has run down.
//
// Each physics step, in this order: distances; landing near home; a new pace when `changeAnim`
// runs out; a new course when `changeTarget` runs out; the altitude guard; heading and banking
// towards the course; the velocity along the new heading; the height kept within `yMinMax`.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace hr {
class Animator;
class Rigidbody;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class RandomFlyer : public Behaviour {
public:
    float idleSpeed = 5;                    ///< units per second when idling
    float turnSpeed = 120;                  ///< degrees per second
    float switchSeconds = 1;                ///< seconds to blend from the old pace to the new
    float idleRatio = 0.3f;                 ///< chance of idling at a pace change
    Vector2 animSpeedMinMax{0.5f, 2};       ///< range of the flapping speed
    Vector2 moveSpeedMinMax{5, 15};         ///< speeds matching the ends of animSpeedMinMax
    Vector2 changeAnimEveryFromTo{2, 4};    ///< seconds between pace changes
    Vector2 changeTargetEveryFromTo{1, 3};  ///< seconds between course changes
    Vector2 radiusMinMax{5, 20};            ///< the band about flyingTarget it wanders in
    Vector2 yMinMax{0, 50};                 ///< height limits
    Vector2 LevelWiseYMinMaxToChange{0, 0}; ///< offsets the blast sensor adds to its own height for yMinMax
    Ref<Transform> homeTarget;              ///< home, or what it is sent to
    Ref<Transform> flyingTarget;            ///< what it wanders about
    bool returnToBase = false;
    float randomBaseOffset = 5;             ///< home's height is varied by up to this much
    float delayStart = 0;                   ///< seconds before the flight begins; negative: at once, at idle speed

    // run-time state
    Ref<Transform> originalHomeTarget;
    Ref<Animator> animator;
    Ref<Rigidbody> body;
    float changeTarget = 0;
    float changeAnim = 0;
    float timeSinceTarget = 0;
    float timeSinceAnim = 0;
    float prevAnim = 0;
    float currentAnim = 0;
    float prevSpeed = 0;
    float speed = 0;
    float zturn = 0;
    float prevz = 0;
    float turnSpeedBackup = 0;
    Vector3 rotateTarget{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Vector3 randomizedBase{0, 0, 0};
    Quaternion lookRotation{1, 0, 0, 0};
    float distanceFromBase = 0;
    float distanceFromTarget = 0;

    /// A new flapping speed (0 = idle) that differs or not from `currentAnim`; the animator follows.
    float ChangeAnim(float currentAnim);
    /// A unit direction: home when returning, towards or away from flyingTarget outside its band,
    /// a random wander inside it.
    Vector3 ChangeDirection(const Vector3& position);
    /// The flying speed that matches the flapping speed `anim` (0: idle).
    float SpeedForAnim(float anim) const;
    /// How far into the blend from the old pace to the new it is, 0..1.
    float BlendFraction() const;

    void Start() override;
    void FixedUpdate() override;
    static void Bind(TypeBuilder<RandomFlyer>& b);

private:
    bool Land();
    void Steer(float dt);
};

}  // namespace hr::game
