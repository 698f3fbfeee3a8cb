/*
 * Overwrites the tag and layer its object had before Start.
 */
#include "game/traps/DeathTrap.h"

#include "core/GameObject.h"

namespace hr::game {

void DeathTrap::Start() {
    gameObject()->tag = "trap";
    gameObject()->layer = 2;
}

}  // namespace hr::game
