// The loader in the first scene of the build: opens the level the player has reached and adds the
// shared gameplay scene on top of it.
#pragma once

#include "core/Component.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class LevelLoaderScript : public Behaviour {
public:
    bool deletePrefs = false;  ///< development switch: erase the whole saved store when the loader wakes

    void Awake() override;
    /// Saves "home" = 1 and "playingFromLS" = 0, loads "Level" + the saved "currentLevel" (a level
    /// outside 1..48, such as the 49 a win of the last level leaves, opens level 1), then adds
    /// "GameplayEssentials" in the background.
    void Start() override;
    static void Bind(TypeBuilder<LevelLoaderScript>& b);
};

}  // namespace hr::game
