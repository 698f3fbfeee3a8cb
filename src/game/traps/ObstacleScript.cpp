/*
 * Turns a standing obstacle into a loose physics body on first contact. Trigger and collision
 * callbacks both go through Knock, and rig, once set, marks the obstacle as hit.
 */
#include "game/traps/ObstacleScript.h"

#include "core/GameObject.h"
#include "physics/Collider.h"
#include "physics/Collision.h"
#include "physics/Rigidbody.h"
#include "reflect/Registry.h"

namespace hr::game {

void ObstacleScript::Bind(TypeBuilder<ObstacleScript>& b) {
    b.Field("obstacle_mass", &ObstacleScript::obstacle_mass).Field("rig", &ObstacleScript::rig);
}

void ObstacleScript::Start() {
    gameObject()->tag = "obstacle";
    gameObject()->layer = 2;
}

void ObstacleScript::OnTriggerEnter(Collider* other) { Knock(other); }

void ObstacleScript::OnCollisionEnter(const Collision& collision) { Knock(collision.collider.get()); }

void ObstacleScript::Knock(Collider* other) {
    // One touch may arrive through both callbacks; the filled rig stops a second push and a second
    // Destroy.
    if (!other || rig) return;
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body) body = gameObject()->AddComponent<Rigidbody>();
    body->isKinematic = false;
    body->mass = obstacle_mass;
    body->collisionDetectionMode = CollisionDetectionMode::ContinuousDynamic;
    rig = body;
    if (other->gameObject()->tag != "obstacle") {
        // The mass in the impulse cancels out, so light and heavy obstacles leave at the same
        // speed: an offset of (1, 0, 0) gives a velocity change of (2, 4, 0).
        const Vector3 d = transform()->position() - other->transform()->position();
        body->AddForce(Vector3(d.x, d.y + 2, d.z) * (2 * obstacle_mass), ForceMode::Impulse);
    }
    Destroy(gameObject(), 5);
}

}  // namespace hr::game
