// A laser that grows across the path as its emitter slides along its local z. With r the emitter's
// fraction of the way from the shut to the open point (1 when the two are equal):
//   - the kill trigger's local z scale is initialScaleX x r (its x scale when the trap started),
//     and its object is active exactly when that is at least 0.25;
//   - r < 0.25 shows green, r < 0.75 yellow, anything more red (set, not blended);
//   - invisibleCollider is tagged "dead" with the red light and "Untagged" otherwise.
// Nothing happens until the start routine has set trapStarted.
#pragma once

#include "game/traps/TimedTrap.h"

namespace hr {
class Collider;
}

namespace hr::game {

class Trap23_Script : public GateTrap {
public:
    Ref<Collider> trapTrigger;        ///< the kill trigger volume, scaled with the emitter
    Ref<GameObject> invisibleCollider;///< the object whose tag is switched
    float initialScaleX = 0;
    float currentScaleX = 0;
    bool trapStarted = false;

    void LateUpdate() override;
    static void Bind(TypeBuilder<Trap23_Script>& b);

protected:
    Axis watchedAxis() const override { return Axis::z; }
    void OnShutPointRecorded() override;
    void OnStarted() override { trapStarted = true; }
};

}  // namespace hr::game
