// When tweens move: delays before every repetition (reported as not running), loops and ping-pong
// legs, scaled and unscaled time, pausing on inactive objects, and the order of the callbacks.
#include <gtest/gtest.h>

#include <string>

#include "support/Recorder.h"
#include "tween/Tween.h"

namespace hr::test {
namespace {

class TweenTiming : public RuntimeTest {
protected:
    static GameObject* Make(const char* name) { return GameObject::Create(name); }
    static float X(GameObject* go) { return go->transform()->localPosition().x; }
    static TweenDef Linear(float time, float delay = 0, LoopType loop = LoopType::none) {
        TweenDef def;
        def.time = time;
        def.delay = delay;
        def.easeType = EaseType::linear;
        def.loopType = loop;
        def.isLocal = true;
        return def;
    }
    /// Runs frames until `frame` frames of 1/60 s have passed since the start of the test.
    void RunTo(int frame) {
        while (frames_ < frame) Frame(), ++frames_;
    }
    int frames_ = 0;
};

TEST_F(TweenTiming, LoopWaitsItsDelayBeforeEveryRepetitionAndIsNotRunningMeanwhile) {
    GameObject* gate = Make("Gate");
    TweenId id = Tween::MoveTo(gate, {10, 0, 0}, Linear(1, 0.5f, LoopType::loop));
    EXPECT_FALSE(Tween::IsRunning(id));  // waiting from the start
    struct Probe {
        int frame;  // at 60 frames a second
        bool running;
        float x;
    };
    const Probe probes[] = {
        {15, false, 0},    // first wait
        {60, true, 5},     // half way through the first run
        {95, false, 10},   // the run ended at 1.5 s: resting at the end, waiting again
        {115, false, 10},
        {135, true, 2.5f}, // second run from the start again (began at 2.0 s)
        {165, true, 7.5f},
        {185, false, 10},  // third wait
    };
    for (const Probe& p : probes) {
        RunTo(p.frame);
        SCOPED_TRACE(p.frame);
        EXPECT_EQ(Tween::IsRunning(id), p.running);
        EXPECT_EQ(Tween::HasRunningTween(gate), p.running);
        EXPECT_TRUE(Tween::IsAlive(id));
        EXPECT_NEAR(X(gate), p.x, 1e-3f);
    }
}

TEST_F(TweenTiming, PingPongRunsEachLegOverTheFullTimeAndReturnsAlongTheSameCurve) {
    GameObject* blade = Make("Blade");
    TweenDef def = Linear(1, 0, LoopType::pingPong);
    def.easeType = EaseType::easeInQuad;
    int legs = 0;
    def.onComplete = [&](const std::any&) { ++legs; };
    Tween::MoveTo(blade, {10, 0, 0}, def);
    GameObject* paused = Make("Paused");  // the same with a pause before every leg
    TweenDef pausedDef = Linear(1, 0.5f, LoopType::pingPong);
    TweenId pausedId = Tween::MoveTo(paused, {10, 0, 0}, pausedDef);

    RunTo(30);
    EXPECT_NEAR(X(blade), 2.5f, 1e-3f);   // 10 * 0.5^2 on the way out
    RunTo(75);
    EXPECT_NEAR(X(blade), 5.625f, 1e-3f); // a quarter into the return: the outward curve at 0.75
    EXPECT_EQ(legs, 1);
    EXPECT_TRUE(Tween::IsRunning(pausedId));  // the paused one went out from 0.5 s to 1.5 s
    EXPECT_NEAR(X(paused), 7.5f, 1e-3f);
    RunTo(100);  // and rests at the far end until 2.0 s
    EXPECT_NEAR(X(paused), 10, 1e-4f);
    EXPECT_FALSE(Tween::IsRunning(pausedId));
    RunTo(150);
    EXPECT_NEAR(X(blade), 2.5f, 1e-3f);   // out again
    EXPECT_EQ(legs, 2);
    EXPECT_NEAR(X(paused), 5, 1e-3f);     // half way back
    RunTo(200);
    EXPECT_NEAR(X(paused), 0, 1e-4f);     // home at 3.0 s, resting again
    EXPECT_FALSE(Tween::IsRunning(pausedId));
}

TEST_F(TweenTiming, IgnoringTheTimeScaleKeepsMovingWhileTimeStandsStill) {
    GameObject* hud = Make("Hud");
    GameObject* world = Make("World");
    TweenDef unscaled = Linear(1);
    unscaled.ignoreTimeScale = true;
    Tween::MoveTo(hud, {10, 0, 0}, unscaled);
    Tween::MoveTo(world, {10, 0, 0}, Linear(1));
    Time::timeScale = 0;
    RunTo(30);
    EXPECT_NEAR(X(hud), 5, 1e-3f);
    EXPECT_EQ(X(world), 0);
    RunTo(61);
    EXPECT_EQ(X(hud), 10);
    EXPECT_EQ(Tween::Count(), 1u);  // the scaled one still waits for time to pass
}

TEST_F(TweenTiming, SlowTimeScaleStretchesTheTween) {
    GameObject* go = Make("Slow");
    Tween::MoveTo(go, {10, 0, 0}, Linear(1));
    Time::timeScale = 0.5f;
    RunTo(60);
    EXPECT_NEAR(X(go), 5, 1e-3f);
}

TEST_F(TweenTiming, InactiveObjectsPauseTheirTweens) {
    GameObject* panel = Make("Panel");
    Tween::MoveTo(panel, {10, 0, 0}, Linear(1));
    RunTo(30);
    panel->SetActive(false);
    RunTo(90);
    EXPECT_NEAR(X(panel), 5, 1e-3f);
    panel->SetActive(true);
    RunTo(105);
    EXPECT_NEAR(X(panel), 7.5f, 1e-3f);  // half a second paused, so a quarter more to go
    RunTo(121);
    EXPECT_EQ(X(panel), 10);
}

TEST_F(TweenTiming, CallbacksRunStartOnceUpdateEveryMovingFrameAndCompleteOnceWithItsArgument) {
    GameObject* go = Make("Go");
    std::vector<std::string> calls;
    TweenDef def = Linear(0.5f, 0.25f);
    def.onStart = [&] { calls.push_back("start@" + std::to_string(frames_ + 1)); };
    def.onUpdate = [&] { calls.push_back("update"); };
    def.onComplete = [&](const std::any& arg) { calls.push_back("complete " + std::any_cast<std::string>(arg)); };
    def.onCompleteArg = std::string("gate shut");
    Tween::MoveTo(go, {1, 0, 0}, def);
    RunTo(80);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "start@15");  // after the delay, not at creation
    EXPECT_EQ(calls.back(), "complete gate shut");
    // Every frame of the run: 0.5 s at 60 frames a second, the first one at the end of the delay.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "update"), 31);
    EXPECT_EQ(calls.size(), 33u);
}

TEST_F(TweenTiming, ValueTweenReportsItsValueEveryFrameAndEndsOnTheTarget) {
    GameObject* owner = Make("Controller");
    std::vector<float> seen;
    TweenDef def = Linear(0.5f);
    bool completed = false;
    def.onComplete = [&](const std::any& arg) { completed = !arg.has_value(); };
    Tween::ValueTo(owner, 2.0f, 4.0f, [&](float v) { seen.push_back(v); }, def);
    RunTo(40);
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_NEAR(seen[0], 2.0f + 2.0f / 30, 1e-4f);
    EXPECT_NEAR(seen[14], 3.0f, 1e-4f);
    EXPECT_EQ(seen.back(), 4.0f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(completed);

    Color last;
    Tween::ValueTo(owner, Color(1, 1, 1, 1), Color(1, 1, 1, 0), [&](const Color& c) { last = c; }, Linear(0.5f));
    Vector3 lastV;
    Tween::ValueTo(owner, Vector3(0), Vector3(1, 2, 3), [&](const Vector3& v) { lastV = v; }, Linear(1));
    RunTo(55);
    EXPECT_NEAR(last.a, 0.5f, 1e-3f);
    EXPECT_NEAR(lastV.z, 0.75f, 1e-3f);
    RunTo(120);
    EXPECT_EQ(last, Color(1, 1, 1, 0));
    EXPECT_EQ(lastV, Vector3(1, 2, 3));
}

TEST_F(TweenTiming, LoopingTweenCompletesEveryRepetitionAndStartsOnce) {
    GameObject* fan = Make("Fan");
    int starts = 0, completes = 0;
    TweenDef def = Linear(0.25f, 0, LoopType::loop);
    def.onStart = [&] { ++starts; };
    def.onComplete = [&](const std::any&) { ++completes; };
    Tween::RotateBy(fan, {0, 1, 0}, def);
    RunTo(61);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 4);
}

TEST_F(TweenTiming, ConstantRotationKeepsItsRateAcrossRepetitions) {
    // One full turn every 50 s about the local y axis, looping: 7.2 degrees a second.
    GameObject* fan = Make("Fan");
    TweenDef def = Linear(50, 0, LoopType::loop);
    Tween::RotateBy(fan, {0, 1, 0}, def);
    RunTo(60 * 5);
    EXPECT_NEAR(fan->transform()->localEulerAngles().y, 36, 0.1f);
    RunTo(60 * 55);  // 55 s: five seconds into the second turn
    EXPECT_NEAR(fan->transform()->localEulerAngles().y, 36, 0.1f);
}

TEST_F(TweenTiming, ZeroTimeTweenLandsOnItsFirstFrame) {
    GameObject* go = Make("Snap");
    Tween::MoveTo(go, {3, 0, 0}, Linear(0));
    RunTo(1);
    EXPECT_EQ(X(go), 3);
    EXPECT_EQ(Tween::Count(), 0u);
}

}  // namespace
}  // namespace hr::test
