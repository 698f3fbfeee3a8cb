// One level marker on the level map: its picture, number, stamp, padlock and stars, and the tap
// that starts its level.
//
// States (what the marker shows):
//   locked     padlock, the map's locked picture, white number
//   unlocked   no padlock, the locked picture (the level to play next, or one opened for replay)
//   completed  the map's unlocked picture, the stamp and the stars earned
// Moves between them: the handler's wake sets the first guess from the saved progress; the
// marker's Start corrects it from the stars saved for its level; transitionToUnlocked (locked ->
// unlocked) and transitionToCompleted (-> completed) animate the step the player just made.
// A marker above the last playable level is always locked.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "ui/EventSystem.h"

namespace hr {
template <class T>
class TypeBuilder;
class GameObject;
class MeshRenderer;
class TextMesh;
}  // namespace hr

namespace hr::game {

class LP_PointerScript : public Behaviour, public PointerHandler {
public:
    /// Set by the game-flow controller when a won level's stars are saved: whether they beat the
    /// level's best. The map does not read it.
    static inline bool starsIncreased = false;

    Ref<MeshRenderer> locationPic;        ///< the marker's picture; the camera aims at it
    Ref<TextMesh> locationLevelNumber;    ///< the level number (written by the map, read back here)
    Ref<GameObject> completeStamp;        ///< shown on a completed level
    Ref<GameObject> lockImg;              ///< the padlock
    Ref<GameObject> unLockImg;            ///< the opening padlock, faded out on unlock (see-through materials)
    std::vector<Ref<GameObject>> stars;   ///< at least as many as a level can award

    // Run time.
    int starsEarned = 1;       ///< the saved "starsOfLevel" + levelNum once started
    bool isCompleted = false;
    bool isLocked = false;
    int levelNum = 0;          ///< from the number text
    bool buttonActive = false; ///< taps are taken (off for 0.5 s after one)

    /// Stars fly in from the camera one by one, then the stamp; the picture shakes as it lands.
    void transitionToCompleted();
    /// The padlock opens and fades; the number warms towards red.
    void transitionToUnlocked();
    /// A landed star's little shake, with its sound.
    void slightShake();
    /// The stamp has landed.
    void playStampSound();
    /// The opening padlock at alpha `percentage`, the number a step nearer red.
    void setUnlockColor(float percentage);
    void PlayEff() {}  ///< bound by older marker animations; there is no effect to play

    /// A tap on the marker (pressed and released on its collider).
    void OnPointerClick(const PointerEventData& e) override;
    // A press or drag that starts on a marker scrolls the map like one on the map itself: the
    // marker hands them to the map's drag pad.
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

    void Start() override;
    static void Bind(TypeBuilder<LP_PointerScript>& b);

private:
    Routine ReactivateButton();
    Vector3 RigPosition() const;
    void ShowPicture(bool completed);
    void ShowStars(int count);
};

}  // namespace hr::game
