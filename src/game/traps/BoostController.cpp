/*
 * Runs a boost gauge as a two-state machine. Pickups raise fillValue through fillBoost, and
 * LateUpdate copies it to the bar, starts or ends the boost on the race controller and shows or
 * hides the images. The boosting flag keeps pickups from refilling a gauge that is draining.
 */
#include "game/traps/BoostController.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "game/race/TweenController.h"
#include "reflect/Registry.h"
#include "ui/Image.h"

namespace hr::game {

void BoostController::Bind(TypeBuilder<BoostController>& b) {
    b.Static("instance", &BoostController::instance)
        .Field("boostBG", &BoostController::boostBG)
        .Field("bar", &BoostController::bar)
        .Field("nitroImg", &BoostController::nitroImg)
        .Field("fillValue", &BoostController::fillValue)
        .Field("boosting", &BoostController::boosting)
        .Method("fillBoost", &BoostController::fillBoost);
}

void BoostController::Awake() { instance = this; }

void BoostController::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void BoostController::fillBoost() {
    if (!boosting) fillValue += kFillStep;
}

void BoostController::LateUpdate() {
    TweenController* race = TweenController::instance.get();
    Image* gauge = bar.get();
    if (gauge) gauge->SetFillAmount(Clamp01(fillValue));
    // Two pickups give about 0.66 and three about 0.997, so the third one starts the boost.
    // Without a bar image no boost starts.
    if (gauge && gauge->fillAmount > 0.97f && !boosting) {
        boosting = true;
        if (race) race->boostPlayer(true);
    }
    if (boosting) {
        // Sinks towards -0.05 and not 0.05, since an easing value only creeps up on its target and
        // would not drop below kEmpty.
        fillValue = LerpUnclamped(fillValue, -kEmpty, Time::deltaTime * 0.75f);
        if (fillValue < kEmpty) {
            boosting = false;
            if (race) race->boostPlayer(false);
        }
    }
    ShowGauge(fillValue >= kEmpty);
}

void BoostController::ShowGauge(bool shown) {
    for (Image* image : {bar.get(), boostBG.get(), nitroImg.get()})
        if (image && image->gameObject()->activeSelf() != shown) image->gameObject()->SetActive(shown);
}

}  // namespace hr::game
