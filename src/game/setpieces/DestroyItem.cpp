/*
 * Funnels bullet contacts, whether they arrive as triggers or as collisions, into Hit, which
 * counts them down to a single destruction and then clears the static CharStateScript::fired flag.
 */
#include "game/setpieces/DestroyItem.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "game/character/CharStateScript.h"
#include "physics/Collision.h"
#include "physics/Rigidbody.h"
#include "reflect/Registry.h"

namespace hr::game {

void DestroyItem::Bind(TypeBuilder<DestroyItem>& b) {
    b.Field("health", &DestroyItem::health)
        .Field("blastTemplate", &DestroyItem::blastTemplate)
        .Field("isBlasst", &DestroyItem::isBlasst)
        .Method("Hit", &DestroyItem::Hit);
}

void DestroyItem::OnTriggerEnter(Collider* other) {
    if (other && other->CompareTag("bullet")) Hit();
}

void DestroyItem::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("bullet")) Hit();
}

void DestroyItem::Hit() {
    --health;
    // With health 5, the first four hits leave 4, 3, 2 and 1 and return here; the fifth leaves 0
    // and goes on. Later hits still lower health, but isBlasst keeps them from throwing debris
    // again.
    if (health > 0 || isBlasst) return;
    isBlasst = true;
    gameObject()->SetActive(false);
    if (blastTemplate) {
        GameObject* debris = Instantiate(blastTemplate.get(), transform()->position() + Vector3(0, 3, 0), Identity());
        if (Rigidbody* body = debris->GetComponent<Rigidbody>()) body->AddForce(Vector3(500, 500, 500), ForceMode::Impulse);
    }
    CharStateScript::fired = false;
}

}  // namespace hr::game
