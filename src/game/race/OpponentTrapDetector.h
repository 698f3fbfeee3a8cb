// A racer's stop-point detector: halts the racer at a trigger tagged "stop" and reports the arrival
// to the regrouping, once per stop point. It also carries the racer's per-trap crossing flag.
//   armed (inTriggerRange clear) -> stopped at the stop point (set) -> re-armed when the whole
//   group has arrived (OnAllOppReached); isCrossed likewise, re-armed by OnAllOppCrossed.
// The race controller adds one to every racer at start.
#pragma once

#include "core/Component.h"
#include "core/Event.h"
#include "core/Object.h"
#include "game/race/RacerRef.h"

namespace hr::game {

class OpponentTrapDetector : public Behaviour {
public:
    RacerRef oppCarRef;                   ///< the racer's record
    bool isWaiting = false;
    bool inTriggerRange = false;          ///< stopped at the current stop point already
    bool allowPrints = false;
    bool isCrossed = false;               ///< counted at the current trap's crossing trigger
    Ref<CharStateScript> charState;       ///< the character state on the same object
    static inline Event<> OnAllOppReached;///< the whole group has arrived at a stop point

    /// Raises OnAllOppReached: every detector re-arms.
    static void AllOpponentReached();

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider* other) override;
    static void Bind(TypeBuilder<OpponentTrapDetector>& b);

private:
    Event<>::Token reachedToken_ = 0;
    Event<>::Token crossedToken_ = 0;
};

}  // namespace hr::game
