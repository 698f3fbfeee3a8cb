// A trap's stage and warning-light materials: start-up and the crossing and near-miss notices.
#include "game/traps/TrapStatus.h"

#include "core/Log.h"
#include "game/flow/UiManager.h"
#include "reflect/Registry.h"

namespace hr::game {

void TrapStatus::Start() {
    // perfect stays false until a trap script sets it (the pipe row does so after its one-second
    // wait), so a crossing before that pops no praise.
    perfect = false;
    nearMiss = false;
    trapCrossFlag = false;
}

void TrapStatus::trapCossed() {
    // From here on nearMissTriggered returns at once, so a near miss counts only if it is reported
    // before the crossing.
    trapCrossFlag = true;
    Log("Crossed");
    if (perfect) popPerfect();
}

void TrapStatus::popPerfect() {
    Log("Perfect!");
    // The log line above is written in either case; only the on-screen praise is held back.
    if (nearMiss) return;  // the near-miss text has the word
    if (UiManager* ui = UiManager::instance.get()) ui->popPerfect(0);
}

void TrapStatus::nearMissTriggered() {
    // One near miss is shown per trap: repeated reports find nearMiss already set and return until
    // something clears the flag.
    if (nearMiss || trapCrossFlag) return;
    nearMiss = true;
    popNearMiss();
}

void TrapStatus::popNearMiss() {
    if (UiManager* ui = UiManager::instance.get()) ui->popNearMiss();
}

void TrapStatus::Bind(TypeBuilder<TrapStatus>& b) {
    b.Field("perfect", &TrapStatus::perfect)
        .Field("nearMiss", &TrapStatus::nearMiss)
        .Field("currentTrapStage", &TrapStatus::currentTrapStage)
        .Field("greenMat", &TrapStatus::greenMat)
        .Field("yellowMat", &TrapStatus::yellowMat)
        .Field("redMat", &TrapStatus::redMat)
        .Field("trapCrossFlag", &TrapStatus::trapCrossFlag)
        .Method("trapCossed", &TrapStatus::trapCossed)
        .Method("popPerfect", &TrapStatus::popPerfect)
        .Method("nearMissTriggered", &TrapStatus::nearMissTriggered)
        .Method("popNearMiss", &TrapStatus::popNearMiss);
}

}  // namespace hr::game
