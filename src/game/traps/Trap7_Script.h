// A trap that is always dangerous (a swinging hammer in our courses): its lights turn red one second
// after start and stay red, its stage stays GREEN, and the motion of its parts shows the danger.
// There is no per-frame work.
#pragma once

#include "game/traps/TimedTrap.h"

namespace hr::game {

class Trap7_Script : public GateTrap {
public:
    static void Bind(TypeBuilder<Trap7_Script>& b);
};

}  // namespace hr::game
