// Per-frame cost of the presentation models: particle simulation (per particle), animator updates
// (per animator, four states and five transitions) and pointer dispatch over a screen of widgets (per
// press and release). Goals in a release build: under 20 ns per particle, under 1 us per animator,
// under 100 us per press and release on a 200-widget screen (two hit tests over every widget).
#include <benchmark/benchmark.h>

#include <string>

#include "EngineSetup.h"
#include "anim/Animator.h"
#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Runtime.h"
#include "reflect/Json.h"
#include "reflect/SceneLoader.h"
#include "render/ParticleSystem.h"
#include "ui/EventSystem.h"

namespace {

using namespace hr;

void BM_Particles(benchmark::State& state) {
    InitEngine();
    Runtime::Get().Reset();
    const int systems = 20;
    std::vector<ParticleSystem*> list;
    for (int i = 0; i < systems; ++i) {
        auto* ps = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
        ps->maxParticles = 1000;
        ps->startLifetime = 1e6f;  // nothing dies: a steady count
        ps->gravityModifier = 0.5f;
        ps->drag = 0.1f;
        ps->Emit(static_cast<int>(state.range(0)) / systems);
        list.push_back(ps);
    }
    for (auto _ : state)
        for (ParticleSystem* ps : list) ps->Simulate(1.0f / 60);
    state.counters["time_per_particle"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Particles)->Arg(10000);

void BM_Animators(benchmark::State& state) {
    InitEngine();
    Runtime::Get().Reset();
    auto ctrl = *AnimatorController::FromJson(json::parse(R"({
        "parameters": [{"name": "moveChar", "type": "Bool"}, {"name": "stateNum", "type": "Int"},
                       {"name": "jumpChar", "type": "Bool"}, {"name": "speedMultiplier", "type": "Float", "default": 1}],
        "states": [{"name": "Idle", "loop": true}, {"name": "Run", "length": 0.7, "loop": true, "speedParameter": "speedMultiplier"},
                   {"name": "Hang", "loop": true}, {"name": "Jump", "length": 0.8}],
        "transitions": [
          {"from": "Idle", "to": "Run", "duration": 0.1, "conditions": [{"parameter": "moveChar", "mode": "If"}]},
          {"from": "Run", "to": "Idle", "duration": 0.1, "conditions": [{"parameter": "moveChar", "mode": "IfNot"}]},
          {"from": "Any", "to": "Hang", "conditions": [{"parameter": "stateNum", "mode": "Equals", "threshold": 1}]},
          {"from": "Any", "to": "Jump", "conditions": [{"parameter": "jumpChar", "mode": "If"}]},
          {"from": "Jump", "to": "Run", "exitTime": 0.9}]})"),
                                             "bench");
    const int count = static_cast<int>(state.range(0));
    std::vector<Animator*> list;
    for (int i = 0; i < count; ++i) {
        auto* a = GameObject::Create("Runner")->AddComponent<Animator>();
        a->controller = ctrl;
        a->SetBool("moveChar", true);
        list.push_back(a);
    }
    for (auto _ : state)
        for (Animator* a : list) a->Advance(1.0f / 60);
    state.counters["time_per_animator"] =
        benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Animators)->Arg(100);

// A canvas of 200 small pictures in rows, a button on top in the middle, laid out by one frame.
GameObject* BusyScreen() {
    InitEngine();
    Runtime::Get().Reset();
    json canvas = {{"name", "Canvas"}, {"components", json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}}})}};
    json children = json::array();
    for (int i = 0; i < 200; ++i)
        children.push_back({{"name", "Tile"},
                            {"components", json::array({{{"type", "RectTransform"},
                                                         {"anchoredPosition", {(i % 10) * 60 - 270, (i / 10) * 60 - 570}},
                                                         {"sizeDelta", {50, 50}}},
                                                        {{"type", "Image"}}})}});
    children.push_back({{"name", "Play"},
                        {"components", json::array({{{"type", "RectTransform"}, {"sizeDelta", {200, 100}}},
                                                    {{"type", "Image"}},
                                                    {{"type", "Button"}}})}});
    canvas["children"] = children;
    GameObject* tmpl = *SceneLoader::TemplateFromJson(canvas, "bench");
    GameObject* screen = Instantiate(tmpl);
    Runtime::Get().Frame(1.0 / 60);
    return screen;
}

void BM_ClickOnBusyScreen(benchmark::State& state) {
    BusyScreen();
    for (auto _ : state) {
        for (auto kind : {PointerEvent::Kind::Down, PointerEvent::Kind::Up}) {
            PointerEvent e;
            e.kind = kind;
            e.position = Vector2(360, 640);
            EventSystem::Dispatch(e);
        }
    }
    state.counters["time_per_click"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClickOnBusyScreen);

// The UI's layout pass over a still busy screen and over the same
// screen with one picture moved each time, as a tween moves it. Reported per pass.
void BM_LayoutStillScreen(benchmark::State& state) {
    GameObject* screen = BusyScreen();
    Transform* moved = state.range(0) ? screen->transform()->GetChild(100) : nullptr;
    float x = 0;
    for (auto _ : state) {
        if (moved) moved->SetLocalPosition({x += 1, 0, 0});
        EventSystem::UpdateLayout();
    }
    state.counters["time_per_pass"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Runtime::Get().Reset();
}
BENCHMARK(BM_LayoutStillScreen)->ArgName("moving")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
