// Shared by the UI tests: a component that records bound calls, and a fixture that loads UI
// scenes and sends pointer events through the frame's input phase.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "EngineSetup.h"
#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Runtime.h"
#include "reflect/Registry.h"
#include "support/Ok.h"

namespace hr::test {

// Gives the UI tests a recorder component and a fixture that drives the engine by hand. ClickLog's
// methods are bound by name, so a scene's widgets can call them and a test can read the counts
// afterwards. UITest resets the runtime around each test, loads a scene, then queues pointer
// events and steps frames of 1/60 s. Queued input takes effect when a frame runs, so checks come
// after that step.
class ClickLog : public Behaviour {
public:
    int clicks = 0, total = 0, downs = 0, ups = 0, drags = 0;
    std::string named;
    Ref<GameObject> took;
    void Clicked() { ++clicks; }
    void Add(int n) { total += n; }
    void Down() { ++downs; }
    void Up() { ++ups; }
    void Dragged() { ++drags; }
    void Named(std::string s) { named = std::move(s); }
    void Took(GameObject* go) { took = go; }
    static void Bind(TypeBuilder<ClickLog>& b) {
        b.Field("clicks", &ClickLog::clicks)
            .Method("Clicked", &ClickLog::Clicked)
            .Method("Add", &ClickLog::Add)
            .Method("Down", &ClickLog::Down)
            .Method("Up", &ClickLog::Up)
            .Method("Dragged", &ClickLog::Dragged)
            .Method("Named", &ClickLog::Named)
            .Method("Took", &ClickLog::Took);
    }
};

class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        InitEngine();
        RegisterComponent<ClickLog, Behaviour>("ClickLog", &ClickLog::Bind);
        Runtime::Get().Reset();
    }
    void TearDown() override { Runtime::Get().Reset(); }

    void Load(const std::string& file) {
        std::string err = Runtime::Get().LoadSceneNow(std::string(HR_FIXTURES_DIR) + "/ui/" + file, LoadSceneMode::Single).ToString();
        // A failed ASSERT returns from Load alone; the caller carries on without the scene.
        ASSERT_EQ(err, "");
        Runtime::Get().Frame(1.0 / 60);
    }
    // Runs no frame, so several events can share one: drags queued 12 and then 20 units from the
    // press arrive together, with x deltas of 12 and 8.
    static void Queue(PointerEvent::Kind kind, Vector2 at) {
        PointerEvent e;
        e.kind = kind;
        e.position = at;
        Input::QueuePointer(e);
    }
    static void Press(Vector2 at) { Send(PointerEvent::Kind::Down, at); }
    static void Release(Vector2 at) { Send(PointerEvent::Kind::Up, at); }
    // Takes two frames, one for the press and one for the release.
    static void ClickAt(Vector2 at) {
        Press(at);
        Release(at);
    }
    static void Send(PointerEvent::Kind kind, Vector2 at) {
        Queue(kind, at);
        Runtime::Get().Frame(1.0 / 60);
    }
    static void Aimed(PointerEvent::Kind kind, const std::string& path) {
        GameObject* go = GameObject::Find(path);
        ASSERT_TRUE(go) << path;
        Aimed(kind, go);
    }
    // Sets neither position nor delta, so a drag needing its own delta must be built by hand.
    static void Aimed(PointerEvent::Kind kind, GameObject* go) {
        PointerEvent e;
        e.kind = kind;
        e.target = RefBase(go);
        Input::QueuePointer(e);
        Runtime::Get().Frame(1.0 / 60);
    }
};

}  // namespace hr::test
