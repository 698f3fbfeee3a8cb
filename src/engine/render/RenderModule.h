// The render models' entry points: type registration and the frame work of particles and trails.
#pragma once

namespace hr {

/// Registers meshes, materials, renderers, cameras, lights, particles, lines and text meshes.
void RegisterRenderTypes();
/// Plugs the particle and trail updates into the end of the frame, and the reset of the asset caches.
void InstallRender();

}  // namespace hr
