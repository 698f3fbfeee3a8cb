// A trap that is always dangerous (spikes that grow out of the floor in our courses): its lights turn red one second
// after start and stay red, its stage stays GREEN, and the motion of its parts shows the danger.
// There is no per-frame work.
#pragma once

#include "game/traps/TimedTrap.h"

namespace hr::game {

class Trap10_Script : public GateTrap {
public:
    static void Bind(TypeBuilder<Trap10_Script>& b);
};

}  // namespace hr::game
