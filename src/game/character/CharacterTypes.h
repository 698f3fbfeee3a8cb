// Registration of the runner character's types.
#pragma once

namespace hr::game {

/// Registers the character's components and enums.
void RegisterCharacterTypes();

}  // namespace hr::game
