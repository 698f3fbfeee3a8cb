// A racer's near-miss sensor: near misses, the fever-mode smash and the re-arming after a crossing.
#include "game/traps/NearMissTrigger.h"

#include "core/GameObject.h"
#include "game/race/TweenController.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"

namespace hr::game {

void NearMissTrigger::ResetReachedFlag() {
    isNearMissed = false;
    isCollided = false;
}

void NearMissTrigger::Start() {
    Ref<NearMissTrigger> self(this);
    crossedToken_ = TweenController::OnAllOppCrossed.Subscribe([self] {
        if (NearMissTrigger* sensor = self.get()) sensor->ResetReachedFlag();
    });
    isCollided = false;
}

void NearMissTrigger::OnDestroy() {
    if (crossedToken_) TweenController::OnAllOppCrossed.Unsubscribe(crossedToken_);
    crossedToken_ = 0;
}

void NearMissTrigger::OnTriggerEnter(Collider* other) {
    if (!other->CompareTag("dead")) return;
    TweenController* race = TweenController::instance.get();
    if (race && race->fevermodeFlag != 0) {
        // The blast-power run smashes through: the part vanishes instead of counting as a near miss.
        GameObject* deadly = other->gameObject();
        deadly->name = "DeadDeactivate";
        isCollided = true;
        deadly->SetActive(false);
        return;
    }
    isNearMissed = true;
}

void NearMissTrigger::Bind(TypeBuilder<NearMissTrigger>& b) {
    b.Field("isNearMissed", &NearMissTrigger::isNearMissed)
        .Static("isCollided", &NearMissTrigger::isCollided)
        .Method("ResetReachedFlag", &NearMissTrigger::ResetReachedFlag);
}

}  // namespace hr::game
