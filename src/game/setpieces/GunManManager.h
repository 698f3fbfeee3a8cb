// A shooting finish: the finishers take aim at a target (`hideObject`) and, once the last of them
// has taken its stance, open fire; two seconds later the target blows up. When `shouldShoot` is off
// the finishers carry a box away instead. The race waits `delayShowUI` seconds after the last
// finisher before it ends.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class GunManManager : public Behaviour {
public:
    static inline Ref<GunManManager> instance;
    Ref<GameObject> blastParticle;       ///< the explosion, hidden at wake
    Ref<GameObject> hideObject;          ///< the target; the finishers aim at it
    Ref<GameObject> crashBoxesTemplate;  ///< debris of the target; needs a rigid body
    float delayShowUI = 3;               ///< seconds from the last finisher to the end of the race
    bool shouldShoot = true;             ///< shoot; false: carry a box
    Ref<GameObject> boxObject;           ///< the box the finishers pick up

    /// Every finisher has taken aim: the camera shakes, the shots sound, the blast follows in 2 s.
    void SetActiveGunMans();
    /// The target blows up (invoked by name).
    void BlastEffect();
    /// The finishers lower their guns (invoked by name).
    void StopAnim();

    /// The blast's debris: made at `at`, scaled, pushed, gone 4 s later.
    static void ThrowDebris(const GameObject* debrisTemplate, const Vector3& at, float scale, float push);
    /// Which of `clips` rescue voices plays: any but the last (the only one when there is one);
    /// -1 when there are none.
    static int PickRescue(int clips);
    /// Hides every racer's gun and bullet effect.
    static void LowerGuns();

    void Awake() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<GunManManager>& b);

private:
    void PlayRescueMessage();
};

}  // namespace hr::game
