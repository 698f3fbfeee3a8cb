// Rigid bodies. A dynamic body (the default) is moved by the physics step: gravity, forces, drag and
// contacts with solid colliders. A kinematic body is moved by game code (its transform, or
// MovePosition/MoveRotation) and pushes dynamic bodies without being pushed back. Colliders on the
// body's object and on its children move with it. Units: metres, seconds, kilograms, radians.
#pragma once

#include <cstdint>

#include "core/Component.h"
#include "core/Math.h"

namespace hr {

template <class T>
class TypeBuilder;
namespace phys {
class PhysicsWorld;
}

/// How AddForce and AddTorque change the velocity (dt is the fixed step).
enum class ForceMode {
    Force = 0,           ///< v += F * dt / mass, over the next step
    Impulse = 1,         ///< v += F / mass
    VelocityChange = 2,  ///< v += F
    Acceleration = 5,    ///< v += F * dt
};

enum class CollisionDetectionMode {
    Discrete,              ///< contacts at the step's positions; very fast bodies can pass through thin colliders
    Continuous,            ///< fast bodies stop at the first static or kinematic collider in their path
    ContinuousDynamic,     ///< as Continuous, and also against other dynamic bodies
    ContinuousSpeculative, ///< speculative contacts along the motion, no swept test
};

/// Axes the solver may not move (world position axes) or turn about (world rotation axes). Flags.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

class Rigidbody : public Component {
public:
    float mass = 1;                 ///< kilograms (values below 1e-7 count as 1e-7)
    float drag = 0;                 ///< linear damping per second
    float angularDrag = 0.05f;      ///< angular damping per second
    bool useGravity = true;         ///< Physics::gravity applies
    bool isKinematic = false;       ///< moved by game code, not by forces or contacts
    Vector3 velocity{0, 0, 0};      ///< world units per second; may be set at any time
    Vector3 angularVelocity{0, 0, 0};  ///< radians per second about world axes
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7;   ///< radians per second
    float sleepThreshold = 0.005f;  ///< kinetic energy per kilogram below which a body at rest falls asleep

    /// Adds a force at the centre of mass; see ForceMode. Applied in the next physics step; no effect
    /// on kinematic bodies. Wakes the body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// AddForce with the force given in the body's own axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Adds a torque (world axes); Force and Impulse divide by the inertia, the other modes do not.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// A force at a world point: the force plus the torque it makes about the centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    /// A push away from `position`, falling off linearly to nothing at `radius` (measured to the
    /// centre of mass), lifted by `upwardsModifier` (the blast point is moved that far down).
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    /// Kinematic bodies: reach this position during the next physics step, moving (and pushing)
    /// through the space between. Dynamic bodies are placed there at the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    bool IsSleeping() const { return sleeping_; }
    /// Stops the body and lets it sleep until something wakes it (a force, a set velocity, a hit).
    void Sleep();
    void WakeUp();

    /// The centre of mass in world space (from the solid colliders' volumes; the position without any).
    Vector3 worldCenterOfMass() const;
    /// The velocity of a world point moving with the body.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<Rigidbody>& b);

private:
    friend class phys::PhysicsWorld;
    int slot_ = -1;  // place in the physics world while registered
    bool sleeping_ = false;
    float sleepTimer_ = 0;
    // Accumulated until the next step.
    Vector3 acceleration_{0, 0, 0};   // per second, from Force and Acceleration
    Vector3 velocityChange_{0, 0, 0}; // at once, from Impulse and VelocityChange
    Vector3 torque_{0, 0, 0};         // Force-mode torque (divided by inertia)
    Vector3 angularImpulse_{0, 0, 0}; // Impulse-mode torque (divided by inertia)
    Vector3 angularAcceleration_{0, 0, 0};
    Vector3 angularVelocityChange_{0, 0, 0};
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vector3 movePosition_{0, 0, 0};
    Quaternion moveRotation_{1, 0, 0, 0};
};

}  // namespace hr
