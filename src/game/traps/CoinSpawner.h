// A coin trail: while the player's racer runs, a coin is dropped where `playerCar` is on every
// 7th frame, starting with the first.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class CoinSpawner : public Behaviour {
public:
    static constexpr int kEvery = 7;  ///< frames between coins

    Ref<GameObject> coinTemplate;  ///< the coin to drop
    Ref<Transform> coinParent;     ///< where the dropped coins hang in the hierarchy
    Ref<Transform> playerCar;      ///< the object the coins are dropped at
    int i = 0;                     ///< frames counted while the racer runs

    void LateUpdate() override;
    static void Bind(TypeBuilder<CoinSpawner>& b);
};

}  // namespace hr::game
