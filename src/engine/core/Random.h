// The engine's one random generator. Same seed, same sequence, on every platform and both toolchains:
// the bits come from our own xoshiro128** and every mapping to ranges, points and rotations uses only
// integer math, IEEE arithmetic and square roots (no library distributions, no sin/cos).
#pragma once

#include <cstdint>

#include "core/Math.h"

namespace hr {

class Random {
public:
    static constexpr uint32_t kDefaultSeed = 0x486f6c64u;  ///< used until InitState is called ("Hold")

    static void InitState(uint32_t seed);                        ///< restart the sequence from this seed
    static int Range(int minInclusive, int maxExclusive);        ///< uniform; min when max <= min
    static float Range(float minInclusive, float maxInclusive);  ///< both ends included
    static float value();                                        ///< uniform in [0, 1], both ends included
    static Vector3 insideUnitSphere();                           ///< uniform in the unit ball (length <= 1)
    static Vector3 onUnitSphere();                               ///< uniform direction, unit length
    static Quaternion rotation();                                ///< uniform random rotation, normalised
    static void ResetForTests();                                 ///< back to kDefaultSeed
};

}  // namespace hr
