// GLSL ES 3.00 sources of the renderer's programs (valid for WebGL2 as they are).
#pragma once

namespace hr::gl::shaders {

/// Lit, instanced meshes. Per vertex: position 0, normal 1, uv 2, colour 3; per instance: model
/// matrix 4..7, colour 8, emission 9 (rgb, w = 1 for unlit). Lighting is per vertex (the low-poly
/// look needs nothing finer and software rasterisers thank us).
extern const char* kMeshVertex;
extern const char* kMeshFragment;
/// The same with an alpha test: pixels under uCutoff are dropped (cutout materials). Every mesh
/// program takes uPremultiply: 1 multiplies the colour by its alpha (Transparent mode).
const char* MeshFragmentCutout();
/// The same without a texture (untextured materials skip the fetch).
extern const char* kMeshFragmentFlat;

/// Coloured, textured triangles already in world (or canvas) space: position 0, uv 1, colour 2.
/// A negative u marks a solid fill that needs no texture.
extern const char* kSpriteVertex;
extern const char* kSpriteFragment;

/// The sky gradient where nothing else was drawn, when a camera clears to the skybox.
extern const char* kSkyVertex;
extern const char* kSkyFragment;

}  // namespace hr::gl::shaders
