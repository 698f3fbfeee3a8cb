// The order of one frame and the clocks, pinned with recording behaviours.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Input.h"
#include "support/Recorder.h"

namespace hr::test {
namespace {

// Runs frames on small behaviours and checks which messages they get, in what order, and what the
// clocks read meanwhile. Behaviours and hooks append a line to one shared journal as they are
// called, and a test compares the whole journal or a filtered part of it with the expected order.
// Creating an object already writes lines, so tests clear the journal just before the part they
// look at. Tests of time pass the frame length themselves, since the number of fixed steps depends
// on it.
class FrameLoop : public RuntimeTest {};

/// Spawns a Recorder named "Late" from Update, once.
class Spawner : public Behaviour {
public:
    // Set from outside, this keeps the behaviour from spawning while its messages are still
    // recorded.
    bool done = false;
    void Update() override {
        journal().push_back("Spawner.Update");
        if (done) return;
        done = true;
        // Awake and OnEnable of the new Recorder run inside this call, in the middle of the update
        // phase; its Start comes later in the frame.
        GameObject::Create("Late")->AddComponent<Recorder>();
    }
    void LateUpdate() override { journal().push_back("Spawner.LateUpdate"); }
};

TEST_F(FrameLoop, PhasesRunInOrderWithinOneFrame) {
    auto* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    // The hooks are added in another order than their phases run, so the order in the journal can
    // come only from the phases.
    int after = Runtime::Get().AddHook(FramePhase::AfterUpdate, [] { journal().push_back("hook.AfterUpdate"); });
    int physics = Runtime::Get().AddHook(FramePhase::Physics, [] { journal().push_back("hook.Physics"); });
    int input = Runtime::Get().AddHook(FramePhase::Input, [] { journal().push_back("hook.Input"); });
    int end = Runtime::Get().AddHook(FramePhase::EndOfFrame, [] { journal().push_back("hook.EndOfFrame"); });
    // Drops the Awake and OnEnable lines written when the Recorder was added.
    journal().clear();
    // At time scale 1, a frame of 0.02 s holds exactly one fixed step, hence the single
    // FixedUpdate below.
    Frame(0.02);
    Runtime::Get().RemoveHook(after);
    Runtime::Get().RemoveHook(physics);
    Runtime::Get().RemoveHook(input);
    Runtime::Get().RemoveHook(end);
    std::vector<std::string> expected = {"A.Start",         "A.FixedUpdate",    "hook.Physics",   "hook.Input",
                                         "A.Update",        "hook.AfterUpdate", "A.LateUpdate",   "hook.EndOfFrame"};
    EXPECT_EQ(journal(), expected);
}

// A behaviour handling only LateUpdate, and one whose Update comes from the class it derives from.
class LateOnly : public Behaviour {
public:
    void Start() override { journal().push_back("LateOnly.Start"); }
    void LateUpdate() override { journal().push_back("LateOnly.LateUpdate"); }
};
// Overrides nothing itself: its messages arrive only if handlers inherited from a base class count
// as handled.
class Inherits : public Spawner {};

TEST_F(FrameLoop, EachMessageReachesTheBehavioursThatHandleIt) {
    GameObject::Create("L")->AddComponent<LateOnly>();
    GameObject::Create("I")->AddComponent<Inherits>()->done = true;
    journal().clear();
    Frame(0.02);
    EXPECT_EQ(journal(), (std::vector<std::string>{"LateOnly.Start", "Spawner.Update", "LateOnly.LateUpdate",
                                                   "Spawner.LateUpdate"}));
}

TEST_F(FrameLoop, ObjectCreatedInUpdateStartsBeforeLateUpdateAndUpdatesNextFrame) {
    GameObject::Create("S")->AddComponent<Spawner>();
    Frame();
    // Start runs at the start of the late phase, then LateUpdate in list order (the spawner came first).
    std::vector<std::string> got = journal();
    // Fixed steps are no part of the order checked here, so their lines are taken out first.
    got.erase(std::remove_if(got.begin(), got.end(), [](auto& s) { return s.find("FixedUpdate") != std::string::npos; }),
              got.end());
    // Late.Update is absent: an object made during the update phase gets its first Update in the
    // next frame, which is checked below.
    EXPECT_EQ(got, (std::vector<std::string>{"Spawner.Update", "Late.Awake", "Late.OnEnable", "Late.Start",
                                              "Spawner.LateUpdate", "Late.LateUpdate"}));
    journal().clear();
    Frame();
    EXPECT_EQ(Filter("Late.Update").size(), 1u);
    EXPECT_EQ(Filter("Late.Start").size(), 0u);
}

// One run of equal frames. The steps expected are the whole 0.02 s steps that fit into frames *
// frameTime * timeScale, with frameTime capped at 1/3 s. For example, 10 frames of 0.02 s at scale
// 0.5 make 0.1 s, so 5 steps; a single 1 s frame counts as 0.333 s, so 16.
struct FixedCase {
    float timeScale;
    double frameTime;
    int frames;
    int expectedSteps;
};

TEST_F(FrameLoop, FixedStepsFollowScaledTime) {
    const FixedCase cases[] = {
        {0.0f, 0.02, 10, 0},  {0.5f, 0.02, 10, 5},  {1.0f, 0.02, 10, 10}, {2.0f, 0.02, 10, 20},
        {1.0f, 1.0 / 60, 60, 50},  // 50 steps a second whatever the frame rate
        {1.0f, 1.0, 1, 16},        // a slow frame is clamped to 1/3 s: 16 steps
    };
    for (const FixedCase& c : cases) {
        // Each case needs fresh clocks and a Recorder of its own, as time left over or a second
        // Recorder would change the count.
        Runtime::Get().Reset();
        auto* r = GameObject::Create("R")->AddComponent<Recorder>();
        r->recordFrames = true;
        Time::timeScale = c.timeScale;
        journal().clear();
        Frames(c.frames, c.frameTime);
        EXPECT_EQ(static_cast<int>(Filter("FixedUpdate").size()), c.expectedSteps)
            << "time scale " << c.timeScale << ", frame time " << c.frameTime;
    }
}

TEST_F(FrameLoop, ClocksInsideAndOutsideTheFixedPhase) {
    struct Probe : Behaviour {
        std::vector<float> fixedDeltas, deltas;
        // The same field is read in both phases: during the fixed phase deltaTime holds the fixed
        // step, in Update the scaled frame time.
        void FixedUpdate() override { fixedDeltas.push_back(Time::deltaTime); }
        void Update() override { deltas.push_back(Time::deltaTime); }
    };
    auto* p = GameObject::Create("P")->AddComponent<Probe>();
    Time::timeScale = 0.5f;
    // Each frame of 0.04 s at scale 0.5 gives 0.02 s of scaled time, one fixed step. After four
    // frames scaled time is at 0.08 s and real time at 0.16 s.
    Frames(4, 0.04);
    ASSERT_EQ(p->fixedDeltas.size(), 4u);
    for (float d : p->fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
    for (float d : p->deltas) EXPECT_FLOAT_EQ(d, 0.02f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.04f);
    EXPECT_NEAR(Time::time, 0.08f, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup, 0.16f, 1e-6);
    EXPECT_EQ(Time::frameCount, 4);

    Time::timeScale = 0;
    // Only the unscaled clock moves at scale 0, from 0.16 to 0.2 s.
    Frame(0.04);
    EXPECT_EQ(Time::deltaTime, 0.0f);
    EXPECT_NEAR(Time::time, 0.08f, 1e-6);
    EXPECT_NEAR(Time::unscaledTime, 0.2f, 1e-6);

    Time::timeScale = -1;  // ignored: the last valid scale stays
    Frame(1.0);
    EXPECT_EQ(Time::timeScale, 0.0f);
    // The cap on slow frames holds for the unscaled delta too, not just for the fixed steps.
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 1.0f / 3.0f);
}

TEST_F(FrameLoop, DestroyRunsOnDisableThenOnDestroyAfterLateUpdate) {
    auto* go = GameObject::Create("D");
    go->AddComponent<Recorder>();
    auto* child = GameObject::Create("C", go->transform());
    child->AddComponent<Recorder>();
    Frame();
    // The raw pointers can't tell whether their object still exists; a Ref tests false once it is
    // destroyed.
    Ref<GameObject> ref(go), childRef(child);
    journal().clear();
    struct Killer : Behaviour {
        Ref<GameObject> target;
        // Destroy only marks the object here. It still gets its LateUpdate in this frame and goes
        // after that.
        void Update() override { Destroy(target); }
    };
    GameObject::Create("K")->AddComponent<Killer>()->target = go;
    Frame();
    std::vector<std::string> got = Filter("D.");
    auto late = std::find(got.begin(), got.end(), "D.LateUpdate");
    auto disable = std::find(got.begin(), got.end(), "D.OnDisable");
    auto destroy = std::find(got.begin(), got.end(), "D.OnDestroy");
    ASSERT_NE(late, got.end());
    EXPECT_LT(late, disable);
    EXPECT_LT(disable, destroy);
    // The whole subtree is disabled before any of it is destroyed.
    std::vector<std::string> order = journal();
    // Gives the index of an entry's first appearance in the journal, so a smaller number means an
    // earlier call.
    auto pos = [&](const std::string& s) { return std::find(order.begin(), order.end(), s) - order.begin(); };
    EXPECT_LT(pos("C.OnDisable"), pos("D.OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
}

TEST_F(FrameLoop, DelayedDestroyWaitsForScaledTime) {
    auto* go = GameObject::Create("D");
    Ref<GameObject> ref(go);
    Destroy(go, 0.1f);
    Frames(5, 0.02);   // 0.1 s reached at the end of frame 5
    EXPECT_FALSE(ref);

    auto* slow = GameObject::Create("S");
    Ref<GameObject> slowRef(slow);
    Time::timeScale = 0;
    Destroy(slow, 0.01f);
    // That is 0.2 s of real time, twenty times the delay, and still the object stays. The single
    // frame at scale 1 further down adds 0.02 s, enough for the 0.01 s wait.
    Frames(10, 0.02);
    EXPECT_TRUE(slowRef) << "a delay counts scaled time, which stands still at time scale 0";
    Time::timeScale = 1;
    Frame(0.02);
    EXPECT_FALSE(slowRef);
}

TEST_F(FrameLoop, InactiveSubtreeWakesWhenActivated) {
    auto* parent = GameObject::Create("P");
    // Has to come before the children are made, or their Recorders would wake as they are added.
    parent->SetActive(false);
    auto* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Recorder>();
    auto* off = GameObject::Create("Off", parent->transform());
    off->SetActive(false);
    off->AddComponent<Recorder>();
    Frames(2);
    EXPECT_TRUE(journal().empty()) << "nothing under an inactive parent wakes";
    // Awake and OnEnable run within SetActive itself, without a frame; Start waits for the next
    // one. "Off" sleeps on because its own flag is still false.
    parent->SetActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"C.Awake", "C.OnEnable"}));
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_FALSE(off->activeInHierarchy());
    Frame();
    EXPECT_EQ(Filter("C.Start").size(), 1u);
    EXPECT_TRUE(Filter("Off.").empty());

    journal().clear();
    parent->SetActive(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"C.OnDisable"}));
    parent->SetActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"C.OnDisable", "C.OnEnable"})) << "Awake and Start run once";
}

TEST_F(FrameLoop, DisabledBehaviourSkipsFrameMessagesAndStartsWhenEnabled) {
    auto* r = GameObject::Create("B")->AddComponent<Recorder>();
    // AddComponent has already run Awake and OnEnable, so disabling adds an OnDisable. The two
    // frames that follow add nothing, not even Start.
    r->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"B.Awake", "B.OnEnable", "B.OnDisable"}));
    journal().clear();
    r->SetEnabled(true);
    // Start was only put off: it runs in the first frame with the behaviour enabled, ahead of that
    // frame's fixed step. Awake doesn't come a second time.
    Frame(0.02);
    EXPECT_EQ(journal(), (std::vector<std::string>{"B.OnEnable", "B.Start", "B.FixedUpdate", "B.Update",
                                                   "B.LateUpdate"}));
}

TEST_F(FrameLoop, KeyEdgesLastOneFrame) {
    Input::SetKey("space", true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_TRUE(Input::GetKey("space"));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown("space"));
    EXPECT_TRUE(Input::GetKey("space"));
    Input::SetKey("space", false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("space"));
    EXPECT_FALSE(Input::GetKey("space"));
    // A tap between two frames still shows for one frame.
    Input::SetKey("space", true);
    // The release comes before any frame has seen the press. Both edges are kept for the next
    // frame, so key down and key up are true together there.
    Input::SetKey("space", false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_TRUE(Input::GetKeyUp("space"));
}

}  // namespace
}  // namespace hr::test
