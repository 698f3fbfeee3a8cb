// A racer's near-miss sensor: a trigger volume around the racer that notices deadly objects (tagged
// "dead") passing close. Outside fever mode it marks a near miss, which the crossing trigger beyond
// the trap pays; in fever mode the racer smashes through: the deadly object is renamed
// "DeadDeactivate" and switched off, and the shared isCollided tells the next crossing trigger to
// throw its debris.
//   clear -> isNearMissed (a deadly object passed) -> clear again when the whole group has crossed
//   the trap (the race controller's OnAllOppCrossed), which also clears the shared isCollided.
#pragma once

#include "core/Component.h"
#include "core/Event.h"

namespace hr {
class Collider;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class NearMissTrigger : public Behaviour {
public:
    bool isNearMissed = false;             ///< a deadly object passed since the last full crossing
    /// Some sensor smashed a deadly object in fever mode since the last full crossing.
    static inline bool isCollided = false;

    /// Clears isNearMissed and the shared isCollided (the group has crossed a trap).
    void ResetReachedFlag();

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider* other) override;
    static void Bind(TypeBuilder<NearMissTrigger>& b);

private:
    Event<>::Token crossedToken_ = 0;
};

}  // namespace hr::game
