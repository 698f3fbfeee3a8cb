// Shared timed routines that belong to no component.
#pragma once

#include "core/Routine.h"

namespace hr::game {

class StaticRoutine {
public:
    /// Ends once `delay` seconds of real (unscaled) time have passed since its first step, checking
    /// once per frame; a delay of 0 or less ends at once. Await it from a routine:
    ///   co_await StaticRoutine::WaitForRealTime(2);
    static Routine WaitForRealTime(float delay);
};

}  // namespace hr::game
