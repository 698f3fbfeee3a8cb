// The engine generator: range ends, bias, determinism across seeds and builds, and the shape of the
// point and rotation distributions.
#include "core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include <glm/geometric.hpp>

using hr::Random;

namespace {

// Seeds whose very first 24-bit fraction is 0 and 16777215, found by searching the generator once.
constexpr uint32_t kSeedFirstValueZero = 3054910;
constexpr uint32_t kSeedFirstValueOne = 19333426;

// Every test starts from a known sequence and leaves the default behind for the next suite.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::InitState(777); }
    void TearDown() override { Random::ResetForTests(); }
};

}  // namespace

TEST_F(RandomTest, IntRangeCoversEveryValueButTheUpperEnd) {
    struct Case {
        int min, max;
    };
    for (Case c : {Case{0, 1}, Case{0, 2}, Case{-3, 4}, Case{-10, -7}, Case{INT_MAX - 2, INT_MAX},
                   Case{INT_MIN, INT_MIN + 3}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = Random::Range(c.min, c.max);
            ASSERT_TRUE(v >= c.min && v < c.max) << v << " from [" << c.min << ", " << c.max << ")";
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.max) - c.min)
            << "[" << c.min << ", " << c.max << ")";
    }
}

TEST_F(RandomTest, IntRangeReturnsMinWhenEmptyOrReversed) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(7, 3), 7);
    EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST_F(RandomTest, IntRangeOverTheWholeIntSpanStaysInsideAndReachesBothHalves) {
    int negative = 0;
    for (int i = 0; i < 10000; ++i) {
        int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
        negative += v < 0;
    }
    EXPECT_NEAR(negative / 10000.0, 0.5, 0.03);
}

TEST_F(RandomTest, IntRangeHasNoModuloBiasOnWideSpans) {
    // With span 3 * 2^29 a plain "bits % span" returns values below 2^30 three ways out of four;
    // unbiased, they are exactly two thirds of the span.
    constexpr int kSpan = 3 << 29;
    constexpr int kDraws = 200000;
    int low = 0;
    for (int i = 0; i < kDraws; ++i) low += Random::Range(0, kSpan) < (1 << 30);
    EXPECT_NEAR(low / double(kDraws), 2.0 / 3.0, 0.01);
}

TEST_F(RandomTest, IntRangeIsFlatOverSmallSpans) {
    constexpr int kDraws = 100000;
    std::vector<int> counts(10, 0);
    for (int i = 0; i < kDraws; ++i) ++counts[Random::Range(0, 10)];
    for (int c : counts) EXPECT_NEAR(c, kDraws / 10, kDraws / 10 * 0.05);
}

TEST(RandomEndsTest, FloatDrawsHitBothEndsExactly) {
    Random::InitState(kSeedFirstValueZero);
    EXPECT_EQ(Random::value(), 0.0f);
    Random::InitState(kSeedFirstValueOne);
    EXPECT_EQ(Random::value(), 1.0f);

    struct Case {
        float min, max;
    };
    for (Case c : {Case{2.f, 5.f}, Case{-1.f, 1.f}, Case{5.f, 2.f}, Case{-3e38f, 3e38f}, Case{0.1f, 0.7f}}) {
        Random::InitState(kSeedFirstValueZero);
        EXPECT_EQ(Random::Range(c.min, c.max), c.min) << c.min << ".." << c.max;
        Random::InitState(kSeedFirstValueOne);
        EXPECT_EQ(Random::Range(c.min, c.max), c.max) << c.min << ".." << c.max;
    }
    Random::ResetForTests();
}

TEST_F(RandomTest, FloatRangeStaysInsideAndComesCloseToBothEnds) {
    struct Case {
        float min, max;
    };
    for (Case c : {Case{0.f, 1.f}, Case{-2.5f, 7.f}, Case{3.f, 3.f}, Case{4.f, -4.f}, Case{-3e38f, 3e38f}}) {
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        float smallest = hi, largest = lo;
        for (int i = 0; i < 100000; ++i) {
            float v = Random::Range(c.min, c.max);
            ASSERT_TRUE(v >= lo && v <= hi) << v << " from " << c.min << ".." << c.max;
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
        }
        const float near = (hi - lo) * 1e-3f;
        EXPECT_LE(smallest, lo + near) << c.min << ".." << c.max;
        EXPECT_GE(largest, hi - near) << c.min << ".." << c.max;
    }
}

TEST_F(RandomTest, ValueIsFlatOverTheUnitInterval) {
    constexpr int kDraws = 100000;
    double sum = 0;
    int below = 0;
    for (int i = 0; i < kDraws; ++i) {
        float v = Random::value();
        ASSERT_TRUE(v >= 0.f && v <= 1.f) << v;
        sum += v;
        below += v < 0.25f;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
    EXPECT_NEAR(below / double(kDraws), 0.25, 0.005);
}

namespace {

// A run that touches every kind of draw, as the game would mix them.
std::vector<float> MixedRun() {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(float(Random::Range(-100, 100)));
        out.push_back(Random::Range(-2.f, 2.f));
        out.push_back(Random::value());
        hr::Vector3 p = Random::insideUnitSphere();
        hr::Vector3 d = Random::onUnitSphere();
        hr::Quaternion q = Random::rotation();
        out.insert(out.end(), {p.x, p.y, p.z, d.x, d.y, d.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

}  // namespace

TEST_F(RandomTest, EqualSeedsGiveEqualSequencesAndOthersDiffer) {
    Random::InitState(42);
    std::vector<float> first = MixedRun();
    Random::InitState(42);
    EXPECT_EQ(MixedRun(), first);
    Random::InitState(43);
    EXPECT_NE(MixedRun(), first);

    Random::ResetForTests();
    std::vector<float> reset = MixedRun();
    Random::InitState(Random::kDefaultSeed);
    EXPECT_EQ(MixedRun(), reset);
}

TEST_F(RandomTest, SequenceForAFixedSeedIsPinned) {
    // The same numbers must come out of the native and the web build, and out of every later build:
    // replays and recorded runs depend on them.
    Random::InitState(12345);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(Random::Range(0, 1000000));
    EXPECT_EQ(ints, (std::vector<int>{538890, 581685, 478554, 941220, 295183, 117340}));
    EXPECT_EQ(Random::value(), 0x1.581d72p-2f);
    hr::Vector3 p = Random::insideUnitSphere();
    EXPECT_EQ(p, hr::Vector3(0x1.35de1cp-1f, 0x1.57ae4p-2f, 0x1.1d7fep-3f));
    hr::Quaternion q = Random::rotation();
    EXPECT_EQ(q, hr::Quaternion(0x1.1f0ffp-4f, 0x1.fec3dep-2f, -0x1.053028p-1f, 0x1.64f482p-1f));
}

TEST_F(RandomTest, InsideUnitSphereIsUniformOverTheBall) {
    constexpr int kDraws = 200000;
    int innerHalf = 0, inner80 = 0;
    int octants[8] = {};
    hr::Vector3 sum(0);
    for (int i = 0; i < kDraws; ++i) {
        hr::Vector3 p = Random::insideUnitSphere();
        float r = glm::length(p);
        ASSERT_LE(r, 1.0f);
        innerHalf += r <= 0.5f;
        inner80 += r <= 0.8f;
        ++octants[(p.x < 0) | (p.y < 0) << 1 | (p.z < 0) << 2];
        sum += p;
    }
    // Uniform in volume: the share within radius r is r^3.
    EXPECT_NEAR(innerHalf / double(kDraws), 0.125, 0.005);
    EXPECT_NEAR(inner80 / double(kDraws), 0.512, 0.005);
    for (int c : octants) EXPECT_NEAR(c / double(kDraws), 0.125, 0.005);
    EXPECT_LT(glm::length(sum / float(kDraws)), 0.01f);
}

TEST_F(RandomTest, OnUnitSphereGivesUnitDirectionsSpreadEvenly) {
    constexpr int kDraws = 200000;
    int cap = 0;
    hr::Vector3 sum(0);
    for (int i = 0; i < kDraws; ++i) {
        hr::Vector3 d = Random::onUnitSphere();
        ASSERT_NEAR(glm::length(d), 1.0f, 1e-5f);
        cap += d.y > 0.5f;
        sum += d;
    }
    // Uniform on the sphere: the height along any axis is flat in [-1, 1].
    EXPECT_NEAR(cap / double(kDraws), 0.25, 0.005);
    EXPECT_LT(glm::length(sum / float(kDraws)), 0.01f);
}

TEST_F(RandomTest, RotationIsAUniformUnitQuaternion) {
    constexpr int kDraws = 200000;
    int cap = 0;
    double absW = 0;
    hr::Vector3 sum(0);
    for (int i = 0; i < kDraws; ++i) {
        hr::Quaternion q = Random::rotation();
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
        hr::Vector3 f = q * hr::Vector3(0, 0, 1);
        cap += f.z > 0.5f;
        sum += f;
        absW += std::fabs(q.w);
    }
    // Any fixed direction lands uniformly on the sphere, and for rotations uniform over the group
    // |w| averages 4 / (3 pi).
    EXPECT_NEAR(cap / double(kDraws), 0.25, 0.005);
    EXPECT_LT(glm::length(sum / float(kDraws)), 0.01f);
    EXPECT_NEAR(absW / kDraws, 4.0 / (3.0 * 3.141592653589793), 0.005);
}
