// The auxiliary cameras' part of the game's start-up.
#pragma once

namespace hr::game {

/// Registers the follow camera, its finish sweep, the look-at components and the camera stopper.
void RegisterCamerasTypes();

}  // namespace hr::game
