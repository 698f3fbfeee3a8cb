// Registration of the race core's types.
#pragma once

namespace hr::game {

/// Registers the race controller, its racer records, the pedal and the per-racer components.
void RegisterRaceTypes();

}  // namespace hr::game
