// A handle on one racer's record in the race controller, as the racer's own components hold it
// (CarPositionStatus::tweenCar, CharStateScript::tweenCar, the detector's and the formation's
// oppCar). It names the controller by a weak handle and the record by its place, so it reads as
// null once the controller is gone and never dangles. The controller links racers at start; a
// scene leaves these fields out, and dumps show them as "<controller path>.oppCars[i]".
#pragma once

#include "game/race/TweenController.h"

namespace hr::game {

class RacerRef {
public:
    RacerRef() = default;
    static RacerRef PlayerOf(const TweenController* controller);
    static RacerRef OppOf(const TweenController* controller, int index);

    /// The record, or null (no racer linked, the controller gone, or the place no longer exists).
    TweenController::TweenCar* get() const;
    /// The record when it is a racer of the group (oppCars), else null.
    TweenController::OppCar* opp() const;
    TweenController* controller() const { return controller_.get(); }
    /// Place in oppCars, or -1 for the player racer (and for no racer).
    int index() const { return index_ >= 0 ? index_ : -1; }

    TweenController::TweenCar* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const RacerRef& o) const { return controller_ == o.controller_ && index_ == o.index_; }

    /// Registers the conversions that scenes and dumps use.
    static void Register();

private:
    static constexpr int kNone = -2;
    static constexpr int kPlayer = -1;
    Ref<TweenController> controller_;
    int index_ = kNone;
};

}  // namespace hr::game
