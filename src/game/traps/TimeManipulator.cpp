/*
 * Speeds up game time between drift zones, driven by how far the player's car still is from the
 * next entry. The start routine waits, takes the first distance and subscribes to the drift-zone
 * exit event. Each exit moves on to the next entry, measures the full distance and starts a warp.
 * Update then turns the remaining share into a time scale until the car is near the entry.
 */
#include "game/traps/TimeManipulator.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "game/race/CarPositionStatus.h"
#include "game/race/TweenController.h"
#include "reflect/Registry.h"

namespace hr::game {

void TimeManipulator::Bind(TypeBuilder<TimeManipulator>& b) {
    b.Field("driftEntries", &TimeManipulator::driftEntries)
        .Field("entryIndex", &TimeManipulator::entryIndex)
        .Field("timeScale", &TimeManipulator::timeScale)
        .Field("curDistance", &TimeManipulator::curDistance)
        .Field("disToNextEntry", &TimeManipulator::disToNextEntry)
        .Field("percentDisLeft", &TimeManipulator::percentDisLeft)
        .Field("changeTimeScale", &TimeManipulator::changeTimeScale)
        .Method("driftZoneExit", &TimeManipulator::driftZoneExit);
}

// The curve peaks at halfway: a share of 0.8 gives 1.2 and 0.3 gives 1.3.
float TimeManipulator::WarpScale(float a, float current) {
    if (a > 0.5f) return 1 + (1 - a) * 2 * 0.5f;
    if (a < 0.5f) return 1 + a * 2 * 0.5f;
    return current;
}

void TimeManipulator::Start() { StartRoutine(StartAfterSettling()); }

/// The race controller places its racers at start; a second later the player's racer is where
/// the distances are measured from.
Routine TimeManipulator::StartAfterSettling() {
    co_await wait_seconds(1);
    entryIndex = 0;
    timeScale = 1;
    curDistance = percentDisLeft = 0;
    changeTimeScale = false;
    disToNextEntry = PlayerDistanceTo(0);
    TweenController* race = TweenController::instance.get();
    if (CarPositionStatus* status = race ? race->playerCar.carPos.get() : nullptr) {
        subscribed_ = status;
        // The handler holds a Ref and tests it, so a call that finds no component does nothing.
        token_ = status->OnExitingDriftZone.Subscribe([self = Ref<TimeManipulator>(this)] {
            if (TimeManipulator* warp = self.get()) warp->driftZoneExit();
        });
    }
    // Set last, because Update must not run on an entry index and distance that are not yet
    // initialised.
    ready_ = true;
}

void TimeManipulator::OnDestroy() {
    if (CarPositionStatus* status = subscribed_.get()) status->OnExitingDriftZone.Unsubscribe(token_);
    subscribed_ = nullptr;
}

// A missing race, car or entry, or an index out of range, gives 0. Update reads that as having
// arrived and ends a running warp.
float TimeManipulator::PlayerDistanceTo(int entry) const {
    const TweenController* race = TweenController::instance.get();
    const GameObject* player = race ? race->playerCar.car.get() : nullptr;
    const Transform* target = entry >= 0 && entry < static_cast<int>(driftEntries.size()) ? driftEntries[entry].get() : nullptr;
    if (!player || !target) return 0;
    return Distance(player->transform()->position(), target->position());
}

void TimeManipulator::EndWarp() {
    changeTimeScale = false;
    timeScale = 1;
    Time::timeScale = 1;
}

void TimeManipulator::Update() {
    const TweenController* race = TweenController::instance.get();
    if (!ready_ || !race || !race->race || race->driftHelpEnabled) return;
    if (entryIndex >= static_cast<int>(driftEntries.size())) {
        if (changeTimeScale) EndWarp();
        SetEnabled(false);
        return;
    }
    curDistance = PlayerDistanceTo(entryIndex);
    // The test avoids a division by zero when no starting distance could be measured.
    const float a = disToNextEntry > 0 ? curDistance / disToNextEntry : 0;
    percentDisLeft = a;
    if (curDistance < kNearEntry) {
        if (changeTimeScale) EndWarp();
        timeScale = 1;
        return;
    }
    if (!changeTimeScale) return;
    timeScale = WarpScale(a, timeScale);
    Time::timeScale = timeScale;
}

void TimeManipulator::driftZoneExit() {
    ++entryIndex;
    // Past the last entry no new warp starts; the next active Update ends a running one and
    // disables the component.
    if (entryIndex >= static_cast<int>(driftEntries.size())) return;
    disToNextEntry = PlayerDistanceTo(entryIndex);
    changeTimeScale = true;
}

}  // namespace hr::game
