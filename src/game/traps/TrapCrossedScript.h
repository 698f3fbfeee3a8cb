// The crossing trigger laid across the path just beyond a trap. Racers passing through it are paid
// and counted; when the whole group has passed, the praise pops and every racer's per-trap flags
// are cleared through the race controller's OnAllOppCrossed.
//
// On every entry (any collider):
//   1. a CountTrapCrossedPlayers routine starts: 2 s later it sets NumberOfPlayersCrossed to 0
//      (every entry has its own, none is cancelled);
//   2. a racer (its trap detector) not yet paid since the last full crossing is paid once:
//      Payment() coins, the near-miss extras when its sensor saw a deadly part, the coin sound;
//   3. once `count` reaches the group's size: count = 0, praise, AllOppCrossed();
//   4. in fever mode, after a sensor smashed a deadly part: the blast, once per trap (the trigger's
//      object is renamed "JustCrashed" for the rest of the level).
// On every exit of a racer ("opponent"): NumberOfPlayersCrossed + 1; reaching the race
// controller's totalNumberOfPlayers earns two flying powers. A pending reset that fires between the
// group's exits starts the count again, and that trap gives no reward.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Object.h"
#include "core/Routine.h"

namespace hr {
class Collider;
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class CharStateScript;

class TrapCrossedScript : public Behaviour {
public:
    Event<> trapCrossed;                         ///< this trap's crossing event
    int count = 0;                               ///< racers counted here since the last full crossing
    std::vector<Ref<GameObject>> deactiveDeadTriggers;  ///< switched off by the fever-mode blast
    Ref<GameObject> blastTemplate;               ///< debris the fever-mode blast throws (needs a rigid body)

    /// Exits of racers, shared by every crossing trigger, counted toward the flying-power reward.
    static inline int NumberOfPlayersCrossed = 0;

    /// The name the trigger's object takes after its fever-mode blast.
    static constexpr const char* kBlastedName = "JustCrashed";

    /// Coins a racer earns at a crossing: 10 after a near miss, otherwise the level's number.
    static int Payment(bool nearMissed, int currentLevel) { return nearMissed ? 10 : currentLevel; }

    /// Raises trapCrossed.
    void RaiseTrapCrossed() { trapCrossed.Invoke(); }

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    static void Bind(TypeBuilder<TrapCrossedScript>& b);

private:
    Routine CountTrapCrossedPlayers();
    void PayRacer(CharStateScript* character);
    void CheckWholeGroup();
    void FeverBlast(GameObject* racer, CharStateScript* character);
};

}  // namespace hr::game
