// A near-miss zone on a trap: an event holder the trap script subscribes its nearMissTriggered to.
// Near misses themselves are sensed by the racers' sensors (NearMissTrigger); nothing in the game
// raises this event, but a level script or a test may.
#pragma once

#include "core/Component.h"
#include "core/Event.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class NearMissScript : public Behaviour {
public:
    Event<> nearMissTrigger;  ///< raised when something passes close through the zone

    /// Raises nearMissTrigger.
    void RaiseNearMiss() { nearMissTrigger.Invoke(); }

    static void Bind(TypeBuilder<NearMissScript>& b);
};

}  // namespace hr::game
