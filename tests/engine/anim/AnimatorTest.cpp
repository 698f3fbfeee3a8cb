// The animator: controllers from files, parameters, transitions on conditions and exit times,
// triggers, state hooks with their frames and normalised times, and the legacy clip player.
#include <gtest/gtest.h>

#include "EngineSetup.h"
#include "anim/Animation.h"
#include "anim/Animator.h"
#include "core/Content.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/Time.h"
#include "reflect/Json.h"
#include "support/Ok.h"

namespace hr::test {
namespace {

constexpr double kDt = 0.125;  // exact in binary, so normalised times add up exactly

// Note fills this by position, so the order of the fields must match its braces.
struct HookCall {
    int frame;
    std::string kind, state, tag;
    float normalizedTime;
};

/// A state hook that writes down every call it gets.
class TestRecorder : public StateMachineBehaviour {
public:
    std::string tag;
    // The hook objects are made from the controller's data, out of a test's reach, so they share
    // one static list that a test can read.
    static inline std::vector<HookCall> calls;
    void OnStateEnter(Animator&, const AnimatorStateInfo& s) override { Note("enter", s); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& s) override { Note("update", s); }
    void OnStateExit(Animator&, const AnimatorStateInfo& s) override { Note("exit", s); }
    // Ties the member to the "tag" key of a behaviour's JSON. The bad-controller test relies on
    // this too: a number under that key must be refused.
    static void Bind(TypeBuilder<TestRecorder>& b) { b.Field("tag", &TestRecorder::tag); }

private:
    // Copies the name and time out of the state info at the moment of the call, so a later frame
    // cannot change what was recorded.
    void Note(const char* kind, const AnimatorStateInfo& s) { calls.push_back({Time::frameCount, kind, s.name, tag, s.normalizedTime}); }
};

class AnimatorTest : public ::testing::Test {
protected:
    // The hook type is registered before a controller naming it can be read, and the content
    // folder is noted before it is replaced, so TearDown has something to restore.
    void SetUp() override {
        InitEngine();
        RegisterStateMachineBehaviour<TestRecorder>("TestRecorder", &TestRecorder::Bind);
        Runtime::Get().Reset();
        savedDir_ = Content::Dir();
        ASSERT_TRUE(Ok(Content::SetDir(std::string(HR_FIXTURES_DIR) + "/anim/content")));
        // The list is static and outlives the fixture. Without this a test would find the calls of
        // the one before it.
        TestRecorder::calls.clear();
    }
    void TearDown() override {
        Runtime::Get().Reset();
        EXPECT_TRUE(Ok(Content::SetDir(savedDir_)));
    }

    // Builds a runner with the named controller but runs no frame, so the state name stays empty
    // until the first Frames call enters the default state. If loading fails, the expectation is
    // recorded and the animator is left with a null controller.
    Animator* Make(const std::string& controllerName) {
        auto* go = GameObject::Create("Runner");
        auto* a = go->AddComponent<Animator>();
        auto controller = AnimatorController::Load(controllerName);
        EXPECT_TRUE(Ok(controller));
        a->controller = controller.value_or(nullptr);
        return a;
    }
    // Entering a state spends its frame at normalised time 0, so n frames from the start leave a 1
    // s state at (n - 1) * 0.125. The counts in the tests below build on this.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Runtime::Get().Frame(kDt);
    }

    std::string savedDir_;
};

// Follows one round trip, Idle to Action and back, and checks which hook runs on which frame. The
// frame that enters a state gives no update, and the frame that leaves it gives an exit in place
// of an update.
TEST_F(AnimatorTest, BoolMovesToTargetAndHooksRunOnTheirFrames) {
    Animator* a = Make("Hooks");
    Frames(1);
    int first = Time::frameCount;
    EXPECT_EQ(a->currentState.name, "Idle");
    EXPECT_FLOAT_EQ(a->currentState.normalizedTime, 0);  // entered this update
    Frames(1);
    EXPECT_FLOAT_EQ(a->currentState.normalizedTime, 0.125f);

    a->SetBool("go", true);
    Frames(1);  // first + 2: Idle -> Action at once
    EXPECT_EQ(a->currentState.name, "Action");
    EXPECT_EQ(a->currentState.clip, "Vault");
    // A bool stays set until it is changed, unlike a trigger, so it is dropped before Idle can
    // test it again after the return.
    a->SetBool("go", false);
    Frames(5);  // Action (0.5 s) grows by 0.25 per frame; its exit time 1 is met on first + 6

    // Action lasts 0.5 s, so each 0.125 s frame adds 0.25: entered at 0 on first + 2, it reaches 1
    // four frames later. Idle's own comings and goings add no entries.
    std::vector<std::tuple<int, std::string, float>> want = {
        {first + 2, "enter", 0.0f}, {first + 3, "update", 0.25f}, {first + 4, "update", 0.5f},
        {first + 5, "update", 0.75f}, {first + 6, "exit", 1.0f}};
    // Must stop the test on a mismatch, because the loop indexes the recorded calls by the
    // expected count.
    ASSERT_EQ(TestRecorder::calls.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const HookCall& c = TestRecorder::calls[i];
        EXPECT_EQ(c.frame, std::get<0>(want[i])) << i;
        EXPECT_EQ(c.kind, std::get<1>(want[i])) << i;
        EXPECT_FLOAT_EQ(c.normalizedTime, std::get<2>(want[i])) << i;
        EXPECT_EQ(c.state, "Action");
        EXPECT_EQ(c.tag, "action");  // the hook's field came from the file
    }
    EXPECT_EQ(a->currentState.name, "Idle");
}

// An exit time is a moment to be crossed, not a threshold that stays met. Walk enters at 0 on
// frame 1, so frame 6 is at 0.625, frame 12 at 1.375 and frame 13 at 1.5, which crosses 0.5 of the
// second loop.
TEST_F(AnimatorTest, ExitTimeOfLoopingStateWaitsForTheNextLoop) {
    Animator* a = Make("Looping");
    Frames(6);  // Walk at 0.625: past its exit time 0.5 of this loop
    a->SetBool("stop", true);
    Frames(6);  // up to 1.375: the first loop's chance has gone
    EXPECT_EQ(a->currentState.name, "Walk");
    Frames(1);  // 1.5: the second loop's exit time
    EXPECT_EQ(a->currentState.name, "Halt");
    EXPECT_FLOAT_EQ(a->currentState.normalizedTime, 0);
}

TEST_F(AnimatorTest, NormalisedTimeGrowsPastOneForLoopingStates) {
    Animator* a = Make("Looping");
    // One frame to enter and twenty of 0.125 give 2.5: the whole part counts finished loops and is
    // not wrapped away.
    Frames(21);
    EXPECT_EQ(a->currentState.name, "Walk");
    EXPECT_FLOAT_EQ(a->currentState.normalizedTime, 2.5f);
}

TEST_F(AnimatorTest, TriggerIsConsumedByItsTransition) {
    Animator* a = Make("Hooks");
    Frames(1);
    a->SetTrigger("jump");
    // A waiting trigger reads as true through GetBool, which is how the test sees it being used
    // up.
    EXPECT_TRUE(a->GetBool("jump"));
    Frames(1);
    EXPECT_EQ(a->currentState.name, "Jump");
    EXPECT_FALSE(a->GetBool("jump"));
    Frames(2);  // Jump lasts 0.25 s and leaves at its exit time; the trigger does not fire again
    EXPECT_EQ(a->currentState.name, "Idle");
    // These extra frames in Idle would start a second jump if the trigger were still set.
    Frames(3);
    EXPECT_EQ(a->currentState.name, "Idle");

    a->SetTrigger("jump");
    // No frame runs between setting and resetting, so no transition gets to see the trigger.
    a->ResetTrigger("jump");
    Frames(1);
    EXPECT_EQ(a->currentState.name, "Idle");
}

// The frame that starts a timed transition shows fraction 0. Two more frames are 0.25 s of 0.5 s,
// so 0.5, and another two complete it.
TEST_F(AnimatorTest, TimedTransitionShowsBothStatesAndItsFraction) {
    Animator* a = Make("Hooks");
    Frames(1);
    a->SetInteger("mode", 2);
    Frames(1);  // starts a 0.5 s transition Idle -> Run
    ASSERT_TRUE(a->IsInTransition());
    EXPECT_EQ(a->transition.from, "Idle");
    EXPECT_EQ(a->transition.to, "Run");
    EXPECT_FLOAT_EQ(a->transition.fraction, 0);
    Frames(2);
    EXPECT_FLOAT_EQ(a->transition.fraction, 0.5f);
    // The state being left stays current for the whole transition; the target advances as
    // nextState from the start and becomes current only when the fraction is full.
    EXPECT_EQ(a->currentState.name, "Idle");
    EXPECT_EQ(a->nextState.name, "Run");
    EXPECT_FLOAT_EQ(a->nextState.normalizedTime, 0.5f);  // 0.25 s of a 0.5 s clip
    Frames(2);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(a->currentState.name, "Run");
}

TEST_F(AnimatorTest, SpeedParameterAndAnimatorSpeedScaleTime) {
    Animator* a = Make("Hooks");
    a->SetInteger("mode", 2);
    Frames(6);  // in Run since the end of the transition
    ASSERT_EQ(a->currentState.name, "Run");
    // Only the growth over one frame is compared, so the test does not depend on how long Run has
    // already played.
    float before = a->currentState.normalizedTime;
    a->SetFloat("pace", 2);
    a->speed = 0.5f;
    Frames(1);  // 0.125 s * 0.5 * 2 over 0.5 s
    EXPECT_FLOAT_EQ(a->currentState.normalizedTime - before, 0.25f);
    // The state reports the speed its parameter gives, 2, without the animator's own factor of
    // 0.5.
    EXPECT_FLOAT_EQ(a->currentState.speed, 2);
}

// Three frames bring Walk to 0.25, and that value must survive three disabled frames and three at
// time scale 0. With unscaled time, two more frames add 0.25 even though the scale is 0.
TEST_F(AnimatorTest, DisabledOrPausedAnimatorDoesNotAdvance) {
    Animator* a = Make("Looping");
    // Asks for the state to be kept while disabled, so the time before and after can be compared.
    a->keepAnimatorStateOnDisable = true;
    Frames(3);
    a->SetEnabled(false);
    Frames(3);
    a->SetEnabled(true);
    EXPECT_FLOAT_EQ(a->currentState.normalizedTime, 0.25f);
    Time::timeScale = 0;
    Frames(3);
    EXPECT_FLOAT_EQ(a->currentState.normalizedTime, 0.25f);
    Time::timeScale = 1;
    a->updateMode = AnimatorUpdateMode::UnscaledTime;
    Time::timeScale = 0;
    Frames(2);
    EXPECT_FLOAT_EQ(a->currentState.normalizedTime, 0.5f);
    // The time scale is static, shared by whatever runs next, so it is put back.
    Time::timeScale = 1;
}

// Forgetting happens in the switch itself, with no frame in between: the integer is back at 0 and
// there is no current state until the next frame enters the default one.
TEST_F(AnimatorTest, GoingInactiveForgetsStateAndParametersUnlessKept) {
    Animator* a = Make("Hooks");
    Frames(1);
    a->SetInteger("mode", 7);
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    EXPECT_EQ(a->GetInteger("mode"), 0);
    EXPECT_EQ(a->currentState.name, "");
    Frames(1);
    EXPECT_EQ(a->currentState.name, "Idle");
}

TEST_F(AnimatorTest, UnknownParameterIsLoggedOnceAndIgnored) {
    Animator* a = Make("Hooks");
    // Starts after the controller is loaded, so only messages from the calls below are counted.
    // Three uses of the unknown name, two sets and a get, must give one message.
    LogCapture cap;
    a->SetBool("noSuch", true);
    a->SetBool("noSuch", false);
    EXPECT_FALSE(a->GetBool("noSuch"));
    // A value of the wrong type is reported under the parameter's name and leaves the bool as it
    // was.
    a->SetFloat("go", 1);  // a bool set as a float
    EXPECT_EQ(cap.Count("\"noSuch\""), 1);
    EXPECT_EQ(cap.Count("\"go\""), 1);
    EXPECT_FALSE(a->GetBool("go"));
}

TEST_F(AnimatorTest, PlayJumpsToAStateOnTheNextUpdate) {
    Animator* a = Make("Hooks");
    Frames(1);
    a->Play("Action", 0.5f);
    EXPECT_EQ(a->currentState.name, "Idle");
    Frames(1);
    EXPECT_EQ(a->currentState.name, "Action");
    EXPECT_FLOAT_EQ(a->currentState.normalizedTime, 0.5f);
    ASSERT_FALSE(TestRecorder::calls.empty());
    EXPECT_EQ(TestRecorder::calls[0].kind, "enter");
    EXPECT_FLOAT_EQ(TestRecorder::calls[0].normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, SceneSetsControllerByNameOrInlineAndPresetsParameters) {
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow(std::string(HR_FIXTURES_DIR) + "/anim/animated.json", LoadSceneMode::Single)));
    auto* a = GameObject::Find("Runner")->GetComponent<Animator>();
    ASSERT_TRUE(a && a->controller);
    EXPECT_EQ(a->controller->name, "Hooks");
    // No frame has run yet, so the speed and the preset parameters must already be in place when
    // loading returns.
    EXPECT_FLOAT_EQ(a->speed, 2);
    EXPECT_FLOAT_EQ(a->GetFloat("pace"), 3);  // preset by the scene
    EXPECT_FALSE(a->GetBool("go"));           // the controller's default
    auto* inl = GameObject::Find("Inline")->GetComponent<Animator>();
    // The first frame enters the state and the second adds 0.125 s, which is 0.0625 of a 2 s state
    // at normal speed.
    Frames(2);
    EXPECT_EQ(inl->currentState.name, "Only");
    EXPECT_FLOAT_EQ(inl->currentState.normalizedTime, 0.0625f);

    json dump = DumpObject(a->gameObject());
    std::string text = dump.dump();
    // The dump gives the controller by its name, not by its content.
    EXPECT_NE(text.find("\"controller\":\"Hooks\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"currentState\""), std::string::npos);
    EXPECT_NE(text.find("\"pace\""), std::string::npos);
}

TEST_F(AnimatorTest, BadControllerNamesFileAndPlace) {
    std::string err = Runtime::Get().LoadSceneNow(std::string(HR_FIXTURES_DIR) + "/anim/bad_controller.json", LoadSceneMode::Single).ToString();
    EXPECT_NE(err.find("BadTarget.json"), std::string::npos) << err;
    EXPECT_NE(err.find("transitions[0].to"), std::string::npos) << err;
    EXPECT_NE(err.find("Nowhere"), std::string::npos) << err;

    // Each text is valid JSON with one thing wrong in it, and the error must contain the word that
    // leads to it. A bool cannot be compared with Greater, a transition needs something to set it
    // off, and a length of 0 would leave normalised time nothing to divide by.
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {R"({"states": []})", "states"},
        {R"({"states": [{"name": "A", "behaviours": [{"type": "NoSuchHook"}]}]})", "NoSuchHook"},
        {R"({"states": [{"name": "A", "behaviours": [{"type": "TestRecorder", "tag": 3}]}]})", "tag"},
        {R"({"parameters": [{"name": "p", "type": "Bool"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "p", "mode": "Greater"}]}]})", "mode"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "conditions or an exit time"},
        {R"({"states": [{"name": "A", "length": 0}]})", "length"},
    };
    for (const Case& c : cases) {
        auto read = AnimatorController::FromJson(json::parse(c.text), "test");
        EXPECT_FALSE(read.ok()) << c.text;
        EXPECT_NE(read.ToString().find(c.expect), std::string::npos) << read.ToString();
    }
}

// The clip player has no entering frame: the first frame already counts, so four frames finish the
// 0.5 s Wave and forty are 5 s of Spin, 2.5 loops of 2 s.
TEST_F(AnimatorTest, ClipPlayerPlaysNamedClipsUntilTheirEnd) {
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow(std::string(HR_FIXTURES_DIR) + "/anim/animated.json", LoadSceneMode::Single)));
    auto* anim = GameObject::Find("Runner")->GetComponent<Animation>();
    ASSERT_TRUE(anim);
    EXPECT_TRUE(anim->IsPlaying("Wave"));  // plays its default clip automatically
    Frames(4);                               // 0.5 s: the clip has ended
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->Play("Missing"));
    // The clip is called Cheer but is stored as Win, and the given name is the one Play and
    // IsPlaying look up.
    anim->AddClip(AnimationClip{"Cheer", 0.25f, false}, "Win");
    EXPECT_TRUE(anim->Play("Win"));
    EXPECT_TRUE(anim->IsPlaying("Win"));
    EXPECT_FALSE(anim->IsPlaying("Wave"));
    Frames(2);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(anim->Play("Spin"));  // loops
    Frames(40);
    EXPECT_TRUE(anim->IsPlaying("Spin"));
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 2.5f);
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
}

}  // namespace
}  // namespace hr::test
