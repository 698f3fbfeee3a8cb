// Starting the engine: every module registers its types and plugs its work into the frame.
// Call once at process start (the executable, each test program, the benchmarks).
#pragma once

namespace hr {

/// Registers every engine type and installs the modules' frame hooks. Idempotent.
void InitEngine();

}  // namespace hr
