// The real-time wait.
#include "game/levels/StaticRoutine.h"

#include "core/Time.h"

namespace hr::game {

// Fixes one deadline, then yields a frame at a time until the real-time clock reaches it.
Routine StaticRoutine::WaitForRealTime(float delay) {
    const double end = double(Time::realtimeSinceStartup) + delay;
    while (Time::realtimeSinceStartup < end) co_await next_frame();
}

}  // namespace hr::game
