/*
 * Flies a rigid body by setting its velocity along its own forward axis, so it curves into a new
 * course. Start saves the home and turn speed that are later restored. FixedUpdate waits out the
 * delay, measures distances, and lets Land either bring the body to rest or pass control to Steer.
 * Steer runs two countdowns, one for pace through ChangeAnim and SpeedForAnim, one for course
 * through ChangeDirection. Other code directs the flight by writing homeTarget, returnToBase and
 * turnSpeed, as KillEnemies does.
 */
#include "game/setpieces/RandomFlyer.h"

#include <algorithm>
#include <cmath>

#include "anim/Animator.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "physics/Rigidbody.h"
#include "reflect/Registry.h"

namespace hr::game {

void RandomFlyer::Bind(TypeBuilder<RandomFlyer>& b) {
    using T = RandomFlyer;
    b.Field("idleSpeed", &T::idleSpeed)
        .Field("turnSpeed", &T::turnSpeed)
        .Field("switchSeconds", &T::switchSeconds)
        .Field("idleRatio", &T::idleRatio)
        .Field("animSpeedMinMax", &T::animSpeedMinMax)
        .Field("moveSpeedMinMax", &T::moveSpeedMinMax)
        .Field("changeAnimEveryFromTo", &T::changeAnimEveryFromTo)
        .Field("changeTargetEveryFromTo", &T::changeTargetEveryFromTo)
        .Field("radiusMinMax", &T::radiusMinMax)
        .Field("yMinMax", &T::yMinMax)
        .Field("LevelWiseYMinMaxToChange", &T::LevelWiseYMinMaxToChange)
        .Field("homeTarget", &T::homeTarget)
        .Field("flyingTarget", &T::flyingTarget)
        .Field("returnToBase", &T::returnToBase)
        .Field("randomBaseOffset", &T::randomBaseOffset)
        .Field("delayStart", &T::delayStart)
        .Field("originalHomeTarget", &T::originalHomeTarget)
        .Field("animator", &T::animator)
        .Field("body", &T::body)
        .Field("changeTarget", &T::changeTarget)
        .Field("changeAnim", &T::changeAnim)
        .Field("timeSinceTarget", &T::timeSinceTarget)
        .Field("timeSinceAnim", &T::timeSinceAnim)
        .Field("prevAnim", &T::prevAnim)
        .Field("currentAnim", &T::currentAnim)
        .Field("prevSpeed", &T::prevSpeed)
        .Field("speed", &T::speed)
        .Field("zturn", &T::zturn)
        .Field("prevz", &T::prevz)
        .Field("turnSpeedBackup", &T::turnSpeedBackup)
        .Field("rotateTarget", &T::rotateTarget)
        .Field("direction", &T::direction)
        .Field("randomizedBase", &T::randomizedBase)
        .Field("lookRotation", &T::lookRotation)
        .Field("distanceFromBase", &T::distanceFromBase)
        .Field("distanceFromTarget", &T::distanceFromTarget);
}

namespace {
constexpr float kLandingTurnSpeed = 300;  // degrees per second while settling onto home
constexpr float kStillDelay = 1e-5f;      // what is left of delayStart once it has run down
constexpr float kPi = 3.14159265358979f;
}  // namespace

void RandomFlyer::Start() {
    // Saved because homeTarget may be overwritten in flight; KillEnemies points it at an enemy and
    // later restores it from here.
    originalHomeTarget = homeTarget;
    turnSpeedBackup = turnSpeed;
    direction = transform()->forward();
    if (!animator) animator = gameObject()->GetComponentInChildren<Animator>();
    if (!body) body = GetComponent<Rigidbody>();
    if (delayStart < 0)
        if (Rigidbody* b = body.get()) b->velocity = direction * idleSpeed;
}

// Maps the flapping range linearly onto the speed range. With the defaults, a flapping speed of
// 1.25 is halfway through 0.5 to 2 and gives 10, halfway through 5 to 15.
float RandomFlyer::SpeedForAnim(float anim) const {
    if (anim == 0) return idleSpeed;
    // A range of one value maps every flapping speed to its top speed.
    const float span = animSpeedMinMax.y - animSpeedMinMax.x;
    const float t = span != 0 ? (anim - animSpeedMinMax.x) / span : 1.0f;
    return Lerp(moveSpeedMinMax.x, moveSpeedMinMax.y, t);
}

float RandomFlyer::BlendFraction() const {
    // Zero or negative switchSeconds means the new pace applies at once, and the division below is
    // never by zero.
    if (!(switchSeconds > 0)) return 1;
    return Clamp01(timeSinceAnim / switchSeconds);
}

float RandomFlyer::ChangeAnim(float current) {
    const float r = Random::value();
    const float next = r < idleRatio ? 0.0f : Random::Range(animSpeedMinMax.x, animSpeedMinMax.y);
    if (next != current)
        if (Animator* a = animator.get()) {
            a->SetFloat("flySpeed", next);
            // Idling sends 0 as flySpeed but keeps playback at 1, so the idle animation still
            // runs.
            a->speed = next == 0 ? 1.0f : next;
        }
    return next;
}

Vector3 RandomFlyer::ChangeDirection(const Vector3& position) {
    Vector3 heading;
    const Transform* target = flyingTarget.get();
    const float toTarget = target ? Distance(target->position(), position) : 0.0f;
    if (returnToBase) {
        const Vector3 home = homeTarget ? homeTarget->position() : position;
        // The height is drawn again at each course choice: with an offset of 5 and home at height
        // 10, the aim lies between 5 and 15. FixedUpdate measures distanceFromBase to this point,
        // not to homeTarget itself, and it moves only when a course is chosen with returnToBase
        // set.
        randomizedBase = home + Vector3(0, Random::Range(-randomBaseOffset, randomBaseOffset), 0);
        heading = randomizedBase - position;
    } else if (target && toTarget > radiusMinMax.y) {
        heading = target->position() - position;
    } else if (target && toTarget < radiusMinMax.x) {
        heading = position - target->position();
    } else {
        // The first angle covers the full horizontal circle; the second stays within 3.75 degrees,
        // so wandering is almost level.
        const float a = Random::Range(-kPi, kPi);
        const float b = Random::Range(-kPi / 48, kPi / 48);
        heading = std::sin(a) * vec3::forward + std::cos(a) * vec3::right + std::sin(b) * vec3::up;
    }
    return Normalized(heading);
}

void RandomFlyer::FixedUpdate() {
    const float dt = Time::deltaTime;
    if (delayStart > kStillDelay) {
        // The step that uses up the delay still returns; flight starts on the next one.
        delayStart -= dt;
        return;
    }
    Rigidbody* b = body.get();
    if (!b) return;
    const Vector3 here = b->transform()->position();
    distanceFromBase = Distance(randomizedBase, here);
    distanceFromTarget = flyingTarget ? Distance(flyingTarget->position(), here) : 0.0f;
    if (Land()) return;
    Steer(dt);
}

/// Near home it turns sharply; within 2 units it stops and gets its turn speed back.
bool RandomFlyer::Land() {
    if (!returnToBase || distanceFromBase >= 10) return false;
    Rigidbody* b = body.get();
    // Saves the normal turn speed once, on the first moving step within 10 units; at 300 the
    // branch is skipped and the stopping test below gets its turn. After the stop, zero velocity
    // keeps this branch from firing again, so the body rests until returnToBase is cleared.
    if (turnSpeed != kLandingTurnSpeed && SqrMagnitude(b->velocity) > 0) {
        turnSpeedBackup = turnSpeed;
        turnSpeed = kLandingTurnSpeed;
    } else if (distanceFromBase <= 2) {
        b->velocity = vec3::zero;
        turnSpeed = turnSpeedBackup;
        // True makes FixedUpdate skip Steer, which would set a velocity again.
        return true;
    }
    return false;
}

void RandomFlyer::Steer(float dt) {
    Rigidbody* b = body.get();
    Transform* t = b->transform();
    // pace
    if (changeAnim < 0) {
        // The test is strictly below zero, so from the default of 0 the first step only counts
        // down and the next one picks a pace.
        prevAnim = currentAnim;
        currentAnim = ChangeAnim(currentAnim);
        changeAnim = Random::Range(changeAnimEveryFromTo.x, changeAnimEveryFromTo.y);
        timeSinceAnim = 0;
        // This takes the previous target speed, not the blended one, so the change is smooth only
        // if the last blend has finished. The defaults ensure that: changes come at least 2 s
        // apart and a blend takes 1 s.
        prevSpeed = speed;
        speed = SpeedForAnim(currentAnim);
    }
    // course
    if (changeTarget < 0) {
        rotateTarget = ChangeDirection(t->position());
        // The short interval on the way home lets the course follow a homeTarget that moves.
        changeTarget = returnToBase ? 0.2f : Random::Range(changeTargetEveryFromTo.x, changeTargetEveryFromTo.y);
        timeSinceTarget = 0;
    }
    // altitude guard
    const float y = t->position().y;
    // With limits 0 and 50, it climbs below 10 and dives above 40. The change is written into
    // rotateTarget, so it lasts until the next course is chosen, even after the height is back in
    // between. If the limits are less than 20 apart, both tests can hold and the dive wins.
    if (y < yMinMax.x + 10) rotateTarget.y = 1;
    if (y > yMinMax.y - 10) rotateTarget.y = -1;

    // Measured against last step's heading, so the bank grows with the turn still to be made and
    // fades as the course is reached.
    zturn = Clamp(SignedAngle(rotateTarget, direction, vec3::up), -45, 45);
    changeAnim -= dt;
    changeTarget -= dt;
    timeSinceTarget += dt;
    timeSinceAnim += dt;

    // heading and banking
    if (!Equal(rotateTarget, vec3::zero)) lookRotation = LookRotation(rotateTarget, vec3::up);
    t->SetRotation(RotateTowards(t->rotation(), lookRotation, turnSpeed * dt));
    const float bank = Clamp(MoveTowards(prevz, zturn, turnSpeed * dt), -45, 45);
    // Rolls by the change in bank, not by the whole bank; prevz carries it between steps. At
    // turnSpeed 120 and a step of 0.02 s, it changes by at most 2.4 degrees.
    t->Rotate(vec3::forward, bank - prevz, Space::Self);
    prevz = bank;

    // velocity along the new heading
    direction = t->forward();
    // Within idleSpeed units of home the pace equals the distance, so at 3 units it flies at 3
    // units per second and eases in until Land stops it.
    const bool settling = returnToBase && distanceFromBase < idleSpeed;
    const float pace = settling ? std::min(idleSpeed, distanceFromBase) : Lerp(prevSpeed, speed, BlendFraction());
    b->velocity = direction * pace;

    // height limits
    const Vector3 p = t->position();
    if (p.y < yMinMax.x || p.y > yMinMax.y) t->SetPosition(Vector3(p.x, Clamp(p.y, yMinMax.x, yMinMax.y), p.z));
}

}  // namespace hr::game
