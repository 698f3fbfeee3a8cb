// A coin on the course: the player's racer collects it once, it flies up and away spinning, and
// it is gone 2.49 s after the touch.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class CoinScript : public Behaviour {
public:
    static constexpr float kRise = 12;         ///< how far above its start the coin flies
    static constexpr float kShownFor = 0.49f;  ///< seconds the coin stays visible after the touch

    Ref<GameObject> coin;          ///< the visible coin, hidden 0.49 s after the touch
    bool isTriggered = false;      ///< touched: a coin counts once
    bool collected = false;        ///< flying away
    Vector3 finalPos{0, 0, 0};     ///< where it flies to: 12 units above its start
    float lerpCount = 0;

    /// Hides the coin and removes its object 2 s later (invoked by name after the touch).
    void HideCoin();

    void Start() override;
    void OnTriggerEnter(Collider* other) override;
    void LateUpdate() override;
    static void Bind(TypeBuilder<CoinScript>& b);
};

}  // namespace hr::game
