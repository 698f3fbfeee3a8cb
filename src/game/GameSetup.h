// Starting the game: the engine first, then every subsystem's types, in a visible order.
// Call once at process start (the executable, each game test program, the benchmarks).
#pragma once

namespace hr::game {

/// Starts the engine and registers every game type. Idempotent.
void InitGame();

}  // namespace hr::game
