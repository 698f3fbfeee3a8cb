// The clocks the frame loop keeps. Game code reads them and sets timeScale.
#pragma once

#include <cstdint>

namespace hr {

struct Time {
    static inline float time = 0;                  ///< scaled game time at this frame (fixed time inside the fixed phase)
    static inline float deltaTime = 0;             ///< scaled frame time (fixedDeltaTime inside the fixed phase)
    static inline float unscaledTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float fixedDeltaTime = 0.02f;    ///< game time per fixed step
    static inline float fixedTime = 0;
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline float realtimeSinceStartup = 0;  ///< real seconds since the run started
    static inline int frameCount = 0;
    static inline float timeScale = 1;             ///< 0 pauses game time; negative values are ignored
    static inline bool inFixedTimeStep = false;

    static void Reset();
};

}  // namespace hr
