/*
 * Turns the player's first contact with the zone into one routine that lowers the game-wide time
 * scale frame by frame, holds it and restores it. The flag is set before the routine starts, so
 * later contacts cannot start a second.
 */
#include "game/traps/SlowMotion.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Time.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"

namespace hr::game {

void SlowMotion::Bind(TypeBuilder<SlowMotion>& b) {
    b.Field("timeScale", &SlowMotion::timeScale)
        .Field("speed", &SlowMotion::speed)
        .Field("flag", &SlowMotion::flag)
        .Field("duration", &SlowMotion::duration);
}

float SlowMotion::TargetScale() const { return std::max(timeScale, kMinTimeScale); }

void SlowMotion::OnTriggerEnter(Collider* other) {
    if (flag || !other || !other->CompareTag("Player")) return;
    flag = true;
    StartRoutine(SlowDown());
}

Routine SlowMotion::SlowDown() {
    const float target = TargetScale();
    // A step of 0 or less would never get there; such a zone goes straight to its target.
    while (Time::timeScale > target) {
        // The clamp keeps the last step from overshooting: 0.405 with speed 0.01 and target 0.4
        // gives 0.4.
        Time::timeScale = speed > 0 ? std::max(Time::timeScale - speed, target) : target;
        co_await next_frame();
    }
    co_await wait_seconds(duration);
    Time::timeScale = 1;
}

}  // namespace hr::game
