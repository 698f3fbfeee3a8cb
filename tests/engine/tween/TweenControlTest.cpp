// Controlling tweens: stopping leaves values in place, tweens die with their object, a new tween
// of the same kind on the same property replaces the old one (an identical request keeps it),
// callbacks may chain tweens, and scene files name curves and loop modes.
#include <gtest/gtest.h>

#include "support/Recorder.h"
#include "tween/Tween.h"
#include "support/Ok.h"

namespace hr::test {
namespace {

class TweenControl : public RuntimeTest {
protected:
    static float X(GameObject* go) { return go->transform()->localPosition().x; }
    static TweenDef Linear(float time) {
        TweenDef def;
        def.time = time;
        def.easeType = EaseType::linear;
        def.isLocal = true;
        return def;
    }
};

TEST_F(TweenControl, StopLeavesTheValueWhereItIsAndSkipsCompletion) {
    GameObject* go = GameObject::Create("Panel");
    bool completed = false;
    TweenDef def = Linear(1);
    def.onComplete = [&](const std::any&) { completed = true; };
    TweenId id = Tween::MoveTo(go, {10, 0, 0}, def);
    Frames(30);
    Tween::Stop(id);
    EXPECT_FALSE(Tween::IsAlive(id));
    EXPECT_FALSE(Tween::IsRunning(id));
    Frames(60);
    EXPECT_NEAR(X(go), 5, 1e-3f);
    EXPECT_FALSE(completed);
    Tween::Stop(id);  // a stale id is harmless
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenControl, StopAllEndsEveryTweenOfOneObjectOnly) {
    GameObject* cam = GameObject::Create("MainCamera");
    GameObject* other = GameObject::Create("Other");
    Tween::MoveTo(cam, {10, 0, 0}, Linear(1));
    Tween::ScaleTo(cam, {3, 3, 3}, Linear(1));
    Tween::ValueTo(cam, 60.0f, 100.0f, [](float) {}, Linear(1));
    TweenId keep = Tween::MoveTo(other, {10, 0, 0}, Linear(1));
    Frames(30);
    const Vector3 scale = cam->transform()->localScale();
    Tween::StopAll(cam);
    EXPECT_FALSE(Tween::HasRunningTween(cam));
    EXPECT_FALSE(Tween::Find(cam));
    Frames(10);
    EXPECT_NEAR(X(cam), 5, 1e-3f);
    EXPECT_EQ(cam->transform()->localScale(), scale);
    EXPECT_TRUE(Tween::IsRunning(keep));
    EXPECT_EQ(Tween::Find(other), keep);
    EXPECT_EQ(Tween::Count(), 1u);
}

TEST_F(TweenControl, TweensDieWithTheirObjectWithoutCallbacks) {
    GameObject* part = GameObject::Create("Part");
    GameObject* owner = GameObject::Create("Owner");
    int calls = 0;
    TweenDef def = Linear(1);
    def.onUpdate = [&] { ++calls; };
    def.onComplete = [&](const std::any&) { ++calls; };
    TweenId move = Tween::MoveTo(part, {10, 0, 0}, def);
    TweenId value = Tween::ValueTo(owner, 0.0f, 1.0f, [&](float) { ++calls; }, def);
    Frames(10);
    calls = 0;
    Destroy(part);
    Destroy(owner);
    EXPECT_TRUE(Tween::IsAlive(move));  // destruction waits for the end of the frame
    Frame();
    EXPECT_FALSE(Tween::IsAlive(move));
    EXPECT_FALSE(Tween::IsAlive(value));
    Frames(70);
    EXPECT_EQ(calls, 2 + 1);  // the last frame before destruction: two updates and one value
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenControl, ATweenMayDestroyItsOwnObjectFromACallback) {
    GameObject* popup = GameObject::Create("Popup");
    TweenDef def = Linear(0.25f);
    def.onComplete = [popup](const std::any&) { Destroy(popup); };
    Tween::MoveTo(popup, {1, 0, 0}, def);
    Frames(20);
    EXPECT_EQ(Tween::Count(), 0u);
    EXPECT_EQ(GameObject::Find("Popup"), nullptr);
}

TEST_F(TweenControl, NewTweenOfTheSameKindOnTheSamePropertyReplacesTheOld) {
    GameObject* go = GameObject::Create("Gate");
    TweenId first = Tween::MoveTo(go, {10, 0, 0}, Linear(1));
    Frames(30);
    TweenId second = Tween::MoveAdd(go, {0, 2, 0}, Linear(0.5f));  // any move claims the position
    EXPECT_FALSE(Tween::IsAlive(first));
    Frames(31);
    EXPECT_LT(Distance(go->transform()->localPosition(), {5, 2, 0}), 1e-3f);
    EXPECT_FALSE(Tween::IsAlive(second));

    // Other properties, shakes and value tweens run side by side.
    Tween::MoveTo(go, {0, 0, 0}, Linear(1));
    Tween::RotateTo(go, {0, 90, 0}, Linear(1));
    Tween::ScaleTo(go, {2, 2, 2}, Linear(1));
    Tween::ShakePosition(go, {0.1f, 0.1f, 0.1f}, Linear(1));
    Tween::ValueTo(go, 0.0f, 1.0f, [](float) {}, Linear(1));
    Tween::ValueTo(go, 5.0f, 1.0f, [](float) {}, Linear(1));
    EXPECT_EQ(Tween::Count(), 6u);
}

TEST_F(TweenControl, AskingForTheSameTweenEveryFrameKeepsOneSteadyTweenThatArrives) {
    // The camera drift: every frame the same request, turning towards a look target over 7 s.
    GameObject* rig = GameObject::Create("Rig");
    GameObject* cam = GameObject::Create("Camera", rig->transform());
    GameObject* group = GameObject::Create("Group");
    group->transform()->SetLocalPosition({0, 0, 20});
    int arrivals = 0;
    TweenId id;
    auto request = [&](const Vector3& point) {
        TweenDef def = Linear(1);
        def.lookTarget = group;
        def.lookTime = 7;
        def.onComplete = [&](const std::any&) { ++arrivals; };
        return Tween::MoveTo(cam, point, def);
    };
    for (int f = 0; f < 62; ++f) {
        TweenId asked = request({5, 3, 10});
        if (f == 0) id = asked;
        if (f < 60) {
            EXPECT_EQ(asked, id);  // until it arrives, the one tween is kept
        }
        if (f == 30) {
            EXPECT_NEAR(X(cam), 2.5f, 1e-3f);
        }
        Frame();
    }
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(cam->transform()->localPosition(), Vector3(5, 3, 10));
    // A different destination replaces it.
    TweenId next = request({2, 0.5f, 0});
    EXPECT_NE(next, id);
    EXPECT_EQ(request({-4.75f, 3, 9}) == next, false);
    EXPECT_EQ(Tween::Count(), 1u);
}

TEST_F(TweenControl, CompletionCallbacksChainLegsWithTheirArgument) {
    // A ping-pong chain built from one-way tweens: each completion launches the next leg.
    GameObject* gate = GameObject::Create("Gate");
    std::vector<float> ends;
    std::function<void(const Vector3&, bool)> leg = [&](const Vector3& v, bool out) {
        TweenDef def = Linear(0.5f);
        def.onCompleteArg = v;
        def.onComplete = [&, out](const std::any& arg) {
            ends.push_back(X(gate));
            if (ends.size() < 4) leg(std::any_cast<Vector3>(arg), !out);
        };
        Tween::MoveTo(gate, gate->transform()->localPosition() + (out ? v : -v), def);
    };
    leg({4, 0, 0}, true);
    Frames(30);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(X(gate), 4);
    Frame();  // the next leg, started by the callback, moves from the next frame on
    EXPECT_NEAR(X(gate), 4 - 4.0f / 30, 1e-4f);
    Frames(100);
    EXPECT_EQ(ends, (std::vector<float>{4, 0, 4, 0}));
}

TEST_F(TweenControl, ReplacingFromACompletionCallbackHandsThePropertyOver) {
    // A zoom that bounces back: the completion starts the return on the same property.
    GameObject* text = GameObject::Create("Total");
    TweenDef in = Linear(0.1f);
    in.onComplete = [text](const std::any&) { Tween::ScaleTo(text, {1, 1, 1}, Linear(0.1f)); };
    Tween::ScaleTo(text, {1.5f, 1.5f, 1.5f}, in);
    Frames(6);
    EXPECT_EQ(text->transform()->localScale(), Vector3(1.5f, 1.5f, 1.5f));
    EXPECT_EQ(Tween::Count(), 1u);
    Frames(7);
    EXPECT_EQ(text->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenControl, CallbacksMayStartAndStopTweensWhileTheTableIsWalked) {
    GameObject* spawner = GameObject::Create("Spawner");
    GameObject* victim = GameObject::Create("Victim");
    std::vector<GameObject*> spawned;
    for (int i = 0; i < 300; ++i) spawned.push_back(GameObject::Create("Spawned"));
    int victimUpdates = 0, spawnedMoves = 0, spawnerUpdates = 0;
    TweenId victimId;
    TweenDef def = Linear(0.5f);
    def.onUpdate = [&] {
        if (++spawnerUpdates != 2) return;
        // Enough new tweens with callbacks to make both tables grow under the running callback.
        for (GameObject* g : spawned) {
            TweenDef each = Linear(1);
            each.onUpdate = [&] { ++spawnedMoves; };
            Tween::MoveTo(g, {1, 0, 0}, each);
        }
        Tween::Stop(victimId);  // later in the table than this tween
    };
    Tween::MoveTo(spawner, {1, 0, 0}, def);
    TweenDef victimDef = Linear(1);
    victimDef.onUpdate = [&] { ++victimUpdates; };
    victimId = Tween::MoveTo(victim, {1, 0, 0}, victimDef);
    Frames(2);
    EXPECT_EQ(victimUpdates, 1);  // stopped before its turn in the second frame
    EXPECT_EQ(spawnedMoves, 0);   // started this frame by a callback: they move from the next
    Frame();
    EXPECT_EQ(spawnedMoves, 300);
    Frames(30);
    EXPECT_EQ(spawner->transform()->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(spawnerUpdates, 30);
    EXPECT_EQ(Tween::Count(), 300u);
}

TEST_F(TweenControl, FindAndHasRunningTweenSeeTheObjectsTweensInOrder) {
    GameObject* part = GameObject::Create("Part");
    EXPECT_FALSE(Tween::Find(part));
    EXPECT_FALSE(Tween::HasRunningTween(part));
    TweenDef waiting = Linear(1);
    waiting.delay = 1;
    TweenId scale = Tween::ScaleFrom(part, {2, 2, 2}, waiting);
    TweenId spin = Tween::RotateBy(part, {0, 1, 0}, Linear(1));
    EXPECT_EQ(Tween::Find(part), scale);  // the oldest
    EXPECT_FALSE(Tween::IsRunning(scale));
    EXPECT_TRUE(Tween::HasRunningTween(part));  // the spin runs at once
    Tween::Stop(spin);
    EXPECT_FALSE(Tween::HasRunningTween(part));
    EXPECT_FALSE(Tween::MoveTo(nullptr, {1, 1, 1}));
}

TEST_F(TweenControl, ResetClearsEveryTween) {
    TweenId id = Tween::MoveTo(GameObject::Create("A"), {1, 0, 0});
    Runtime::Get().Reset();
    EXPECT_EQ(Tween::Count(), 0u);
    EXPECT_FALSE(Tween::IsAlive(id));
}

/// A component with the trap motion's kind of settings, to show that scene files name curves.
class CurveSettings : public Behaviour {
public:
    EaseType tweenEaseType = EaseType::linear;
    LoopType loopTween = LoopType::none;
    static void Bind(TypeBuilder<CurveSettings>& b) {
        b.Field("tweenEaseType", &CurveSettings::tweenEaseType).Field("loopTween", &CurveSettings::loopTween);
    }
};

TEST_F(TweenControl, SceneFilesNameCurvesAndLoopModes) {
    RegisterComponent<CurveSettings, Behaviour>("CurveSettings", &CurveSettings::Bind);
    const std::string dir = HR_FIXTURES_DIR "/tween/";
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow(dir + "named_curves.json", LoadSceneMode::Single)));
    auto* settings = GameObject::Find("Blade")->GetComponent<CurveSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->tweenEaseType, EaseType::easeOutBounce);
    EXPECT_EQ(settings->loopTween, LoopType::pingPong);

    const std::string err = Runtime::Get().LoadSceneNow(dir + "unknown_curve.json", LoadSceneMode::Single).ToString();
    EXPECT_NE(err.find("unknown_curve.json"), std::string::npos) << err;
    EXPECT_NE(err.find("tweenEaseType"), std::string::npos) << err;
}

}  // namespace
}  // namespace hr::test
