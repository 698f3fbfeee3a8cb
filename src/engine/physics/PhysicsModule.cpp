// Registration of the physics types and the physics step's place in the frame.
#include "physics/PhysicsModule.h"

#include "core/Runtime.h"
#include "core/Time.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/MeshCollider.h"
#include "physics/Physics.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "reflect/Registry.h"

namespace hr {

// Makes the physics types known to the registry and ties the world to the runtime. Registration
// only describes types; InstallPhysics adds the hook that simulates with the fixed time step, and
// a reset hook that empties the world and restores the settings.
void RegisterPhysicsTypes() {
    RegisterEnum<ForceMode>("ForceMode", {{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5}});
    RegisterEnum<CollisionDetectionMode>("CollisionDetectionMode",
                                         {"Discrete", "Continuous", "ContinuousDynamic", "ContinuousSpeculative"});
    // The values are bits that combine: FreezePosition is 2 + 4 + 8 = 14, FreezeRotation is 16 +
    // 32 + 64 = 112, and FreezeAll is their sum, 126. They must agree with the enum.
    RegisterEnum<RigidbodyConstraints>("RigidbodyConstraints",
                                       {{"None", 0}, {"FreezePositionX", 2}, {"FreezePositionY", 4},
                                        {"FreezePositionZ", 8}, {"FreezeRotationX", 16}, {"FreezeRotationY", 32},
                                        {"FreezeRotationZ", 64}, {"FreezePosition", 14}, {"FreezeRotation", 112},
                                        {"FreezeAll", 126}});
    RegisterRecord<PhysicMaterial>("PhysicMaterial", &PhysicMaterial::Bind);
    // The base type comes before the colliders that name it as their parent.
    RegisterComponent<Collider, Behaviour>("Collider", &Collider::Bind);
    RegisterComponent<BoxCollider, Collider>("BoxCollider", &BoxCollider::Bind);
    RegisterComponent<SphereCollider, Collider>("SphereCollider", &SphereCollider::Bind);
    RegisterComponent<CapsuleCollider, Collider>("CapsuleCollider", &CapsuleCollider::Bind);
    RegisterComponent<MeshCollider, Collider>("MeshCollider", &MeshCollider::Bind);
    RegisterComponent<Rigidbody, Component>("Rigidbody", &Rigidbody::Bind);
}

void InstallPhysics() {
    // A second call must add no second hook, or every fixed step would simulate twice.
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Inside every fixed step, after FixedUpdate: simulate, then send the step's contact messages.
    Runtime::Get().AddHook(FramePhase::Physics, [] { Physics::Simulate(Time::fixedDeltaTime); });
    Runtime::AddResetHook([] {
        phys::PhysicsWorld::Get().Clear();
        // These statics outlive a reset, so game changes to them are undone here; the values
        // repeat the defaults in Physics.h.
        Physics::gravity = Vector3(0, -9.81f, 0);
        Physics::queriesHitTriggers = true;
    });
}

}  // namespace hr
