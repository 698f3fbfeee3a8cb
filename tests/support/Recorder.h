// Test behaviours that record their lifecycle and frame calls into one shared journal, so tests can
// pin the order of the frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineSetup.h"
#include "core/GameObject.h"
#include "core/Runtime.h"
#include "core/Time.h"
#include "reflect/Registry.h"

namespace hr::test {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

/// Records "<label>.<Message>" for every message it gets (label defaults to the object's name).
class Recorder : public Behaviour {
public:
    std::string label;
    int counter = 0;
    Ref<GameObject> other;
    bool recordFrames = true;

    std::string Who() const { return label.empty() ? gameObject()->name : label; }
    void Note(const char* what) { journal().push_back(Who() + "." + what); }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { if (recordFrames) Note("FixedUpdate"); }
    void Update() override { if (recordFrames) Note("Update"); }
    void LateUpdate() override { if (recordFrames) Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Ping() { Note("Ping"); ++counter; }
    void Add(int n) { counter += n; }

    static void Bind(TypeBuilder<Recorder>& b) {
        b.Field("label", &Recorder::label)
            .Field("counter", &Recorder::counter)
            .Field("other", &Recorder::other)
            .Field("recordFrames", &Recorder::recordFrames)
            .Method("Ping", &Recorder::Ping)
            .Method("Add", &Recorder::Add);
    }
};

inline void RegisterTestTypes() {
    InitEngine();
    RegisterComponent<Recorder, Behaviour>("Recorder", &Recorder::Bind);
}

/// Clean runtime for every test.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        Runtime::Get().Reset();
        journal().clear();
    }
    void TearDown() override { Runtime::Get().Reset(); }
    static void Frame(double dt = 1.0 / 60.0) { Runtime::Get().Frame(dt); }
    static void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    /// Journal entries containing `fragment`, in order.
    static std::vector<std::string> Filter(const std::string& fragment) {
        std::vector<std::string> out;
        for (auto& e : journal())
            if (e.find(fragment) != std::string::npos) out.push_back(e);
        return out;
    }
};

}  // namespace hr::test
