// Timed routines, delayed calls and events.
#include <gtest/gtest.h>

#include <atomic>

#include "core/Event.h"
#include "core/Log.h"
#include "support/Recorder.h"

#ifndef __EMSCRIPTEN__
#include <thread>
#endif

namespace hr::test {
namespace {

// Starts coroutines and delayed calls on behaviours, advances time with Frame or Frames in chosen
// steps, and reads the journal or a counter to see when each one ran. A routine runs at once up to
// its first wait and belongs to the behaviour that started it; deactivating or destroying the
// object ends it. The event tests need no frames and raise their handlers directly.
class Routines : public RuntimeTest {};

struct Host : Behaviour {};

// The name is taken by value so that it lives in the coroutine's own frame; a reference to the
// caller's temporary would dangle after the wait. The noted frame number shows when the routine
// resumed.
Routine WaitThenNote(std::string name, float seconds) {
    co_await wait_seconds(seconds);
    journal().push_back(name + "@" + std::to_string(Time::frameCount));
}

TEST_F(Routines, WaitSecondsCountsFromTheEndOfTheFrameInScaledTime) {
    auto* h = GameObject::Create("H")->AddComponent<Host>();
    Frame(0.1);  // frame 1
    h->StartRoutine(WaitThenNote("a", 0.3f));
    Frames(2, 0.1);
    EXPECT_TRUE(journal().empty());
    Frame(0.1);  // frame 4: 0.3 s have passed since frame 1 ended
    EXPECT_EQ(journal(), std::vector<std::string>{"a@4"});

    journal().clear();
    Time::timeScale = 0;
    h->StartRoutine(WaitThenNote("paused", 0.05f));
    Frames(5, 0.1);
    EXPECT_TRUE(journal().empty()) << "scaled waits stand still at time scale 0";
    Time::timeScale = 1;
    Frame(0.1);
    EXPECT_EQ(journal().size(), 1u);
}

TEST_F(Routines, RealtimeWaitGoesOnAtTimeScaleZero) {
    auto* h = GameObject::Create("H")->AddComponent<Host>();
    Time::timeScale = 0;
    // The lambda is a temporary that dies at the end of this statement while its coroutine lives
    // on. It therefore captures nothing; a capture would be read after it was gone.
    h->StartRoutine([]() -> Routine {
        co_await wait_realtime(0.2f);
        journal().push_back("real");
    }());
    Frames(3, 0.1);
    EXPECT_EQ(journal(), std::vector<std::string>{"real"});
}

TEST_F(Routines, WaitKindsResumeAtTheirPlaceInTheFrame) {
    auto* r = GameObject::Create("R")->AddComponent<Recorder>();
    Frame(0.02);
    journal().clear();
    r->StartRoutine([]() -> Routine {
        journal().push_back("started");
        co_await next_frame();
        journal().push_back("next");
        co_await end_of_frame();
        journal().push_back("end");
        co_await fixed_update();
        journal().push_back("fixed");
    }());
    Frame(0.02);
    std::vector<std::string> expected = {"started", "R.FixedUpdate", "R.Update", "next", "R.LateUpdate", "end"};
    EXPECT_EQ(journal(), expected);
    journal().clear();
    // The wait for the fixed step began at the end of the last frame, after that frame's fixed
    // step, so it can only resume in this one, just behind the behaviour's own FixedUpdate.
    Frame(0.02);
    EXPECT_EQ(journal().at(0), "R.FixedUpdate");
    EXPECT_EQ(journal().at(1), "fixed");
}

TEST_F(Routines, StartRunsToTheFirstSuspensionAndNestedRoutinesFinishFirst) {
    auto* h = GameObject::Create("H")->AddComponent<Host>();
    auto inner = []() -> Routine {
        journal().push_back("inner-start");
        co_await next_frame();
        journal().push_back("inner-end");
    };
    // The inner function is passed as a parameter, which the coroutine frame keeps, rather than
    // captured.
    h->StartRoutine([](auto innerFn) -> Routine {
        journal().push_back("outer-start");
        co_await innerFn();
        journal().push_back("outer-end");
    }(inner));
    EXPECT_EQ(journal(), (std::vector<std::string>{"outer-start", "inner-start"}));
    // One frame finishes both: the outer routine goes on as soon as the inner one ends, without
    // waiting another frame.
    Frame();
    EXPECT_EQ(journal(), (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

// Counts before it waits, so the start alone gives 1 and each later frame adds 1. It never ends by
// itself, and the counter must outlive it.
Routine Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await next_frame();
    }
}

TEST_F(Routines, StopOnDeactivationAndDestructionButNotOnDisable) {
    auto* go = GameObject::Create("H");
    auto* h = go->AddComponent<Host>();
    int ticks = 0;
    h->StartRoutine(Forever(&ticks));
    h->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(ticks, 3) << "disabling the behaviour does not stop its routines";
    // No frame passes between switching off and on, so the routine has to be stopped by the
    // deactivation itself, and reactivating must not revive it.
    go->SetActive(false);
    go->SetActive(true);
    Frames(2);
    EXPECT_EQ(ticks, 3) << "deactivating the object stops them for good";

    int other = 0;
    h->StartRoutine(Forever(&other));
    Destroy(go);
    Frames(3);
    EXPECT_EQ(other, 2);  // started, then one frame before the destruction took effect
}

TEST_F(Routines, StopRoutineAndStopAll) {
    auto* h = GameObject::Create("H")->AddComponent<Host>();
    int a = 0, b = 0;
    RoutineHandle ha = h->StartRoutine(Forever(&a));
    h->StartRoutine(Forever(&b));
    Frame();
    // Both counters stand at 2 here. Stopping by handle freezes the first, while the second goes
    // on to 3.
    h->StopRoutine(ha);
    Frame();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    h->StopAllRoutines();
    Frame();
    EXPECT_EQ(b, 3);
}

TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectEndsSafely) {
    auto* go = GameObject::Create("H");
    auto* h = go->AddComponent<Host>();
    h->StartRoutine([](GameObject* self) -> Routine {
        co_await next_frame();
        // This stops the very routine that is running. It still runs on to its next wait, so
        // "after" is noted, and is then never resumed.
        self->SetActive(false);
        journal().push_back("after");
        co_await next_frame();
        journal().push_back("never");
    }(go));
    Frames(3);
    EXPECT_EQ(journal(), std::vector<std::string>{"after"});
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
    auto* go = GameObject::Create("H");
    auto* h = go->AddComponent<Host>();
    go->SetActive(false);
    LogCapture log;
    int ticks = 0;
    // The routine object is made before the start can be refused. A count of 0 shows that calling
    // the routine function does not run its body yet.
    EXPECT_FALSE(h->StartRoutine(Forever(&ticks)));
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(Routines, InvokeCallsMethodsByNameInScaledTime) {
    auto* r = GameObject::Create("R")->AddComponent<Recorder>();
    r->recordFrames = false;
    r->Invoke("Ping", 0.1f);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    // Four steps reach 0.08, short of the 0.1 delay; the fifth makes the call due.
    Frames(4, 0.02);
    EXPECT_EQ(r->counter, 0);
    Frame(0.02);
    EXPECT_EQ(r->counter, 1);
    EXPECT_FALSE(r->IsInvoking());

    r->InvokeRepeating("Ping", 0.02f, 0.04f);
    Frames(5, 0.02);  // at 0.02, 0.06, 0.10
    EXPECT_EQ(r->counter, 4);
    r->CancelInvoke("Ping");
    Frames(5, 0.02);
    EXPECT_EQ(r->counter, 4);

    // A delay of 0 still does not call at once, which leaves time to cancel it.
    r->Invoke("Ping", 0);
    r->CancelInvoke();
    Frame();
    EXPECT_EQ(r->counter, 4);

    LogCapture log;
    r->Invoke("NoSuchMethod", 0);
    Frame();
    EXPECT_TRUE(log.Contains("no method NoSuchMethod"));
}

TEST_F(Routines, InvokeDiesWithItsBehaviour) {
    auto* go = GameObject::Create("R");
    auto* r = go->AddComponent<Recorder>();
    r->Invoke("Ping", 0.05f);
    Destroy(go);
    Frames(5);
    EXPECT_TRUE(Filter("Ping").empty());
}

TEST(Events, HandlersRunInOrderAndUnsubscribeRemovesOne) {
    Event<int> ev;
    std::vector<int> seen;
    auto a = ev.Subscribe([&](int v) { seen.push_back(v); });
    ev.Subscribe([&](int v) { seen.push_back(v * 10); });
    ev.Invoke(1);
    ev.Unsubscribe(a);
    ev.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
}

TEST(Events, SubscribingWhileRaisingAffectsOnlyLaterRaises) {
    Event<> ev;
    int calls = 0;
    ev.Subscribe([&] {
        ++calls;
        ev.Subscribe([&] { ++calls; });
    });
    // A raise must go only to the handlers present when it began. The one added on the way counts
    // towards the size but is not called, so calls stays at 1.
    ev.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ev.size(), 2u);
}

#ifndef __EMSCRIPTEN__
// Eight threads add 200 handlers each, so one raise after they have joined must count 1600. A
// subscription overwritten by another thread would make it fewer.
TEST(Events, ConcurrentSubscriptionsAreNeverLost) {
    Event<> ev;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) ev.Subscribe([&] { ++calls; });
        });
    for (auto& t : threads) t.join();
    ev.Invoke();
    EXPECT_EQ(calls.load(), 1600);
}
#endif

}  // namespace
}  // namespace hr::test
