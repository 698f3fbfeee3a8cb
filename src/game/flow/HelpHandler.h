// The two tutorials: the drift hint (the game freezes at a drift zone and a finger asks for a hold
// of the pedal) and the flip hint (the game freezes while a racer is in the air). While a hint is
// up the pedal drives the time scale: held, the game runs at normal speed; let go, it freezes.
//
// At start the saved progress decides which hints this level may show (written into the race
// controller's driftHelpEnabled and flipHelpEnabled): the drift hint on the first level played,
// the flip hint on the second. The hint routines are entry points for the level's content; the
// per-frame handlers (driftInstructions, flipInstructions) must be called every frame while their
// hint is up, or the game stays frozen.
//
// Drift hint: off -> in-zone text and finger, time 0 -> (pedal held) time 1 -> post-drift text at
//             quarter speed for 0.2 s of scaled time -> reset.
// Flip hint:  off -> finger, time 0 -> (pedal held) time 1 -> ended for the rest of the level.
#pragma once

#include "core/Component.h"
#include "core/Object.h"
#include "core/Routine.h"

namespace hr {
class Animator;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class HelpHandler : public Behaviour {
public:
    static inline Ref<HelpHandler> instance;
    bool showHelp = false;        ///< a hint has been started and not yet reset
    bool helpRunning = false;     ///< a hint is up and the pedal drives the time scale
    bool isFirstDrift = true;     ///< the drift hint has not been shown yet
    int driftHelpCount = 0;       ///< hint routines started by the per-frame drift handler
    Ref<Animator> driftFingerAnim;
    Ref<Animator> flipFingerAnim;
    bool deletePrefs = false;     ///< developer switch: erase the saved store on wake

    void incompleteDriftHelp();
    void driftInstructions();
    void helpBeforeDriftZone();
    void endDriftHelp();
    void resetHelpUI();
    void flipInstructions();
    void endFlipInstructions();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<HelpHandler>& b);

private:
    Routine delayDriftInstructions(bool waitForTouch);
    Routine beforeDriftZone();
    Routine delayEndHelp();
    void FollowPedal(Animator* finger);
};

}  // namespace hr::game
