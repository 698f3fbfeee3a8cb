// xoshiro128** seeded through splitmix64, and the mappings from its 32-bit words to what game code
// asks for. Points and rotations are drawn by rejection from a cube, which needs nothing but
// arithmetic and a square root, so results match bit for bit between libstdc++ and emscripten's libc++.
#include "core/Random.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace hr {

namespace {

struct GeneratorState {
    uint32_t s[4];
};

constexpr uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// splitmix64 is a bijection fed two different counters, so the four words are never all zero
// (the one state xoshiro cannot leave).
constexpr GeneratorState Seeded(uint32_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix64(x);
    uint64_t b = SplitMix64(x);
    return {{static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
             static_cast<uint32_t>(b >> 32)}};
}

constexpr uint32_t Rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }

GeneratorState state = Seeded(Random::kDefaultSeed);

uint32_t Next() {
    uint32_t* s = state.s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

// Uniform in [0, span) without modulo bias (Lemire's multiply and reject).
uint32_t Below(uint32_t span) {
    uint64_t m = static_cast<uint64_t>(Next()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(Next()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

// [-1, 1] with both ends reachable.
float Signed() { return Random::value() * 2.0f - 1.0f; }

// Each coordinate is its own statement: argument evaluation order differs between compilers and
// would otherwise swap axes from one build to the other.
Vector3 InCube() {
    const float x = Signed();
    const float y = Signed();
    const float z = Signed();
    return {x, y, z};
}

}  // namespace

void Random::InitState(uint32_t seed) { state = Seeded(seed); }

void Random::ResetForTests() { InitState(kDefaultSeed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span of two ints always fits 32 unsigned bits; the wide type keeps the subtraction defined.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + Below(span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float u = value();
    // Weighting both ends (rather than min + (max - min) * u) hits each end exactly at u = 0 and u = 1
    // and cannot overflow for ranges wider than FLT_MAX; the clamp removes rounding past either end.
    const float v = minInclusive * (1.0f - u) + maxInclusive * u;
    const float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    const float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return v < lo ? lo : (v > hi ? hi : v);
}

float Random::value() { return static_cast<float>(Next() >> 8) / 16777215.0f; }

Vector3 Random::insideUnitSphere() {
    for (;;) {
        const Vector3 p = InCube();
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        const Vector3 p = InCube();
        const float len2 = glm::dot(p, p);
        // Points very near the centre would lose precision when scaled up; leaving a tiny ball out
        // keeps the directions uniform.
        if (len2 <= 1.0f && len2 >= 1e-4f) return p / std::sqrt(len2);
    }
}

Quaternion Random::rotation() {
    // A uniform point on the 4-sphere is a uniform rotation: draw inside the 4-ball, then normalise.
    for (;;) {
        const Vector3 v = InCube();
        const float w = Signed();
        const float len2 = glm::dot(v, v) + w * w;
        if (len2 <= 1.0f && len2 >= 1e-4f) {
            const float inv = 1.0f / std::sqrt(len2);
            return Quaternion(w * inv, v.x * inv, v.y * inv, v.z * inv);
        }
    }
}

}  // namespace hr
