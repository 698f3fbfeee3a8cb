// The helicopter trigger.
#include "game/audio/HeliSoundPlay.h"

#include "game/audio/SoundManager.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"

namespace hr::game {

// Null colliders and objects without the "opponent" tag return before the flag is set, so they
// leave the trigger armed for the first real opponent.
void HeliSoundPlay::OnTriggerEnter(Collider* other) {
    if (isPlayed || !other || !other->CompareTag("opponent")) return;
    isPlayed = true;
    if (SoundManager* m = SoundManager::instance.get()) SoundManager::PlaySfx(m->HeliFX);
}

void HeliSoundPlay::Bind(TypeBuilder<HeliSoundPlay>& b) { b.Field("isPlayed", &HeliSoundPlay::isPlayed); }

}  // namespace hr::game
