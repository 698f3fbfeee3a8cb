// A trap zone: it tags itself "trap" (the racers' status components know from the tag that they
// are inside a trap zone) and moves to the layer that ray casts ignore.
#pragma once

#include "core/Component.h"

namespace hr::game {

class DeathTrap : public Behaviour {
public:
    void Start() override;
};

}  // namespace hr::game
