// A slow-motion zone: the first time the player's racer drives in, the game's time scale sinks by
// `speed` a frame down to `timeScale`, holds there for `duration` seconds of game time and then
// snaps back to 1. A target of 0 or below would stop game time (and with it the hold) for good, so
// the target is kept at kMinTimeScale at least.
#pragma once

#include "core/Component.h"
#include "core/Routine.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class SlowMotion : public Behaviour {
public:
    static constexpr float kMinTimeScale = 0.05f;  ///< the slowest a zone may make the game

    float timeScale = 1;    ///< target time scale
    float speed = 0.01f;    ///< decrease per frame
    bool flag = false;      ///< the zone has been used
    float duration = 1;     ///< seconds of game time held at the target

    /// The target as the zone applies it: at least kMinTimeScale.
    float TargetScale() const;

    void OnTriggerEnter(Collider* other) override;
    static void Bind(TypeBuilder<SlowMotion>& b);

private:
    Routine SlowDown();
};

}  // namespace hr::game
