// The level map ("LevelProgression"), the scene between levels: one marker per level down a
// scrolling map, and the camera rig that browses and flies over it. It runs in one of two modes,
// chosen by what the level and the HUD saved before loading the map:
//
//   automatic advance  (after a normal win) the finished level's marker takes its stars and stamp,
//                      the next one unlocks, the camera flies to it and the next level loads, or
//                      the upgrade screen when "currentLevel" mod 3 is 1; about 6.2 s after wake
//                      with a completion, 4.2 s without (and past the last level, where there is
//                      no marker to bump). Past the last level the game wraps to 1.
//   level selection    ("levelSelection" = 1) the player drags the map (the pad's horizontal drag
//                      scrolls it), taps an open marker to play that level, gets the locked dialog
//                      for a padlocked one, or goes back to the level they came from. A tap while
//                      the drag value is beyond 0.1 either way is part of a scroll and is ignored.
//
// Marker indices are level numbers - 1 into allPointers (LP_Pointers then extra_LP_Pointers);
// every index the saved progress produces is clamped into that list.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "render/Material.h"

namespace hr {
template <class T>
class TypeBuilder;
class GameObject;
}  // namespace hr

namespace hr::game {

class LP_PointerScript;
class TouchpadHorizontal;

class LevelProgressionHandler : public Behaviour {
public:
    static inline Ref<LevelProgressionHandler> instance;
    static inline bool firstTime = false;  ///< read at wake, never set: the splash always shows

    // Scene settings.
    Ref<GameObject> camHolder;         ///< the camera rig: scrolled and flown; x 0 and z -16 while browsing
    Ref<GameObject> mainCamTransform;  ///< the camera (a child of the rig); it is shaken
    std::vector<Ref<LP_PointerScript>> LP_Pointers;        ///< markers of the playable levels, level 1 first
    std::vector<Ref<LP_PointerScript>> extra_LP_Pointers;  ///< further markers after the last level
    MaterialPtr unlockedLevelPic;      ///< picture of a completed level's marker
    MaterialPtr lockedLevelPic;        ///< picture of every other marker
    Ref<GameObject> splashScreen;      ///< full-screen cover while scenes load
    Ref<TouchpadHorizontal> touchPad;  ///< the map's drag surface (shown only in level selection)
    Ref<GameObject> backButton;        ///< shown only in level selection
    Ref<GameObject> popLockedDialog;   ///< the locked-level dialog
    bool deletePrefs = false;          ///< development switch: erase the saved store at wake
    float initYValue = 0;              ///< upper scroll bound: the rig's height at the top of the map

    // Run time.
    std::vector<Ref<LP_PointerScript>> allPointers;  ///< LP_Pointers then extra_LP_Pointers
    int currentLevelNumber = 0;   ///< the saved "SelectedLevel"
    int pointerNumber = 0;        ///< the marker of interest: the current level's, or the last played one in selection
    int previousPointerNum = 0;   ///< the level just finished, in automatic advance
    int camFocusPointer = 0;      ///< the marker the camera flies to
    bool levelChanged = false;    ///< a level was completed just before the map opened
    bool selectableLevels = false;///< level-selection mode
    float touchValue = 0;         ///< smoothed drag value of the scrolling

    // Taps and buttons.
    /// A marker was tapped: in selection mode with the dialog closed, an open level loads (flagged as
    /// a free replay when it is not the level reached) and a locked one opens the dialog.
    void levelTabClicked(int levelNumber, bool isLocked);
    /// Back to the level that was being played when the map was opened (the saved "lastPlayedLevel",
    /// flagged as a free replay when it is not the level reached).
    void backButtonPressed();
    void turnOffDialog();

    // The departure in automatic advance, step by step.
    Routine goToLevel(float waitBeforeLoadingLevel);
    Routine levelCompleteTransition();
    Routine loadScene();
    void moveCamToPointerAndLoadLevel(int pointerIndex, float delay);
    void shakePointer(int pointerIndex, float delay);
    void camShake2();
    // Spare camera moves that no sequence uses.
    void rollFromFrontToCurrent(float delay);
    void camShake();
    void delayShakeSound2() {}  ///< bound by older timelines; the shake has no sound of its own

    /// One frame of scrolling in selection mode from the drag pad's value and press: smooths the
    /// drag, clamps it at the map's ends, moves the rig and springs it back past either end.
    void ScrollMap(float padValue, bool padPressed);
    /// The bottom scroll bound: the mean height of the markers at count - 3 and count - 2.
    float BottomBound() const;
    /// The marker at a level index, clamped into allPointers (null when there are none).
    LP_PointerScript* PointerAt(int index) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<LevelProgressionHandler>& b);

private:
    Routine StartSequence();
    void SetMarkerStates();
    void PlaceRig();
    void SetRigHeight(float y);
    float PictureHeight(int index) const;
    Vector3 PicturePosition(int index) const;
    void ShowSplash(bool on);
    void LoadLevel(int level);
};

}  // namespace hr::game
