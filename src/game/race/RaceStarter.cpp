/*
 * Runs the start sequence as two routines: one waits and presses start, the other counts down to
 * the race. The timer and an outside caller both go through startButtonPressed, where the pressed
 * flag lets the sequence run once. The controller and camera are looked up when needed and skipped
 * if absent.
 */
#include "game/race/RaceStarter.h"

#include "game/race/CamPathScript.h"
#include "game/race/TweenController.h"
#include "reflect/Registry.h"

namespace hr::game {

void RaceStarter::Bind(TypeBuilder<RaceStarter>& b) {
    b.Field("startDelay", &RaceStarter::startDelay)
        .Field("countDown", &RaceStarter::countDown)
        .Field("startRace", &RaceStarter::startRace)
        .Field("pressed", &RaceStarter::pressed)
        .Static("instance", &RaceStarter::instance)
        .Method("startButtonPressed", &RaceStarter::startButtonPressed);
}

void RaceStarter::Awake() { instance = this; }

void RaceStarter::OnDestroy() {
    // Clears the reference only if it is still this one, so a starter that woke later stays
    // registered.
    if (instance.get() == this) instance = nullptr;
}

void RaceStarter::Start() {
    if (startDelay >= 0) StartRoutine(PressAfterDelay());
}

Routine RaceStarter::PressAfterDelay() {
    co_await wait_seconds(startDelay);
    startButtonPressed();
}

void RaceStarter::startButtonPressed() {
    if (pressed) return;
    pressed = true;
    if (TweenController* race = TweenController::instance.get()) race->startEffect();
    StartRoutine(CountDown());
}

Routine RaceStarter::CountDown() {
    co_await next_frame();
    startRace = true;
    co_await wait_seconds(countDown);
    if (CamPathScript* camera = CamPathScript::instance.get()) camera->resetToNormalCam();
    if (TweenController* race = TweenController::instance.get()) race->beginRace();
}

}  // namespace hr::game
