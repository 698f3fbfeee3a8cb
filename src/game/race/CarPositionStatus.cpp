/*
 * Turns a racer's trigger contacts into race state: jump markers flip jumpNow, and the first
 * finish point touched leads into ReachFinish. There the shared countFinishReached serves first as
 * the index of the racer's resting place and then, once raised, as the number of racers in. A ship
 * finish takes the racer aboard and switches it off after a delay. Otherwise the racer that brings
 * the count up to the size of oppCars starts the delayed end of the race.
 */
#include "game/race/CarPositionStatus.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "game/EventFields.h"
#include "game/character/CharStateScript.h"
#include "game/flow/UiManager.h"
#include "game/race/FinishPointScript.h"
#include "game/setpieces/GunManManager.h"
#include "game/setpieces/Ship.h"
#include "physics/Collider.h"
#include "platform/Haptics.h"
#include "reflect/Registry.h"
#include "ui/Image.h"

namespace hr::game {

void CarPositionStatus::Bind(TypeBuilder<CarPositionStatus>& b) {
    b.Field("lookAtPoint", &CarPositionStatus::lookAtPoint)
        .Field("jumpNow", &CarPositionStatus::jumpNow)
        .Field("isRunning", &CarPositionStatus::isRunning)
        .Field("allowMove", &CarPositionStatus::allowMove)
        .Field("endPoint", &CarPositionStatus::endPoint)
        .Field("tweenCar", &CarPositionStatus::tweenCar);
    BindEvent(b, "OnCarLanding", &CarPositionStatus::OnCarLanding);
    BindEvent(b, "OnEnteringDriftZone", &CarPositionStatus::OnEnteringDriftZone);
    BindEvent(b, "OnExitingDriftZone", &CarPositionStatus::OnExitingDriftZone);
    b.Field("trackFinished", &CarPositionStatus::trackFinished)
        .Field("isInDriftZone", &CarPositionStatus::isInDriftZone)
        .Field("allowPrints", &CarPositionStatus::allowPrints)
        .Static("countFinishReached", &CarPositionStatus::countFinishReached)
        .Method("carLanded", &CarPositionStatus::carLanded)
        .Method("SetDeactiveSelf", &CarPositionStatus::SetDeactiveSelf);
}

CarPositionStatus::CarPositionStatus() {
    OnCarLanding.Subscribe([] {});
    OnEnteringDriftZone.Subscribe([](GameObject*) {});
    OnExitingDriftZone.Subscribe([] {});
}

// The statuses must wake before the first racer finishes: a later Awake would zero the shared
// count and hand out place 1 a second time.
void CarPositionStatus::Awake() {
    // Every racer's status resets the shared count as it wakes, so it starts from 0 for the level.
    countFinishReached = 0;
    jumpNow = isRunning = allowMove = trackFinished = isInDriftZone = false;
    lookAtPoint = vec3::zero;
}

void CarPositionStatus::carLanded(float /*airTime*/) {
    if (allowPrints) Log(gameObject()->name + " Landed!");
    OnCarLanding();
}

void CarPositionStatus::SetDeactiveSelf() { gameObject()->SetActive(false); }

void CarPositionStatus::OnTriggerEnter(Collider* other) {
    GameObject* zone = other->gameObject();
    if (zone->CompareTag("FinishPoint")) {
        // Without this test, touching a finish trigger again would take a second place and raise
        // the shared count twice for one racer.
        if (!trackFinished) ReachFinish(zone->GetComponent<FinishPointScript>());
    } else if (zone->CompareTag("JumpStart")) {
        jumpNow = true;
    } else if (zone->CompareTag("JumpEnd")) {
        jumpNow = false;
        // The tag tested here is the racer's own, not the marker's, so other racers landing cause
        // no vibration.
        if (CompareTag("Player")) Haptics::Light();
    }
}

void CarPositionStatus::ReachFinish(const FinishPointScript* finish) {
    TweenController* race = TweenController::instance.get();
    if (race) race->IncrementOpp();
    trackFinished = true;  // from the next physics step the racer settles on endPoint
    size_t places = finish ? finish->endPoints.size() : 0;
    // The count is read before it is raised: with three endPoints and a count of 1, the racer
    // becomes "Rank 2" and takes endPoints[1]. A fourth finisher, or one at a trigger without a
    // FinishPointScript, keeps its name and endPoint but is still counted.
    if (countFinishReached < static_cast<int>(places)) {
        gameObject()->name = "Rank " + std::to_string(countFinishReached + 1);
        if (Transform* place = finish->endPoints[countFinishReached].get()) endPoint = place->position();
    }
    ++countFinishReached;
    if (finish && finish->ship) {
        if (race) {
            race->isShip = true;
            race->hideShipObj = finish->hideObj;
        }
        if (Ship* ship = Ship::instance.get()) {
            ship->CountTrigger();
            transform()->SetParent(ship->transform(), true);  // the racer rides away aboard
        }
        Invoke("SetDeactiveSelf", finish->finishDur);
        // Leaving here keeps a ship finish out of the whole-group ending below.
        return;
    }
    // The count grows by one per finisher, so equality picks out a single racer; with four entries
    // in oppCars it is the one that raises the count to 4.
    if (race && countFinishReached == static_cast<int>(race->oppCars.size())) {
        // The whole group is in: the set's bar is full and the finish music takes over while the
        // racers settle.
        if (UiManager* ui = UiManager::instance.get()) {
            if (Image* bar = ui->fillBar.get()) bar->SetFillAmount(1);
            ui->finishPointReached();
        }
        const GunManManager* gunmen = GunManManager::instance.get();
        StartRoutine(FinishAfter(gunmen ? gunmen->delayShowUI : kDefaultDelayShowUI));
        CharStateScript::fired = true;
    }
}

Routine CarPositionStatus::FinishAfter(float seconds) {
    co_await wait_seconds(seconds);
    // The controller is looked up after the wait, since it may have gone in the meantime.
    if (TweenController* race = TweenController::instance.get()) race->finishRace();
}

}  // namespace hr::game
