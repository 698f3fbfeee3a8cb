/*
 * Drops copies of a template coin behind a running racer, counting frames in LateUpdate. The count
 * stands still while no race runs or carStartLerp is at most 0.25.
 */
#include "game/traps/CoinSpawner.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "game/race/TweenController.h"
#include "reflect/Registry.h"

namespace hr::game {

void CoinSpawner::Bind(TypeBuilder<CoinSpawner>& b) {
    b.Field("coinTemplate", &CoinSpawner::coinTemplate)
        .Field("coinParent", &CoinSpawner::coinParent)
        .Field("playerCar", &CoinSpawner::playerCar)
        .Field("i", &CoinSpawner::i);
}

void CoinSpawner::LateUpdate() {
    const TweenController* race = TweenController::instance.get();
    if (!race || !race->race || race->playerCar.carStartLerp <= 0.25f) return;
    Transform* at = playerCar.get();
    // True at counts 0, 7, 14 and so on. If playerCar or the template is missing, that drop is
    // skipped but the count goes on.
    if (i % kEvery == 0 && at && coinTemplate) {
        const Quaternion turned = coinTemplate->transform()->rotation();
        GameObject* dropped = Instantiate(coinTemplate.get(), at->position(), turned);
        if (Transform* parent = coinParent.get()) dropped->transform()->SetParent(parent, true);
    }
    ++i;
}

}  // namespace hr::game
