/*
 * Handles one coin from touch to removal. Start fixes the point it will fly to, the first touch by
 * the player scores and sets collected, and from then on LateUpdate moves and spins the coin until
 * HideCoin and the delayed Destroy end it.
 */
#include "game/traps/CoinScript.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "game/audio/SoundManager.h"
#include "game/levels/ScoreManager.h"
#include "physics/Collider.h"
#include "platform/Haptics.h"
#include "reflect/Registry.h"

namespace hr::game {

void CoinScript::Bind(TypeBuilder<CoinScript>& b) {
    b.Field("coin", &CoinScript::coin)
        .Field("isTriggered", &CoinScript::isTriggered)
        .Field("collected", &CoinScript::collected)
        .Field("finalPos", &CoinScript::finalPos)
        .Field("lerpCount", &CoinScript::lerpCount)
        .Method("HideCoin", &CoinScript::HideCoin);
}

void CoinScript::Start() {
    isTriggered = collected = false;
    finalPos = transform()->position() + Vector3(0, kRise, 0);
    lerpCount = 1;
}

void CoinScript::OnTriggerEnter(Collider* other) {
    if (isTriggered || !other || !other->CompareTag("Player")) return;
    isTriggered = true;
    if (SoundManager* sound = SoundManager::instance.get()) SoundManager::PlaySfx(sound->Fx_CoinCollect, 0.25f);
    if (ScoreManager* score = ScoreManager::instance.get()) score->updateTotalScore(1);
    collected = true;
    Haptics::Light();
    // The name must match the one registered in Bind.
    Invoke("HideCoin", kShownFor);
}

void CoinScript::HideCoin() {
    if (GameObject* visible = coin.get()) visible->SetActive(false);
    Destroy(gameObject(), 2);
}

void CoinScript::LateUpdate() {
    if (!collected) return;
    Transform* t = transform();
    // Covers a share of the remaining way each frame, so the coin starts fast and slows down: at
    // 0.02 s a frame it rises 1.2 of the 12 units first, then 1.08.
    t->SetPosition(Lerp(t->position(), finalPos, 5 * Time::deltaTime));
    // The turn is the current yaw minus 10, so its size changes from frame to frame: an upright
    // coin at yaw 0 goes to 350, then 330, then 290.
    t->Rotate(Vector3(0, t->eulerAngles().y - 10, 0), Space::Self);
}

}  // namespace hr::game
