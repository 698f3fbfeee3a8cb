// The easing curves of the tweening facility, numbered the way scene files and trap settings store
// them, and the curve function itself. Every curve maps 0 to 0 and 1 to 1; spring, back, elastic and
// punch overshoot in between.
#pragma once

#include <cstdint>

namespace hr {

/// Easing curves in stored order (values 0 to 32).
enum class EaseType : int32_t {
    easeInQuad, easeOutQuad, easeInOutQuad,        ///< 0-2
    easeInCubic, easeOutCubic, easeInOutCubic,     ///< 3-5
    easeInQuart, easeOutQuart, easeInOutQuart,     ///< 6-8
    easeInQuint, easeOutQuint, easeInOutQuint,     ///< 9-11
    easeInSine, easeOutSine, easeInOutSine,        ///< 12-14
    easeInExpo, easeOutExpo, easeInOutExpo,        ///< 15-17
    easeInCirc, easeOutCirc, easeInOutCirc,        ///< 18-20
    linear,                                        ///< 21
    spring,                                        ///< 22: overshoots to about 1.05 and settles
    easeInBounce, easeOutBounce, easeInOutBounce,  ///< 23-25
    easeInBack, easeOutBack, easeInOutBack,        ///< 26-28
    easeInElastic, easeOutElastic, easeInOutElastic,  ///< 29-31
    punch,                                         ///< 32: a damped kick riding on a straight ramp
};

inline constexpr int kEaseTypeCount = 33;

/// The curve at t (0 at t = 0, 1 at t = 1). t outside [0, 1] is clamped.
float Ease(EaseType type, float t);

/// The swing of a punch: 2^(-10t) sin(2 pi t / 0.3), with its leftover at t = 1 (under 0.001) taken
/// out linearly so it is exactly 0 at both ends. The punch tweens offset their target by amount times
/// this; the first peak is about 0.63 at t = 0.06, then it swings back and dies out.
float PunchSwing(float t);

}  // namespace hr
