// Private to the render module: the frame work of particles and trails and its reset.
#pragma once

namespace hr::detail {

/// Advances every playing particle system by the frame's time.
void SimulateParticleSystems();
/// Records trail points of every enabled trail renderer.
void TickTrailRenderers();

}  // namespace hr::detail
