// A part that rests at its normal scale and pulses out to its tween's starting scale along local x
// (a ram, a crusher). Its own start routine takes the resting scale as openPoint and the tween's
// starting scale as shutPoint; r is the part's x scale as a fraction between them (0 resting,
// 1 expanded; 1 as well when the two are equal).
//
// Every frame once trapStarted is set:
//   1. open and r < 0.05          -> shut (back at rest)
//   2. shut and r > 0.95          -> open, then step 4
//   3. otherwise, while shut and the tween waits its delay: delayTimer counts; the part is harmless
//      ("Untagged", when killOnlyOnRed); lights yellow once delayTimer / tweenDelay > 0.6 (a delay of
//      0 counts as all of it gone), green before
//   4. a pause just ended (delayTimer not 0): delayTimer = 0; the part deadly ("dead", when
//      killOnlyOnRed); lights red
// So it shows green while resting, yellow for the last 40 % of the rest, and red from the frame it
// reaches 95 % of its way out.
#pragma once

#include "game/traps/TimedTrap.h"
#include "tween/Tween.h"

namespace hr::game {

class Trap26_Script : public GateTrap {
public:
    bool trapStarted = false;
    TweenId tweenOnTrap;         ///< the tween driving the moving part
    bool killOnlyOnRed = false;  ///< switch the part's "dead" tag with the red light
    float delayTimer = 0;        ///< seconds the part has rested in this pause

    void Start() override;
    void LateUpdate() override;
    static void Bind(TypeBuilder<Trap26_Script>& b);

    /// How much of a pause of `pause` seconds has gone after `timer` seconds; all of it when there
    /// is no pause (never 0 / 0).
    static float PauseGone(float timer, float pause) { return pause != 0 ? timer / pause : 1; }

private:
    Routine StartPulse();
    float PartScale() const;
    void SetPartTag(const char* tag);
};

}  // namespace hr::game
