// The campaign's cost: the bot playing the game from the loader through all 48 levels, as
// `holdrun campaign --policy bot` does, on one core. Counters: the game seconds it played, the
// wall seconds it took, and their ratio (simulated seconds per wall second); also the levels won
// and the crashes, so a faster run that plays worse shows.
#include <benchmark/benchmark.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Runtime.h"
#include "game/GameSetup.h"
#include "game/tools/Campaign.h"

namespace {

using namespace hr;

void Campaign(benchmark::State& state, int first, int last) {
    game::InitGame();
    double gameSeconds = 0, wallSeconds = 0, won = 0, crashes = 0, levels = 0;
    for (auto _ : state) {
        game::CampaignOptions o;
        o.first = first;
        o.last = last;
        o.policy = game::Policy::bot;
        std::ostringstream out, err;
        const int code = game::RunCampaign(o, out, err);
        if (code == 2) {
            state.SkipWithError(err.str().c_str());
            break;
        }
        const nlohmann::json summary = nlohmann::json::parse(out.str(), nullptr, false);
        if (summary.is_discarded()) {
            state.SkipWithError("the campaign wrote no summary");
            break;
        }
        gameSeconds += summary.value("gameSeconds", 0.0);
        wallSeconds += summary.value("wallSeconds", 0.0);
        won += summary.value("won", 0);
        crashes += summary.value("crashes", 0);
        levels += double(summary.value("levels", nlohmann::json::array()).size());
    }
    const double runs = static_cast<double>(state.iterations());
    if (runs > 0 && wallSeconds > 0) {
        state.counters["game_s"] = gameSeconds / runs;
        state.counters["wall_s"] = wallSeconds / runs;
        state.counters["sim_s_per_wall_s"] = gameSeconds / wallSeconds;
        state.counters["won"] = won / runs;
        state.counters["levels"] = levels / runs;
        state.counters["crashes"] = crashes / runs;
    }
    LogToStderr(true);
    Runtime::Get().Reset();
}

void BM_CampaignBotAll48(benchmark::State& state) { Campaign(state, 1, 48); }
BENCHMARK(BM_CampaignBotAll48)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The first two levels alone: a quick figure to compare changes by.
void BM_CampaignBotLevels1To2(benchmark::State& state) { Campaign(state, 1, 2); }
BENCHMARK(BM_CampaignBotLevels1To2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
