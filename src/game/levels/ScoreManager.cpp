// The coin total and its save.
#include "game/levels/ScoreManager.h"

#include "game/levels/SavedKeys.h"
#include "platform/Prefs.h"
#include "reflect/Registry.h"

namespace hr::game {

// Keeps the coin total in memory between one load in Start and whatever saves are asked for;
// updateTotalScore changes the member alone.
void ScoreManager::Awake() { instance = this; }

void ScoreManager::Start() { totalCoins = Prefs::GetInt(keys::totalCoins, 0); }

void ScoreManager::OnDestroy() {
    // Another instance may have taken the static in its own Awake by now, and its registration
    // must stay.
    if (instance.get() == this) instance = nullptr;
}

void ScoreManager::updateTotalScore(int score) { totalCoins += score; }

void ScoreManager::saveScore() { Prefs::SetInt(keys::totalCoins, totalCoins); }

void ScoreManager::Bind(TypeBuilder<ScoreManager>& b) {
    b.Static("instance", &ScoreManager::instance)
        .Field("totalCoins", &ScoreManager::totalCoins)
        .Method("updateTotalScore", &ScoreManager::updateTotalScore)
        .Method("saveScore", &ScoreManager::saveScore);
}

}  // namespace hr::game
