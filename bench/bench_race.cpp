// The race core's costs: one physics step of the race controller with a group of six running, and
// a whole test course simulated headless with the pedal held (simulated seconds per wall second).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "core/Log.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "game/GameSetup.h"
#include "game/race/CarPositionStatus.h"
#include "game/race/TweenController.h"
#include "platform/SceneRunner.h"

namespace {

using namespace hr;
using hr::game::TweenController;

const std::string kCourses = std::string(HR_SOURCE_DIR) + "/tests/fixtures/race/";

// course6: six racers, one of them on a path of its own; all released and running. The time is
// the controller's FixedUpdate alone (placing, turning and aiming every racer on its curve).
void BM_ControllerStepSixRacers(benchmark::State& state) {
    game::InitGame();
    Runtime::Get().Reset();
    Status loaded = Runtime::Get().LoadSceneNow(kCourses + "course6.json", LoadSceneMode::Single);
    if (!loaded) {
        state.SkipWithError(loaded.ToString().c_str());
        return;
    }
    Runtime::Get().Frame(1.0 / 60);
    TweenController* race = TweenController::instance.get();
    race->race = true;
    for (auto& racer : race->oppCars) racer.carPos->allowMove = true;
    Time::deltaTime = Time::fixedDeltaTime;
    for (auto _ : state) race->FixedUpdate();
    benchmark::DoNotOptimize(race->oppCars[0].pathPercentage);
    Runtime::Get().Reset();
}
BENCHMARK(BM_ControllerStepSixRacers)->Unit(benchmark::kNanosecond);

// course4 from the start press to the end of the finish, 12 s at 60 frames a second, as
// `holdrun sim course4.json --input start_and_hold.json --dump none` runs it.
void BM_Course4HeadlessPedalHeld(benchmark::State& state) {
    game::InitGame();
    LogToStderr(false);
    const double seconds = 12;
    const std::string data =
        (std::filesystem::temp_directory_path() / ("holdrun-bench-race-" + std::to_string(::getpid()))).string();
    for (auto _ : state) {
        RunnerOptions o;
        o.scene = kCourses + "course4.json";
        o.inputFile = kCourses + "start_and_hold.json";
        o.seconds = seconds;
        o.dump = "none";
        o.dataDir = data;
        std::ostringstream out;
        SceneRunner runner(o, out);
        if (Status ran = runner.Run(); !ran) {
            state.SkipWithError(ran.ToString().c_str());
            break;
        }
        TweenController* race = TweenController::instance.get();
        if (!race || !race->isLevelComplete) {
            state.SkipWithError("the course did not finish");
            break;
        }
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(seconds * static_cast<double>(state.iterations()),
                                                            benchmark::Counter::kIsRate);
    LogToStderr(true);
    std::filesystem::remove_all(data);
    Runtime::Get().Reset();
}
BENCHMARK(BM_Course4HeadlessPedalHeld)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
