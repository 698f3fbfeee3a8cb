// Frame dispatch cost per behaviour and scene load speed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "BenchScene.h"
#include "EngineSetup.h"
#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "reflect/Registry.h"

namespace {

using namespace hr;

/// A behaviour with every frame message, each doing a little work the compiler cannot drop.
class Ticker : public Behaviour {
public:
    float value = 0;
    int ticks = 0;
    void FixedUpdate() override { value += 0.5f; }
    void Update() override { ++ticks; }
    void LateUpdate() override { value *= 0.999f; }
    static void Bind(TypeBuilder<Ticker>& b) { b.Field("value", &Ticker::value).Field("ticks", &Ticker::ticks); }
};

void Setup() {
    InitEngine();
    RegisterComponent<Ticker, Behaviour>("Ticker", &Ticker::Bind);
    Runtime::Get().Reset();
}

// One frame at 50 fixed steps a second (one fixed step per frame): every behaviour gets FixedUpdate,
// Update and LateUpdate. Reported per behaviour per frame.
void BM_FrameDispatch(benchmark::State& state) {
    Setup();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) GameObject::Create("T")->AddComponent<Ticker>();
    Runtime::Get().Frame(0.02);  // Starts
    for (auto _ : state) Runtime::Get().Frame(0.02);
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Runtime::Get().Reset();
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One whole frame of a course-like scene of N objects (see BenchScene.h): behaviours, animators,
// particles, physics on the props' colliders, the UI layout, and a press or a release on the pedal
// every frame. The renderer is not run here (bench_render draws the same scene).
void BM_FrameScene(benchmark::State& state) {
    Setup();
    std::string path = bench::WriteScene(static_cast<int>(state.range(0)), true);
    if (Status loaded = Runtime::Get().LoadSceneNow(path, LoadSceneMode::Single); !loaded) {
        state.SkipWithError(loaded.ToString().c_str());
        return;
    }
    for (int i = 0; i < 10; ++i) Runtime::Get().Frame(1.0 / 60);
    bool down = false;
    for (auto _ : state) {
        PointerEvent e;
        e.kind = (down = !down) ? PointerEvent::Kind::Down : PointerEvent::Kind::Up;
        e.position = Vector2(360, 100);
        Input::QueuePointer(e);
        Runtime::Get().Frame(1.0 / 60);
    }
    Runtime::Get().Reset();
    std::filesystem::remove(path);
}
BENCHMARK(BM_FrameScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Looking up a component on an object of eight: one the object has (the last) and one it lacks,
// the common case of lookups that walk many objects.
class Probe : public Behaviour {};
class Absent : public Behaviour {};

void BM_GetComponent(benchmark::State& state) {
    Setup();
    auto* go = GameObject::Create("Many");
    for (int i = 0; i < 6; ++i) go->AddComponent<Ticker>();
    go->AddComponent<Probe>();
    const bool present = state.range(0) != 0;
    for (auto _ : state) {
        if (present)
            benchmark::DoNotOptimize(go->GetComponent<Probe>());
        else
            benchmark::DoNotOptimize(go->GetComponent<Absent>());
    }
    Runtime::Get().Reset();
}
BENCHMARK(BM_GetComponent)->ArgName("present")->Arg(0)->Arg(1);

// Reading a world position six levels deep after some other transform moved: the move bumps the
// world's change epoch, but this chain's cached values still hold.
void BM_WorldPositionAfterOtherMove(benchmark::State& state) {
    Setup();
    Transform* leaf = GameObject::Create("L0")->transform();
    leaf->SetLocalEulerAngles({0, 30, 0});
    for (int i = 1; i < 6; ++i) {
        leaf = GameObject::Create("L" + std::to_string(i), leaf)->transform();
        leaf->SetLocalPosition({0, 1, 1});
    }
    Transform* other = GameObject::Create("Other")->transform();
    float x = 0;
    for (auto _ : state) {
        other->SetLocalPosition({x += 1, 0, 0});
        benchmark::DoNotOptimize(leaf->position());
    }
    Runtime::Get().Reset();
}
BENCHMARK(BM_WorldPositionAfterOtherMove);

std::string WriteScene(int objects) {
    nlohmann::json scene;
    scene["name"] = "Generated";
    nlohmann::json roots = nlohmann::json::array();
    // Groups of ten: a root with nine children, each with a component and a few fields.
    for (int g = 0; g < objects / 10; ++g) {
        nlohmann::json root = {{"name", "Group"}, {"position", {g, 0, 0}}, {"children", nlohmann::json::array()}};
        for (int c = 0; c < 9; ++c)
            root["children"].push_back({{"name", "Part"},
                                        {"position", {0, c, 0}},
                                        {"rotation", {0, 10 * c, 0}},
                                        {"components", {{{"type", "Ticker"}, {"value", c}}}}});
        roots.push_back(root);
    }
    scene["objects"] = roots;
    std::string path = (std::filesystem::temp_directory_path() / "holdrun_bench_scene.json").string();
    std::ofstream(path) << scene.dump();
    return path;
}

void BM_SceneLoad(benchmark::State& state) {
    Setup();
    const int n = static_cast<int>(state.range(0));
    std::string path = WriteScene(n);
    for (auto _ : state) {
        if (Status loaded = Runtime::Get().LoadSceneNow(path, LoadSceneMode::Single); !loaded)
            state.SkipWithError(loaded.ToString().c_str());
    }
    state.counters["objects_per_s"] =
        benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate);
    Runtime::Get().Reset();
    std::filesystem::remove(path);
}
BENCHMARK(BM_SceneLoad)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
