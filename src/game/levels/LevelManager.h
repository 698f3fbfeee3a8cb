// The level bookkeeping of one level scene: which level is running (read from the scene's name),
// recording a won level in the saved progress, and leaving for the level map.
//
// What a win writes, in this order (levelComplete):
//   "DisplayLevel" = playingLevelNum + 1
//   after the last level: "loopCount" = 0, "currentLevel" = 49, "Newlevel" = 1 (CurrentLevel back to 1)
//   otherwise:            "currentLevel" = CurrentLevel
//   (neither "currentLevel" write happens for a level replayed from the map's free selection)
//   "isLevelComplete" = 1, "SelectedLevel" = the saved "currentLevel"
#pragma once

#include <string>

#include "core/Component.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class LevelManager : public Behaviour {
public:
    static constexpr int kGameplayLevels = 48;  ///< levels "Level1" .. "Level48"

    static inline Ref<LevelManager> instance;

    // Counted from the build when the manager wakes.
    int noOfGameplayLevels = kGameplayLevels;
    int noOfNonGameplayLevels = 0;  ///< scenes of the build that are not levels
    int noOfLevelsInBuild = 0;      ///< scenes of the build

    int levelNum = 0;         ///< the running scene's level number (its name's digits; 0 without any)
    int playingLevelNum = 0;  ///< levelNum + loopCount x 48: the number the player sees
    int nextLevelNum = 0;     ///< playingLevelNum + 1
    bool playingFromLS = false;  ///< chosen freely on the map: a win leaves "currentLevel" alone
    std::string levelName;    ///< the running scene's name

    int CurrentLevel() const { return currentLevel_; }
    void SetCurrentLevel(int v) { currentLevel_ = v; }
    int NextLevel() const { return nextLevel_; }
    void SetNextLevel(int v) { nextLevel_ = v; }

    /// Records a won level in the saved progress (the order is in the header's comment).
    void levelComplete();
    /// Leaves the level for the level map, remembering a freely chosen level for the map.
    void advanceToNextLevel();
    void setUI() {}  ///< bound in older screens; there is nothing to set up

    /// The level number in a scene name: all its decimal digits in order ("Level12" is 12, "A1-2"
    /// is 12); 0 when it has none or they do not fit an int.
    static int LevelNumberOf(const std::string& sceneName);
    /// A saved level number as one that can be loaded: 1..48 as it is, anything else as 1 (the
    /// 49 a win of the last level leaves until the map wraps it, a store that lost the key).
    static int PlayableLevelOrFirst(int level);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<LevelManager>& b);

private:
    int currentLevel_ = 0;
    int nextLevel_ = 0;
};

}  // namespace hr::game
