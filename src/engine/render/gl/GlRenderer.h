// The GLES3 renderer (WebGL2 in the browser): draws the world the render and UI models describe,
// every frame, from what the game has set on them. Game code never talks to it; the window loop
// and the offscreen picture maker call Render after each frame.
//
// Implemented: meshes (primitives and generated), materials (colour, main texture, emission,
// blend factors, premultiplied alpha, depth writes, alpha cutout, culling, render queues), one
// directional light with hemisphere ambient, up to four point lights, distance fog, a sky gradient,
// blob shadows under rigs, instanced batches of repeated meshes, rigs posed by the animator,
// particles, trails, lines, 3D text and the UI canvas (every widget kind; Sliced and Tiled images
// draw as Simple, sprites carrying no border or tile size).
#pragma once

#include <memory>
#include <string>

#include "core/Status.h"

namespace hr {

/// What the last Render drew.
struct RenderStats {
    int drawCalls = 0;     ///< glDraw* calls, sky and UI included
    int triangles = 0;
    int meshInstances = 0; ///< mesh draws after culling (each rig part counts)
    int culled = 0;        ///< renderers left out by the view frustum
    int sprites = 0;       ///< particle, trail, line, text and shadow quads
    int uiQuads = 0;
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Builds shaders and buffers in the current GL context; a problem says what failed.
    Status Init();
    /// Draws one frame into the bound framebuffer, `width` x `height` pixels.
    void Render(int width, int height);
    const RenderStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hr
