/*
 * Strips this component from its object on entering a trigger tagged "BulletDestroy"; Bind
 * registers no fields or methods.
 */
#include "game/setpieces/BulletDestroy.h"

#include "core/GameObject.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"

namespace hr::game {

void BulletDestroy::Bind(TypeBuilder<BulletDestroy>&) {}

void BulletDestroy::OnTriggerEnter(Collider* other) {
    if (other && other->CompareTag("BulletDestroy")) Destroy(this);
}

}  // namespace hr::game
