// The crossing trigger: payment, counting, the full-crossing reset, the flying-power reward and the
// fever-mode blast.
#include "game/traps/TrapCrossedScript.h"

#include "audio/AudioClip.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "game/EventFields.h"
#include "game/audio/SoundManager.h"
#include "game/character/CharStateScript.h"
#include "game/flow/PeerLink.h"
#include "game/flow/UiManager.h"
#include "game/race/OpponentTrapDetector.h"
#include "game/race/TweenController.h"
#include "game/traps/NearMissTrigger.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "platform/Haptics.h"
#include "reflect/Registry.h"
#include "render/Camera.h"
#include "tween/Tween.h"

namespace hr::game {

namespace {

constexpr float kCountResetDelay = 2;         // seconds after an entry until the exit count restarts
constexpr float kCoinVolume = 0.25f;
constexpr float kBlastRise = 3;               // debris starts this high above the racer
constexpr float kBlastImpulse = 500;          // along each axis
constexpr float kBlastLifetime = 4;           // seconds the debris lives

bool NearMissed(const CharStateScript* character) {
    const NearMissTrigger* sensor = character ? character->nearmissScript.get() : nullptr;
    return sensor && sensor->isNearMissed;
}

// A near miss shakes the camera rig (the main camera's parent) for a second.
void ShakeCameraRig() {
    Camera* camera = Camera::main();
    Transform* rig = camera ? camera->transform()->parent() : nullptr;
    if (!rig) return;
    TweenDef def;
    def.time = 1;
    def.easeType = EaseType::linear;
    Tween::ShakePosition(rig->gameObject(), Vector3(0.5f, 0.5f, 1), def);
}

void PlayCoinSound() {
    if (SoundManager* sound = SoundManager::instance.get()) SoundManager::PlaySfx(sound->Fx_CoinCollect, kCoinVolume);
}

}  // namespace

void TrapCrossedScript::OnTriggerEnter(Collider* other) {
    StartRoutine(CountTrapCrossedPlayers());
    GameObject* racer = other->gameObject();
    auto* detector = racer->GetComponent<OpponentTrapDetector>();
    if (!detector) return;
    auto* character = racer->GetComponent<CharStateScript>();
    if (!detector->isCrossed) {
        PayRacer(character);
        detector->isCrossed = true;
        ++count;
        PlayCoinSound();
        Haptics::Light();
    }
    CheckWholeGroup();
    FeverBlast(racer, character);
}

Routine TrapCrossedScript::CountTrapCrossedPlayers() {
    co_await wait_seconds(kCountResetDelay);
    NumberOfPlayersCrossed = 0;
}

void TrapCrossedScript::PayRacer(CharStateScript* character) {
    // The coins go into the game-flow controller's score; a near miss also counts toward the
    // fever bar and pops the near-miss text.
    UiManager* ui = UiManager::instance.get();
    const bool nearMissed = NearMissed(character);
    const int level = peer::Int("LevelManager", "CurrentLevel", ui ? ui->PlayingLevelNum() : 1);
    if (ui) ui->SetScore(Payment(nearMissed, level));
    if (!nearMissed) return;
    UiManager::hurdleCrossCount += 1;
    if (ui) ui->FevefillBar();
    Haptics::Light();
    if (ui) ui->popNearMiss();
    ShakeCameraRig();
}

void TrapCrossedScript::CheckWholeGroup() {
    TweenController* race = TweenController::instance.get();
    if (!race || count < static_cast<int>(race->oppCars.size())) return;
    count = 0;
    if (UiManager* ui = UiManager::instance.get()) ui->popPerfect(0);
    race->AllOppCrossed();
    Log("popPerfectpopPerfect ");
}

void TrapCrossedScript::FeverBlast(GameObject* racer, CharStateScript* character) {
    TweenController* race = TweenController::instance.get();
    if (!race || race->fevermodeFlag == 0 || name() == kBlastedName || !NearMissTrigger::isCollided) return;
    gameObject()->name = kBlastedName;
    if (GameObject* debrisTemplate = blastTemplate.get()) {
        GameObject* body = character && character->movingCharacter ? character->movingCharacter.get() : racer;
        Vector3 at = body->transform()->position() + Vector3(0, kBlastRise, 0);
        GameObject* debris = Instantiate(debrisTemplate, at, Identity());
        if (auto* rb = debris->GetComponent<Rigidbody>())
            rb->AddForce(Vector3(kBlastImpulse, kBlastImpulse, kBlastImpulse), ForceMode::Impulse);
        Destroy(debris, kBlastLifetime);
    }
    for (const Ref<GameObject>& deadly : deactiveDeadTriggers)
        if (GameObject* go = deadly.get()) go->SetActive(false);
}

void TrapCrossedScript::OnTriggerExit(Collider* other) {
    if (!other->CompareTag("opponent")) return;
    // Reaching the race controller's totalNumberOfPlayers (every racer out before a pending reset
    // fired) earns two flying powers, which the game-flow controller keeps.
    ++NumberOfPlayersCrossed;
    TweenController* race = TweenController::instance.get();
    if (race && NumberOfPlayersCrossed == race->totalNumberOfPlayers)
        if (UiManager* ui = UiManager::instance.get()) ui->increaseFlyingPowerCount(2);
}

void TrapCrossedScript::Bind(TypeBuilder<TrapCrossedScript>& b) {
    BindEvent(b, "trapCrossed", &TrapCrossedScript::trapCrossed);
    b.Field("count", &TrapCrossedScript::count)
        .Field("deactiveDeadTriggers", &TrapCrossedScript::deactiveDeadTriggers)
        .Field("blastTemplate", &TrapCrossedScript::blastTemplate)
        .Static("NumberOfPlayersCrossed", &TrapCrossedScript::NumberOfPlayersCrossed)
        .Method("RaiseTrapCrossed", &TrapCrossedScript::RaiseTrapCrossed);
}

}  // namespace hr::game
