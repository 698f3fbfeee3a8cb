// A racer's status: the movement switches the race controller and the release logic set and read,
// its look-ahead point, the jump flag, and the finish bookkeeping. It reacts to the track triggers
// the racer's own collider passes: the finish point and the jump start and end markers. The race
// controller adds one to every racer at start.
#pragma once

#include "core/Component.h"
#include "core/Event.h"
#include "core/Math.h"
#include "core/Routine.h"
#include "game/race/RacerRef.h"

namespace hr::game {

class FinishPointScript;

class CarPositionStatus : public Behaviour {
public:
    /// Seconds from the last racer's finish to the end of the race when the level has no gun-man
    /// set piece to say otherwise (that set piece's own default).
    static constexpr float kDefaultDelayShowUI = 3;

    Vector3 lookAtPoint{0, 0, 0};     ///< the look-ahead point on the racer's path
    bool jumpNow = false;             ///< between a jump start and a jump end marker
    bool isRunning = false;           ///< told to run (releases set it, stops clear it)
    bool allowMove = false;           ///< advances along its path in the physics step
    Vector3 endPoint{0, 0, 0};        ///< where the racer settles after the finish
    RacerRef tweenCar;                ///< the record that owns this component
    Event<> OnCarLanding;
    Event<GameObject*> OnEnteringDriftZone;
    Event<> OnExitingDriftZone;
    bool trackFinished = false;       ///< passed the finish point; never clears
    bool isInDriftZone = false;
    bool allowPrints = false;         ///< log the landing line
    static inline int countFinishReached = 0;  ///< racers through a finish point since the status components woke

    CarPositionStatus();  ///< each event starts out holding one empty handler

    bool IsInDriftZone() const { return isInDriftZone; }
    /// The racer has landed after `airTime` seconds in the air.
    void carLanded(float airTime);
    /// Switches the racer's object off (invoked by name after a ship finish's delay).
    void SetDeactiveSelf();

    void Awake() override;
    void OnTriggerEnter(Collider* other) override;
    static void Bind(TypeBuilder<CarPositionStatus>& b);

private:
    void ReachFinish(const FinishPointScript* finish);
    Routine FinishAfter(float seconds);
};

}  // namespace hr::game
