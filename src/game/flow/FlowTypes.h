// Registration of the game-flow subsystem's types.
#pragma once

namespace hr::game {

void RegisterFlowTypes();

}  // namespace hr::game
