// The older level-progress screen: twelve location pictures in three rows of four, a player marker
// that walks from the previous level's picture to the selected one, then the selected level loads.
// Past the third row the last row is reused for every further set of four levels.
#pragma once

#include <vector>

#include "core/Component.h"
#include "render/RenderTypes.h"

namespace hr {
template <class T>
class TypeBuilder;
class GameObject;
class RectTransform;
class Text;
}  // namespace hr

namespace hr::game {

class LevelProgress : public Behaviour {
public:
    std::vector<Ref<Text>> LP_Pointers;                 ///< location markers: the level numbers they show
    std::vector<Ref<RectTransform>> locationPic_holders;  ///< location pictures, row by row
    Ref<RectTransform> player;                          ///< the player marker
    Ref<RectTransform> screen;                          ///< what is shifted sideways to bring the target into view
    std::vector<Ref<GameObject>> rwTitleBgs;            ///< title backgrounds
    std::vector<Sprite> level_Pics;                     ///< location pictures; their number is totalLevels
    bool testLevel = false;                             ///< development switch: use selectedLevel as set here
    int selectedLevel = 1;                              ///< the level walked to (the saved "SelectedLevel" unless testLevel)

    // Run time.
    int totalLevels = 30;
    int currentLevelNumber = 1;
    int displayLevelNumber = 1;
    int totalLevelsInSet = 4;

    /// The marker has arrived: the level loads 0.6 s later.
    void LoadLevel();
    /// Loads "Level" + the saved "SelectedLevel" (level 1 when it is absent or not a level).
    void LoadScene();

    void Awake() override;
    void Start() override;
    static void Bind(TypeBuilder<LevelProgress>& b);

private:
    void ShowLevelNumbers();
    void WalkToSelectedLevel();
};

}  // namespace hr::game
