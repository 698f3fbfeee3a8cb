#include "game/race/RankingManager.h"

#include "game/race/RankPalleteScript.h"
#include "reflect/Registry.h"

namespace hr::game {

void RankingManager::RaceCarRank::Bind(TypeBuilder<RaceCarRank>& b) {
    b.Field("raceCar", &RaceCarRank::raceCar).Field("rankPosted", &RaceCarRank::rankPosted);
}

void RankingManager::Bind(TypeBuilder<RankingManager>& b) {
    b.Static("instance", &RankingManager::instance)
        .Field("raceCars", &RankingManager::raceCars)
        .Field("finishLineReached", &RankingManager::finishLineReached)
        .Field("postedPlayerTime", &RankingManager::postedPlayerTime)
        .Method("PostResults", &RankingManager::PostResults);
}

void RankingManager::Awake() { instance = this; }

void RankingManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void RankingManager::Start() { StartRoutine(ListRacers()); }

Routine RankingManager::ListRacers() {
    const TweenController* race = TweenController::instance.get();
    raceCars.clear();
    raceCars.reserve((race ? race->oppCars.size() : 0) + 2);
    co_await wait_seconds(0.5f);
    race = TweenController::instance.get();
    if (race)
        for (size_t i = 0; i < race->oppCars.size(); ++i)
            raceCars.emplace_back(RacerRef::OppOf(race, static_cast<int>(i)));
    postedPlayerTime = finishLineReached = false;
}

/// The panel is filled once the finish has begun and the level-complete screen has brought the
/// panel up (it wakes with the screen).
void RankingManager::Update() {
    const TweenController* race = TweenController::instance.get();
    if (!finishLineReached && race && race->isLevelComplete) PostResults();
}

void RankingManager::PostResults() {
    RankPalleteScript* panel = RankPalleteScript::instance.get();
    if (finishLineReached || !panel) return;
    finishLineReached = true;
    if (!postedPlayerTime) {
        panel->postRank(true, true);
        postedPlayerTime = true;
    }
    // The player is one of the group: the other lines are the rest of it.
    for (size_t i = 1; i < raceCars.size(); ++i) {
        panel->postRank(false, true);
        raceCars[i].rankPosted = true;
    }
    if (!raceCars.empty()) raceCars[0].rankPosted = true;
}

}  // namespace hr::game
