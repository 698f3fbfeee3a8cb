// The level's list of racers for the rank panel, built half a second after start (once the race
// controller has made its racers). When the level is complete and the rank panel is up it fills
// the panel: the player's line first, then one line per other racer of the list.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "game/race/RacerRef.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class RankingManager : public Behaviour {
public:
    /// One racer of the list.
    struct RaceCarRank {
        RacerRef raceCar;         ///< the racer's record
        bool rankPosted = false;  ///< its line is on the panel
        RaceCarRank() = default;
        explicit RaceCarRank(RacerRef car) : raceCar(car) {}
        static void Bind(TypeBuilder<RaceCarRank>& b);
    };

    static inline Ref<RankingManager> instance;
    std::vector<RaceCarRank> raceCars;
    bool finishLineReached = false;  ///< the level is complete and the panel has been filled
    bool postedPlayerTime = false;   ///< the player's line is on the panel

    /// Puts the player's line (won) and a line for each other racer on the rank panel, once; nothing
    /// while there is no panel.
    void PostResults();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<RankingManager>& b);

private:
    Routine ListRacers();
};

}  // namespace hr::game
