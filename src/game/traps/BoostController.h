// The boost gauge on the HUD. Pickups fill it a third at a time (fillBoost); once the gauge's bar
// shows it nearly full, the player's racer is boosted while the gauge drains, and the gauge hides
// when it is empty.
//
//   idle      fillBoost adds 1/3.01; bar fill > 0.97          -> boosting (boostPlayer(true))
//   boosting  fillValue sinks towards -0.05; below 0.05       -> idle (boostPlayer(false))
// The images show exactly while fillValue >= 0.05. The bar shows fillValue (clamped to 0..1) each
// frame before it is read, so three pickups fill it and start the boost, and a drained gauge never
// restarts it from a stale picture.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace hr {
class Image;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class BoostController : public Behaviour {
public:
    static constexpr float kFillStep = 1.0f / 3.01f;  ///< what one fillBoost adds
    static constexpr float kEmpty = 0.05f;            ///< below this the gauge is empty and hidden

    static inline Ref<BoostController> instance;
    Ref<Image> boostBG;
    Ref<Image> bar;        ///< filled image; its fill above 0.97 starts the boost
    Ref<Image> nitroImg;
    float fillValue = 0;
    bool boosting = false;

    /// Adds a third to the gauge, unless the boost is running.
    void fillBoost();

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
    static void Bind(TypeBuilder<BoostController>& b);

private:
    void ShowGauge(bool shown);
};

}  // namespace hr::game
