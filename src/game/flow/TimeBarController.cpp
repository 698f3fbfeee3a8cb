#include "game/flow/TimeBarController.h"

#include "core/GameObject.h"
#include "game/flow/UiManager.h"
#include "reflect/Registry.h"
#include "tween/Tween.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace hr::game {

void TimeBarController::Bind(TypeBuilder<TimeBarController>& b) {
    using T = TimeBarController;
    b.Static("instance", &T::instance)
        .Field("timeBarBG", &T::timeBarBG)
        .Field("timeBar", &T::timeBar)
        .Field("timerText", &T::timerText)
        .Field("fillValue", &T::fillValue);
}

void TimeBarController::Awake() {
    // Part of a second set of shared screens, which removes itself: the first one stays in charge.
    if (UiManager* ui = gameObject()->GetComponentInParent<UiManager>(); ui && UiManager::instance.get() != ui) return;
    instance = this;
}

void TimeBarController::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void TimeBarController::Start() {
    fillValue = 1;
    if (Image* bar = timeBar.get()) bar->SetFillAmount(1);
}

/// During a race the holder drops in from 100 above and is put exactly in place a second later.
void TimeBarController::OnEnable() {
    UiManager* ui = UiManager::instance.get();
    Transform* holder = transform()->parent();
    if (!ui || !holder) return;
    const Vector3 place = holder->position();
    if (!ui->startRace) return;
    TweenDef def;
    def.time = 1;
    def.easeType = EaseType::easeOutElastic;
    Tween::MoveFrom(holder->gameObject(), place + Vector3(0, 100, 0), def);
    StartRoutine(SettleHolder(place));
}

Routine TimeBarController::SettleHolder(Vector3 place) {
    co_await wait_seconds(1);
    if (Transform* holder = transform()->parent()) holder->SetPosition(place);
}

}  // namespace hr::game
