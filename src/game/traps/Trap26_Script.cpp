// The pulsing part: its own start routine and its rest-and-pulse cycle.
#include "game/traps/Trap26_Script.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "game/traps/TrapTweenScript.h"
#include "reflect/Registry.h"

namespace hr::game {

void Trap26_Script::Start() { StartRoutine(StartPulse()); }

float Trap26_Script::PartScale() const { return movingPart->transform()->localScale().x; }

void Trap26_Script::SetPartTag(const char* tag) {
    if (killOnlyOnRed) movingPart->gameObject()->tag = tag;
}

// Replaces GateTrap's start routine: both end points are measured from the part's scale, and the
// cycle begins shut, not open. The part is tested again after the waits because it may have gone
// meanwhile.
Routine Trap26_Script::StartPulse() {
    if (!movingPart) co_return;
    openPoint = PartScale();
    co_await wait_seconds(0.001f);
    // By now the part's scale tween has been launched and jumped to its starting scale.
    co_await wait_seconds(movingPart ? movingPart->startDelay : 0);
    if (!movingPart) co_return;
    shutPoint = PartScale();
    trapShut = true;
    trapOpen = false;
    co_await wait_seconds(1);
    Arm();
    trapStarted = true;
    delayTimer = 0;
    if (movingPart) tweenOnTrap = Tween::Find(movingPart->gameObject());
}

void Trap26_Script::LateUpdate() {
    using Stage = TrapStatus::trapStage;
    if (!trapStarted || !movingPart) return;
    // With a resting scale of 1 and a starting scale of 3, an x scale of 2.92 gives 0.96, enough
    // to open.
    float r = TravelFraction(PartScale(), openPoint, shutPoint);
    if (trapOpen && r < 0.05f) {
        trapShut = true;
        trapOpen = false;
    }
    if (r > 0.95f && trapShut) {
        trapShut = false;
        trapOpen = true;
    } else if (trapShut) {
        // While the tween runs the part is moving, so the pause is not counted and tag and lights
        // stay as they are.
        if (Tween::IsRunning(tweenOnTrap)) return;
        delayTimer += Time::deltaTime;
        SetPartTag("Untagged");
        // With a tweenDelay of 2, yellow begins once more than 1.2 seconds have been counted.
        SetLights(PauseGone(delayTimer, movingPart->tweenDelay) > 0.6f ? Stage::YELLOW : Stage::GREEN);
        return;
    }
    // A nonzero timer marks a pause not yet closed; clearing it makes the switch to red happen
    // once per pause.
    if (delayTimer != 0) {
        delayTimer = 0;
        SetPartTag("dead");
        SetLights(Stage::RED);
    }
}

void Trap26_Script::Bind(TypeBuilder<Trap26_Script>& b) {
    using T = Trap26_Script;
    BindGateTrap(b);
    b.Field("trapStarted", &T::trapStarted)
        .Field("tweenOnTrap", &T::tweenOnTrap)
        .Field("killOnlyOnRed", &T::killOnlyOnRed)
        .Field("delayTimer", &T::delayTimer);
}

}  // namespace hr::game
