/*
 * Runs the shooting finish as a chain of timed calls. SetActiveGunMans starts the camera shake and
 * the shots and schedules BlastEffect, which swaps the target for an explosion and debris, stops
 * the ship with a rescue voice, and schedules StopAnim to put the guns away. The steps reach
 * camera, sound, ship and race through static instances and skip one that is absent. ThrowDebris
 * and LowerGuns are static, so KillEnemies can use them without an instance of this class.
 */
#include "game/setpieces/GunManManager.h"

#include "core/GameObject.h"
#include "core/Random.h"
#include "core/Transform.h"
#include "game/audio/SoundManager.h"
#include "game/character/CharStateScript.h"
#include "game/race/CamPathScript.h"
#include "game/race/TweenController.h"
#include "game/setpieces/Ship.h"
#include "physics/Rigidbody.h"
#include "reflect/Registry.h"

namespace hr::game {

void GunManManager::Bind(TypeBuilder<GunManManager>& b) {
    b.Static("instance", &GunManManager::instance)
        .Field("blastParticle", &GunManManager::blastParticle)
        .Field("hideObject", &GunManManager::hideObject)
        .Field("crashBoxesTemplate", &GunManManager::crashBoxesTemplate)
        .Field("delayShowUI", &GunManManager::delayShowUI)
        .Field("shouldShoot", &GunManManager::shouldShoot)
        .Field("boxObject", &GunManManager::boxObject)
        .Method("SetActiveGunMans", &GunManManager::SetActiveGunMans)
        .Method("BlastEffect", &GunManManager::BlastEffect)
        .Method("StopAnim", &GunManManager::StopAnim);
}

void GunManManager::Awake() {
    instance = this;
    if (GameObject* blast = blastParticle.get()) blast->SetActive(false);
}

void GunManManager::OnDestroy() {
    // Clears the static only while it still points here, so an old manager destroyed after a new
    // one has woken does not unregister the new one.
    if (instance.get() == this) instance = nullptr;
}

void GunManManager::SetActiveGunMans() {
    if (CamPathScript* camera = CamPathScript::instance.get()) camera->shakeDuration = 3.5f;
    if (SoundManager* sound = SoundManager::instance.get()) SoundManager::PlaySfx(sound->shoot, 0.8f);
    // Invoke finds its target by string, so renaming BlastEffect or StopAnim means changing these
    // strings too. Counted from this call, the blast comes at 2 s and the guns go at 2.5 s.
    Invoke("BlastEffect", 2);
}

void GunManManager::ThrowDebris(const GameObject* debrisTemplate, const Vector3& at, float scale, float push) {
    if (!debrisTemplate) return;
    GameObject* debris = Instantiate(debrisTemplate, at, Identity());
    // A scale of 1 keeps the template's own scale; another value replaces it on all three axes.
    if (scale != 1) debris->transform()->SetLocalScale(Vector3(scale, scale, scale));
    if (Rigidbody* body = debris->GetComponent<Rigidbody>()) body->AddForce(Vector3(push, push, push), ForceMode::Impulse);
    Destroy(debris, 4);
}

void GunManManager::BlastEffect() {
    if (GameObject* blast = blastParticle.get()) blast->SetActive(true);
    GameObject* target = hideObject.get();
    if (target) {
        target->SetActive(false);
        ThrowDebris(crashBoxesTemplate.get(), target->transform()->position(), 1, 500);
    }
    if (Ship* ship = Ship::instance.get()) {
        ship->StopMovement();
        PlayRescueMessage();
    }
    CharStateScript::fired = false;
    if (SoundManager* sound = SoundManager::instance.get()) SoundManager::PlaySfx(sound->blast, 0.5f);
    Invoke("StopAnim", 0.5f);
}

/// One of the rescue voices, never the last of the list (a single one is always the one). With no
/// voices there is nothing to play, and the blast goes on.
int GunManManager::PickRescue(int clips) { return clips > 0 ? Random::Range(0, clips - 1) : -1; }

void GunManManager::PlayRescueMessage() {
    SoundManager* sound = SoundManager::instance.get();
    if (!sound || SoundManager::IsSoundOff()) return;
    const int pick = PickRescue(static_cast<int>(sound->RescueFX.size()));
    // An empty RescueFX yields -1, which must not reach the index.
    if (pick >= 0) SoundManager::PlaySound(sound->RescueFX[pick], sound->rescueMessage.get(), 1);
}

// Gives Invoke an instance method to call by name; the work is in the static LowerGuns.
void GunManManager::StopAnim() { LowerGuns(); }

void GunManManager::LowerGuns() {
    const TweenController* race = TweenController::instance.get();
    if (!race) return;
    for (const TweenController::OppCar& racer : race->oppCars) {
        const CharStateScript* character = racer.charState.get();
        if (!character) continue;
        if (GameObject* bullets = character->bulletParticle.get()) bullets->SetActive(false);
        if (GameObject* gun = character->gun.get()) gun->SetActive(false);
    }
}

}  // namespace hr::game
