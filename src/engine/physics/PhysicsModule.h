// The physics module's entry points, called once from InitEngine.
#pragma once

namespace hr {

/// Registers PhysicMaterial, Collider (abstract), BoxCollider, SphereCollider, CapsuleCollider,
/// MeshCollider, Rigidbody and the enums ForceMode, CollisionDetectionMode, RigidbodyConstraints.
void RegisterPhysicsTypes();
/// Plugs the physics step and its contact messages into every fixed step, and clears the world on Reset.
void InstallPhysics();

}  // namespace hr
