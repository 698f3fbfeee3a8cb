/*
 * Strikes an enemy that enters the trigger, with two timelines started together in OnTriggerEnter:
 * an Invoke for the explosion, and the Attack routine for sounds, beam and drone. They share state
 * through the fields: hideObject carries the enemy to BlastEffect, and the drone is steered by
 * writing RandomFlyer's homeTarget and returnToBase. Without a drone or beam the enemy still blows
 * up.
 */
#include "game/setpieces/KillEnemies.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "game/audio/SoundManager.h"
#include "game/flow/UiManager.h"
#include "game/setpieces/GunManManager.h"
#include "game/setpieces/LightningBeam.h"
#include "game/setpieces/RandomFlyer.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"

namespace hr::game {

void KillEnemies::Bind(TypeBuilder<KillEnemies>& b) {
    b.Static("instance", &KillEnemies::instance)
        .Field("drone", &KillEnemies::drone)
        .Field("blastParticle", &KillEnemies::blastParticle)
        .Field("hideObject", &KillEnemies::hideObject)
        .Field("crashBoxesTemplate", &KillEnemies::crashBoxesTemplate)
        .Field("beam", &KillEnemies::beam)
        .Method("BlastEffect", &KillEnemies::BlastEffect)
        .Method("StopAnim", &KillEnemies::StopAnim)
        .Method("StopMovement", &KillEnemies::StopMovement);
}

void KillEnemies::Awake() {
    instance = this;
    if (GameObject* blast = blastParticle.get()) blast->SetActive(false);
}

void KillEnemies::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

bool KillEnemies::RaceStarted() {
    const UiManager* ui = UiManager::instance.get();
    // With no UiManager the race counts as not started, so the zone stays idle.
    return ui && ui->startRace;
}

void KillEnemies::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Enemy") || !RaceStarted()) return;
    GameObject* enemy = other->gameObject();
    RandomFlyer* flyer = drone.get();
    if (flyer) {
        // The flyer heads for homeTarget only while returnToBase is set, so both are needed to
        // send it at the enemy.
        flyer->homeTarget = enemy->transform();
        flyer->returnToBase = true;
    }
    hideObject = enemy;
    if (LightningBeam* b = beam.get(); b && flyer) b->Show(flyer->gameObject(), enemy);
    // This delay matches the first wait in Attack, so the blast, the end of the beam and the death
    // sound fall together; change them as a pair.
    Invoke("BlastEffect", 1);
    StartRoutine(Attack());
}

Routine KillEnemies::Attack() {
    SoundManager* sound = SoundManager::instance.get();
    if (sound) SoundManager::PlaySfxSecondary(sound->laser, 0.3f);
    co_await wait_seconds(1);
    // Fetched again because the sound manager may have gone or been replaced during the wait.
    sound = SoundManager::instance.get();
    if (sound) {
        SoundManager::StopSecondarySfx(sound->laser);
        SoundManager::PlaySfxSecondary(sound->enemyDie, 0.3f);
    }
    if (LightningBeam* b = beam.get()) b->Hide();
    StopMovement();
    co_await wait_seconds(1);
    if (RandomFlyer* flyer = drone.get()) flyer->returnToBase = true;
    co_await wait_seconds(1);
    if (RandomFlyer* flyer = drone.get()) flyer->returnToBase = false;
}

void KillEnemies::StopMovement() {
    RandomFlyer* flyer = drone.get();
    if (!flyer) return;
    flyer->turnSpeed = 73;
    flyer->returnToBase = false;
    // Undoes the target set in OnTriggerEnter, using the home that RandomFlyer::Start saved.
    flyer->homeTarget = flyer->originalHomeTarget;
}

/// The explosion goes off where the struck enemy stood, so one zone serves a row of enemies.
void KillEnemies::BlastEffect() {
    GameObject* enemy = hideObject.get();
    if (GameObject* blast = blastParticle.get()) {
        if (enemy) blast->transform()->SetPosition(enemy->transform()->position());
        // Switching off first gives a blast still active from an earlier enemy a fresh activation
        // at the new place.
        blast->SetActive(false);
        blast->SetActive(true);
    }
    if (enemy) {
        enemy->SetActive(false);
        GunManManager::ThrowDebris(crashBoxesTemplate.get(), enemy->transform()->position(), 1.5f, 1500);
    }
}

void KillEnemies::StopAnim() { GunManManager::LowerGuns(); }

}  // namespace hr::game
