// Rigid body: forces queued for the next step, kinematic moves, sleep switches and registration.
#include "physics/Rigidbody.h"

#include <algorithm>

#include "core/Transform.h"
#include "physics/PhysicsWorld.h"
#include "reflect/Registry.h"

namespace hr {

// Nothing moves here: the call only adds to a per-second or an at-once sum that the next step
// applies, so several calls before one step add up. With mass 2, a force of 10 adds 5 to
// acceleration_ in Force mode, but 5 to velocityChange_ in Impulse mode.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;
    float invMass = 1 / std::max(mass, 1e-7f);
    switch (mode) {
        case ForceMode::Force: acceleration_ += force * invMass; break;
        case ForceMode::Acceleration: acceleration_ += force; break;
        case ForceMode::Impulse: velocityChange_ += force * invMass; break;
        case ForceMode::VelocityChange: velocityChange_ += force; break;
    }
    // A zero force does not wake the body, so code that adds one every frame still lets it sleep.
    if (force != Vector3(0)) WakeUp();
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(transform()->TransformDirection(force), mode);
}

// Unlike AddForce, each mode has its own sum, because Force and Impulse torques still have to be
// divided by the inertia, which is not known here.
void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force: torque_ += torque; break;
        case ForceMode::Impulse: angularImpulse_ += torque; break;
        case ForceMode::Acceleration: angularAcceleration_ += torque; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
    }
    if (torque != Vector3(0)) WakeUp();
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    AddForce(force, mode);
    AddTorque(Cross(position - worldCenterOfMass(), force), mode);
}

// The strength uses the distance to the given position, while the direction comes from the lowered
// origin. With force 100, radius 10 and a centre 4 away, falloff is 0.6 and the push is 60.
void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    Vector3 center = worldCenterOfMass();
    Vector3 origin = position - Vector3(0, upwardsModifier, 0);
    Vector3 away = center - origin;
    float distance = Magnitude(center - position);
    if (radius > 0 && distance > radius) return;
    // A radius of zero or less means no limit: full force at any distance.
    float falloff = radius > 0 ? 1 - distance / radius : 1;
    // A centre on the origin gives no direction to normalise, so the push goes straight up.
    Vector3 dir = SqrMagnitude(away) > 1e-12f ? Normalized(away) : Vector3(0, 1, 0);
    AddForce(dir * (force * falloff), mode);
}

// Only the target is stored; a second call before the step replaces the first. The flag is
// separate from the rotation's, so either can be requested alone.
void Rigidbody::MovePosition(const Vector3& position) {
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    moveRotation_ = Normalize(rotation);
    hasMoveRotation_ = true;
}

void Rigidbody::Sleep() {
    sleeping_ = true;
    velocity = angularVelocity = Vector3(0);
}

// The timer restarts too, so the body must be at rest for the full sleep time again.
void Rigidbody::WakeUp() {
    sleeping_ = false;
    sleepTimer_ = 0;
}

Vector3 Rigidbody::worldCenterOfMass() const { return phys::PhysicsWorld::Get().WorldCenterOfMass(this); }

// Spin adds a part perpendicular to the offset: turning at (0, 0, 2), a point 3 along x from the
// centre gains (0, 6, 0).
Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    return velocity + Cross(angularVelocity, worldPoint - worldCenterOfMass());
}

void Rigidbody::OnEnable() { phys::PhysicsWorld::Get().AddBody(this); }
void Rigidbody::OnDisable() { phys::PhysicsWorld::Get().RemoveBody(this); }
void Rigidbody::OnDestroy() { phys::PhysicsWorld::Get().RemoveBody(this); }

void Rigidbody::Bind(TypeBuilder<Rigidbody>& b) {
    b.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("velocity", &Rigidbody::velocity)
        .Field("angularVelocity", &Rigidbody::angularVelocity)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
        .Field("constraints", &Rigidbody::constraints)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .Field("sleepThreshold", &Rigidbody::sleepThreshold)
        .Method("Sleep", &Rigidbody::Sleep)
        .Method("WakeUp", &Rigidbody::WakeUp);
}

}  // namespace hr
