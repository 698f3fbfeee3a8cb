// The audio subsystem's part of the game's start-up.
#pragma once

namespace hr::game {

/// Registers the sound manager and the helicopter trigger, makes and registers the synthesised
/// clips (again after every engine reset), and adds the folder of the voice lines the build
/// renders. Call after hr::InitEngine(); idempotent.
void RegisterAudioTypes();

}  // namespace hr::game
