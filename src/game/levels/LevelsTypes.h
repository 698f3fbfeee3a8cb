// Registration of the levels subsystem, and of the upgrade screen that sits between its levels.
#pragma once

namespace hr::game {

/// Registers the level bookkeeping, the loader, the coin total, the level map and the upgrade
/// screen with its character table. Call after the engine is set up; idempotent.
void RegisterLevelsTypes();

}  // namespace hr::game
