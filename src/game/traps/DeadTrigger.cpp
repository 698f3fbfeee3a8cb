#include "game/traps/DeadTrigger.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Random.h"
#include "game/audio/SoundManager.h"
#include "game/character/CharStateScript.h"
#include "game/flow/UiManager.h"
#include "game/race/TweenController.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"

namespace hr::game {

void DeadTrigger::Bind(TypeBuilder<DeadTrigger>& b) { b.Field("charStateScript", &DeadTrigger::charStateScript); }

void DeadTrigger::Start() { charStateScript = transform()->root()->gameObject()->GetComponent<CharStateScript>(); }

/// The flying power keeps deadly parts from harming the racers. A racer that is flying carries
/// its own flyingPower for the length of the flight; the game-flow controller's flyingPower (the
/// power as a whole) protects the group.
bool DeadTrigger::FlightProtects() const {
    const CharStateScript* runner = charStateScript.get();
    return runner && runner->flyingPower;
}

void DeadTrigger::OnTriggerEnter(Collider* other) {
    if (!other) return;
    GameObject* deadly = other->gameObject();
    if (deadly->tag != "dead" || FlightProtects()) return;
    TweenController* race = TweenController::instance.get();
    if (race && race->fevermodeFlag != 0) {
        deadly->name = "DeadDeactivate";  // the racer smashes through
        deadly->SetActive(false);
        return;
    }
    CharStateScript* runner = charStateScript.get();
    if ((runner && runner->crashed) || TweenController::isCrashed) return;

    TweenController::isCrashed = true;
    if (runner) runner->boxCrash();
    SoundManager* sound = SoundManager::instance.get();
    if (sound) {
        for (const AudioClipPtr& clip : sound->CommanderFX) SoundManager::StopSfx(clip);
        if (!sound->dieFX.empty())
            SoundManager::PlaySfx(sound->dieFX[Random::Range(0, static_cast<int>(sound->dieFX.size()))]);
    } else {
        Log("No SoundManager found");
    }
    if (UiManager* ui = UiManager::instance.get()) ui->showGameOverUI(true);  // the crash screen
}

}  // namespace hr::game
