// Starts the race by itself, for scenes without a start screen (the showcase, fixtures): a moment
// after the scene has loaded it presses start, and after the count-down it puts the race camera
// on its chase and raises the race flag, in the order the start screen does these things.
//
//   waiting (start screen up) --startDelay, or startButtonPressed()--> start pressed
//   --one frame--> startRace --countDown s--> racing (camera reset, race flag set)
#pragma once

#include "core/Component.h"
#include "core/Object.h"
#include "core/Routine.h"

namespace hr {
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class RaceStarter : public Behaviour {
public:
    float startDelay = 1;          ///< seconds after the scene loads before start is pressed; below 0: only by startButtonPressed
    float countDown = 0.1f;        ///< seconds from startRace to the race flag
    bool startRace = false;        ///< start has been pressed (set one frame after the press)
    bool pressed = false;          ///< the press has happened; later presses do nothing
    static inline Ref<RaceStarter> instance;

    /// The start press: the first racer goes, the count-down follows.
    void startButtonPressed();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<RaceStarter>& b);

private:
    Routine PressAfterDelay();
    Routine CountDown();
};

}  // namespace hr::game
