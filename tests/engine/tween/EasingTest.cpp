// The easing curves against the standard values at 0, 0.5 and 1, their stored numbering, and the
// punch swing that the punch tweens ride on.
#include <gtest/gtest.h>

#include "EngineSetup.h"
#include "reflect/Registry.h"
#include "tween/Easing.h"
#include "tween/Tween.h"

namespace hr::test {
namespace {

// Compares Ease with a single table, kCurves, which the tests walk for end and halfway values, for
// steps near the ends and for the registered enum names. A row's position is also the expected
// stored number, so rows must stay in enum order. PunchSwing is tested on its own because it
// returns to 0, while the punch curve in the table ends at 1 like the others.
struct Curve {
    EaseType type;
    const char* name;
    float half;  // the standard value at t = 0.5
};

// Values at 0.5 worked out in double precision from the textbook formulas.
const Curve kCurves[] = {
    {EaseType::easeInQuad, "easeInQuad", 0.25f},
    {EaseType::easeOutQuad, "easeOutQuad", 0.75f},
    {EaseType::easeInOutQuad, "easeInOutQuad", 0.5f},
    {EaseType::easeInCubic, "easeInCubic", 0.125f},
    {EaseType::easeOutCubic, "easeOutCubic", 0.875f},
    {EaseType::easeInOutCubic, "easeInOutCubic", 0.5f},
    {EaseType::easeInQuart, "easeInQuart", 0.0625f},
    {EaseType::easeOutQuart, "easeOutQuart", 0.9375f},
    {EaseType::easeInOutQuart, "easeInOutQuart", 0.5f},
    {EaseType::easeInQuint, "easeInQuint", 0.03125f},
    {EaseType::easeOutQuint, "easeOutQuint", 0.96875f},
    {EaseType::easeInOutQuint, "easeInOutQuint", 0.5f},
    {EaseType::easeInSine, "easeInSine", 0.29289322f},
    {EaseType::easeOutSine, "easeOutSine", 0.70710678f},
    {EaseType::easeInOutSine, "easeInOutSine", 0.5f},
    {EaseType::easeInExpo, "easeInExpo", 0.03125f},
    {EaseType::easeOutExpo, "easeOutExpo", 0.96875f},
    {EaseType::easeInOutExpo, "easeInOutExpo", 0.5f},
    {EaseType::easeInCirc, "easeInCirc", 0.13397460f},
    {EaseType::easeOutCirc, "easeOutCirc", 0.86602540f},
    {EaseType::easeInOutCirc, "easeInOutCirc", 0.5f},
    {EaseType::linear, "linear", 0.5f},
    {EaseType::spring, "spring", 1.05101580f},
    {EaseType::easeInBounce, "easeInBounce", 0.234375f},
    {EaseType::easeOutBounce, "easeOutBounce", 0.765625f},
    {EaseType::easeInOutBounce, "easeInOutBounce", 0.5f},
    {EaseType::easeInBack, "easeInBack", -0.0876975f},
    {EaseType::easeOutBack, "easeOutBack", 1.0876975f},
    {EaseType::easeInOutBack, "easeInOutBack", 0.5f},
    {EaseType::easeInElastic, "easeInElastic", -0.015625f},
    {EaseType::easeOutElastic, "easeOutElastic", 1.015625f},
    {EaseType::easeInOutElastic, "easeInOutElastic", 0.5f},
    {EaseType::punch, "punch", 0.47251384f},
};

TEST(Easing, EveryCurveStartsAtZeroPassesTheStandardHalfwayValueAndEndsAtOne) {
    // One row per ease type: a curve added to the enum and its count without a row here stops the
    // test before the loop.
    ASSERT_EQ(std::size(kCurves), static_cast<size_t>(kEaseTypeCount));
    for (size_t i = 0; i < std::size(kCurves); ++i) {
        const Curve& c = kCurves[i];
        SCOPED_TRACE(c.name);
        // For example easeInCubic is row 3, so its value must be 3; reordering either the enum or
        // the table fails here.
        EXPECT_EQ(static_cast<int>(c.type), static_cast<int>(i));  // the stored numbering
        EXPECT_EQ(Ease(c.type, 0.0f), 0.0f);
        // Only the input is clamped, not the result: easeInBack gives about -0.088 here and spring
        // about 1.051.
        EXPECT_NEAR(Ease(c.type, 0.5f), c.half, 2e-6f);
        EXPECT_EQ(Ease(c.type, 1.0f), 1.0f);
        // Clamped outside the run, so a leftover fraction never throws a value past its end.
        EXPECT_EQ(Ease(c.type, -0.5f), 0.0f);
        EXPECT_EQ(Ease(c.type, 1.5f), 1.0f);
    }
}

TEST(Easing, CurvesApproachTheirEndsWithoutJumping) {
    for (const Curve& c : kCurves) {
        SCOPED_TRACE(c.name);
        // Samples just inside the run, since exact values at 0 and 1 alone would not reveal a
        // curve that jumps to them.
        EXPECT_NEAR(Ease(c.type, 1e-4f), 0.0f, 2e-2f);
        // The tolerance has to allow for steep ends: easeInCirc is 1 - sqrt(1 - t * t), which at
        // this t is still about 0.014 short of 1.
        EXPECT_NEAR(Ease(c.type, 1.0f - 1e-4f), 1.0f, 2e-2f);
    }
}

TEST(Easing, NamesAreRegisteredInStoredOrderForSceneFiles) {
    InitEngine();
    const EnumInfo* ease = Registry::FindEnum("EaseType");
    ASSERT_NE(ease, nullptr);
    for (const Curve& c : kCurves) EXPECT_STREQ(ease->NameOf(static_cast<int>(c.type)), c.name);
    const EnumInfo* loop = Registry::FindEnum("LoopType");
    ASSERT_NE(loop, nullptr);
    EXPECT_STREQ(loop->NameOf(0), "none");
    EXPECT_STREQ(loop->NameOf(1), "loop");
    EXPECT_STREQ(loop->NameOf(2), "pingPong");
}

TEST(Easing, DefaultCurveIsEaseOutExponential) { EXPECT_EQ(TweenDef{}.easeType, EaseType::easeOutExpo); }

TEST(PunchSwing, KicksForwardSwingsBackAndDiesOutAtZero) {
    EXPECT_EQ(PunchSwing(0.0f), 0.0f);
    EXPECT_EQ(PunchSwing(1.0f), 0.0f);
    EXPECT_NEAR(PunchSwing(0.06f), 0.6274f, 1e-3f);    // the first kick
    EXPECT_LT(PunchSwing(0.225f), -0.2f);              // the swing back
    // Added to the linear 0.5 this gives 0.4725138, the halfway value the table holds for the
    // punch curve.
    EXPECT_NEAR(PunchSwing(0.5f), -0.0274862f, 1e-5f);
    EXPECT_NEAR(PunchSwing(0.9999f), 0.0f, 1e-5f);     // no jump at the end
}

}  // namespace
}  // namespace hr::test
