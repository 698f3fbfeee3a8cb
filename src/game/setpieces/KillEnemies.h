// The drone attack zone: an enemy that comes into the zone once the race has started is struck by
// the drone. The drone flies at it with its lightning beam for a second, the enemy blows up, and
// the drone heads home, settles, and flies on.
//
//   idle flight -> enemy enters: homeTarget = the enemy, beam on, blast in 1 s, laser sound
//   1 s: enemy dies (blast), beam off, drone released (turn speed 73, home as before)
//   1 s: returnToBase on; 1 s: returnToBase off
#pragma once

#include "core/Component.h"
#include "core/Object.h"
#include "core/Routine.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class LightningBeam;
class RandomFlyer;

class KillEnemies : public Behaviour {
public:
    static inline Ref<KillEnemies> instance;
    Ref<RandomFlyer> drone;
    Ref<GameObject> blastParticle;       ///< the explosion, hidden at wake, shown at the struck enemy
    Ref<GameObject> hideObject;          ///< the enemy being destroyed
    Ref<GameObject> crashBoxesTemplate;  ///< its debris; needs a rigid body
    Ref<LightningBeam> beam;             ///< may be absent

    void BlastEffect();   ///< invoked by name 1 s after the strike begins
    void StopAnim();      ///< hides every racer's gun and bullet effect
    void StopMovement();  ///< releases the drone (by name; the attack routine does the same)

    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider* other) override;
    static void Bind(TypeBuilder<KillEnemies>& b);

private:
    static bool RaceStarted();
    Routine Attack();
};

}  // namespace hr::game
