// The tween step with 10,000 running tweens, one frame per iteration. The figure to watch is
// time_per_tween (per tween per frame); the goal is at most 100 ns in a release build.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "EngineSetup.h"
#include "core/GameObject.h"
#include "core/Runtime.h"
#include "core/Time.h"
#include "tween/Tween.h"
#include "tween/TweenModule.h"

namespace {

using namespace hr;

constexpr int kTweens = 10000;

enum class Mix { LocalMoves, EveryKind, WithCallbacks };

TweenDef Endless(int i, bool local) {
    TweenDef def;
    def.time = 5.0f + static_cast<float>(i % 7);  // long legs: every tween keeps running
    def.easeType = static_cast<EaseType>(i % kEaseTypeCount);
    def.loopType = LoopType::pingPong;
    def.isLocal = local;
    return def;
}

// Objects under a few parents, like a level's trap parts.
void Populate(Mix mix) {
    Runtime::Get().Reset();
    std::vector<GameObject*> parents;
    for (int p = 0; p < 16; ++p) parents.push_back(GameObject::Create("Trap" + std::to_string(p)));
    for (int i = 0; i < kTweens; ++i) {
        GameObject* go = GameObject::Create("Part", parents[i % parents.size()]->transform());
        const Vector3 v(static_cast<float>(i % 13), 1, static_cast<float>(i % 5));
        TweenDef def = Endless(i, true);
        if (mix == Mix::WithCallbacks) def.onUpdate = [go] { benchmark::DoNotOptimize(go); };
        if (mix != Mix::EveryKind) {
            Tween::MoveTo(go, v, def);
            continue;
        }
        switch (i % 6) {
            case 0: Tween::MoveTo(go, v, def); break;
            case 1: Tween::MoveTo(go, v, Endless(i, false)); break;  // world space
            case 2: Tween::RotateTo(go, v * 20.0f, def); break;
            case 3: Tween::RotateBy(go, {0, 1, 0}, def); break;
            case 4: Tween::ScaleTo(go, v, def); break;
            case 5: Tween::ValueTo(go, 0.0f, 1.0f, [](float f) { benchmark::DoNotOptimize(f); }, def); break;
        }
    }
}

void RunFrames(benchmark::State& state, Mix mix) {
    InitEngine();
    Populate(mix);
    Time::deltaTime = Time::unscaledDeltaTime = 1.0f / 60.0f;
    for (auto _ : state) UpdateTweens();
    if (Tween::Count() != static_cast<size_t>(kTweens)) state.SkipWithError("tweens ended during the run");
    state.SetItemsProcessed(state.iterations() * kTweens);
    // Seconds per tween per frame (printed with its SI prefix, e.g. "25n" for 25 ns).
    state.counters["time_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Runtime::Get().Reset();
}

void BM_TweenFrame_LocalMoves(benchmark::State& state) { RunFrames(state, Mix::LocalMoves); }
void BM_TweenFrame_EveryKind(benchmark::State& state) { RunFrames(state, Mix::EveryKind); }
void BM_TweenFrame_WithUpdateCallbacks(benchmark::State& state) { RunFrames(state, Mix::WithCallbacks); }

BENCHMARK(BM_TweenFrame_LocalMoves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenFrame_EveryKind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenFrame_WithUpdateCallbacks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
