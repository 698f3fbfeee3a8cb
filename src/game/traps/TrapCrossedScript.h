// The crossing trigger laid across the path just beyond a trap. Racers passing through it are paid
// and counted; when the whole group has passed, the praise pops and every racer's per-trap flags
// are cleared through the race controller's OnAllOppCrossed.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Object.h"

namespace hr {
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class TrapCrossedScript : public Behaviour {
public:
    Event<> trapCrossed;                         ///< this trap's crossing event
    int count = 0;                               ///< racers counted here since the last full crossing
    std::vector<Ref<GameObject>> deactiveDeadTriggers;  ///< switched off by the fever-mode blast
    Ref<GameObject> blastTemplate;               ///< debris the fever-mode blast throws (needs a rigid body)

    /// Exits of racers, shared by every crossing trigger, counted toward the flying-power reward.
    static inline int NumberOfPlayersCrossed = 0;

    /// Raises trapCrossed.
    void RaiseTrapCrossed() { trapCrossed.Invoke(); }

    static void Bind(TypeBuilder<TrapCrossedScript>& b);
};

}  // namespace hr::game
