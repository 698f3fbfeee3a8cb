// The easing curves: Penner's polynomial, sine, exponential, circular, bounce, back and elastic
// forms (the exponential and elastic ones pinned to exactly 0 and 1 at the ends), the classic spring,
// and our punch.
#include "tween/Easing.h"

#include <cmath>
#include <numbers>

namespace hr {
namespace {

// Turns a fraction of elapsed time into an eased fraction. Ease settles both ends first, so a
// curve is picked only for values strictly between 0 and 1. Where just an in curve is written, Out
// and InOut derive its partners by mirroring; other curves have closed forms of their own.
// PunchSwing can also be called directly and checks its own range. No state is kept apart from one
// constant worked out on first use.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackC1 = 1.70158f;
constexpr float kBackC2 = kBackC1 * 1.525f;  // in-out back overshoots a little more
// One more than kBackC1, so that InBack ends on kBackC3 - kBackC1 = 1.
constexpr float kBackC3 = kBackC1 + 1.0f;
// A period of 3 in units of 10t, so one elastic swing takes 0.3 of the run; kElasticC5 has 4.5 in
// units of 20t, which is 0.225.
constexpr float kElasticC4 = 2.0f * kPi / 3.0f;
constexpr float kElasticC5 = 2.0f * kPi / 4.5f;
constexpr float kPunchPeriod = 0.3f;

// In-out from an in curve: the in curve squeezed into the first half, mirrored into the second.
template <class In>
float InOut(In in, float t) {
    // With a square as the in curve, t = 0.25 gives 0.5^2 / 2 = 0.125 and t = 0.75 gives 1 - 0.125
    // = 0.875. The halves meet at 0.5 only if in(1) is 1.
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}
template <class In>
float Out(In in, float t) {
    return 1.0f - in(1.0f - t);
}

float Power(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}

float InSine(float t) { return 1.0f - std::cos(t * kPi * 0.5f); }
float InExpo(float t) { return t <= 0 ? 0.0f : std::exp2(10.0f * t - 10.0f); }
// Needs t within [-1, 1], or the root is of a negative number; Ease's clamping and the mirroring
// helpers keep to that.
float InCirc(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
// Negative until t = kBackC1 / kBackC3, about 0.63, dipping to about -0.1 near t = 0.42.
float InBack(float t) { return kBackC3 * t * t * t - kBackC1 * t * t; }

float OutBounce(float t) {
    // Four arcs of one parabola, each shifted to its own lowest point and meeting the next at
    // height 1. For t = 0.5 the second applies: t becomes about -0.045, and 0.0156 + 0.75 gives
    // about 0.766.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }

float InOutBack(float t) {
    // Written out because it uses kBackC2, which InOut(InBack) would not. Both halves give 0.5 at
    // t = 0.5.
    if (t < 0.5f) return (2.0f * t) * (2.0f * t) * ((kBackC2 + 1) * 2.0f * t - kBackC2) * 0.5f;
    float u = 2.0f * t - 2.0f;
    return (u * u * ((kBackC2 + 1) * u + kBackC2) + 2.0f) * 0.5f;
}

float InElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // At t = 1 the sine's angle is -0.75 * 2 pi / 3 = -pi / 2, so the formula reaches 1; at t = 0
    // it would leave about -0.0005, hence the early return.
    return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElasticC4);
}
float OutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * kElasticC4) + 1.0f;
}
float InOutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float s = std::sin((20.0f * t - 11.125f) * kElasticC5);
    if (t < 0.5f) return -std::exp2(20.0f * t - 10.0f) * s * 0.5f;
    return std::exp2(-20.0f * t + 10.0f) * s * 0.5f + 1.0f;
}

float InOutExpo(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
}

// A wobble that dies away as (1 - t)^2.2 on top of a ramp that starts 2.2 times too steep.
float Spring(float t) {
    return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f) + t) * (1.0f + 1.2f * (1.0f - t));
}

float RawPunch(float t) { return std::exp2(-10.0f * t) * std::sin(t * 2.0f * kPi / kPunchPeriod); }

}  // namespace

float PunchSwing(float t) {
    if (t <= 0 || t >= 1) return 0;
    // About 0.00085, computed once; subtracting t times this brings the swing to 0 at t = 1
    // without a visible bend.
    static const float leftover = RawPunch(1.0f);
    return RawPunch(t) - t * leftover;
}

float Ease(EaseType type, float t) {
    if (!(t > 0)) return 0;  // also catches NaN
    if (t >= 1) return 1;
    auto poly = [](int n) { return [n](float x) { return Power(x, n); }; };
    switch (type) {
        case EaseType::easeInQuad: return t * t;
        case EaseType::easeOutQuad: return Out(poly(2), t);
        case EaseType::easeInOutQuad: return InOut(poly(2), t);
        case EaseType::easeInCubic: return t * t * t;
        case EaseType::easeOutCubic: return Out(poly(3), t);
        case EaseType::easeInOutCubic: return InOut(poly(3), t);
        case EaseType::easeInQuart: return Power(t, 4);
        case EaseType::easeOutQuart: return Out(poly(4), t);
        case EaseType::easeInOutQuart: return InOut(poly(4), t);
        case EaseType::easeInQuint: return Power(t, 5);
        case EaseType::easeOutQuint: return Out(poly(5), t);
        case EaseType::easeInOutQuint: return InOut(poly(5), t);
        case EaseType::easeInSine: return InSine(t);
        case EaseType::easeOutSine: return std::sin(t * kPi * 0.5f);
        case EaseType::easeInOutSine: return (1.0f - std::cos(kPi * t)) * 0.5f;
        case EaseType::easeInExpo: return InExpo(t);
        // Approaches only 1 - 2^-10, about 0.999; the last step to 1 comes from the t >= 1 return
        // above.
        case EaseType::easeOutExpo: return 1.0f - std::exp2(-10.0f * t);
        case EaseType::easeInOutExpo: return InOutExpo(t);
        case EaseType::easeInCirc: return InCirc(t);
        case EaseType::easeOutCirc: return Out(InCirc, t);
        case EaseType::easeInOutCirc: return InOut(InCirc, t);
        case EaseType::linear: return t;
        case EaseType::spring: return Spring(t);
        case EaseType::easeInBounce: return InBounce(t);
        case EaseType::easeOutBounce: return OutBounce(t);
        case EaseType::easeInOutBounce: return InOut(InBounce, t);
        case EaseType::easeInBack: return InBack(t);
        case EaseType::easeOutBack: return Out(InBack, t);
        case EaseType::easeInOutBack: return InOutBack(t);
        case EaseType::easeInElastic: return InElastic(t);
        case EaseType::easeOutElastic: return OutElastic(t);
        case EaseType::easeInOutElastic: return InOutElastic(t);
        // The swing is 0 at both ends, so adding it to the ramp keeps 0 and 1 in place.
        case EaseType::punch: return t + PunchSwing(t);
    }
    return t;  // a value outside the enumeration (bad data) eases linearly
}

}  // namespace hr
