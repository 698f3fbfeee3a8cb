// Registration of the traps subsystem's types: components, records and enumerations, so scenes
// load them and dumps show them.
#pragma once

namespace hr::game {

/// Registers every trap type. Idempotent; needs the engine's types registered first.
void RegisterTrapTypes();

}  // namespace hr::game
