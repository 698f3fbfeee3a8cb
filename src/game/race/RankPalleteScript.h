// The rank panel of the level-complete screen: one line per place, each a name and a time. A fresh
// panel shows "--" on every line; postRank fills the next line, the player's as "You" in green for
// a win or red for a loss, anyone else's with a display name.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace hr {
class Text;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class RankPalleteScript : public Behaviour {
public:
    /// One line of the panel.
    struct PlayerTime {
        Ref<Text> playerName;
        Ref<Text> playerTime;
        static void Bind(TypeBuilder<PlayerTime>& b);
    };

    static inline Ref<RankPalleteScript> instance;
    std::vector<PlayerTime> racerRankPallete;  ///< one line per place, top to bottom
    int i = 0;                                 ///< the next line to fill
    Color wincolor = Color::White();           ///< (the lines use plain green and red)
    Color lostcolor = Color::White();

    /// Fills the next line; calls beyond the last line are ignored.
    void postRank(bool isPlayer, bool winColor);

    void Awake() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<RankPalleteScript>& b);
};

}  // namespace hr::game
