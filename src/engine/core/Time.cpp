/*
 * Puts every shared clock back to the value it is declared with in Time.h.
 */
#include "core/Time.h"

namespace hr {

void Time::Reset() {
    time = deltaTime = unscaledTime = unscaledDeltaTime = fixedTime = realtimeSinceStartup = 0;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
    frameCount = 0;
    timeScale = 1;
    inFixedTimeStep = false;
}

}  // namespace hr
