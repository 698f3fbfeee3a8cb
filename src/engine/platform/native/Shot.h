// Offscreen pictures (`holdrun shot`): a scene run headless by the scene runner to a time, then
// that frame drawn by the renderer through EGL without a display and saved as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/SceneRunner.h"
#include "render/gl/GlRenderer.h"

namespace hr {

struct ShotOptions {
    RunnerOptions run;   ///< scene, input, data and content folders, frame time, seed
    double at = 0;       ///< seconds of the runner's clock to run before drawing
    int width = 720;
    int height = 1280;
    std::string out;     ///< PNG file; "" draws without writing
};

struct ShotResult {
    std::vector<uint8_t> rgba;  ///< width x height, rows from the top
    RenderStats stats;
};

/// Runs, draws and writes the picture; a problem (a bad option, file or event; no GL) names what
/// went wrong, and `holdrun shot` then exits with code 2.
Status TakeShot(const ShotOptions& options, ShotResult* result = nullptr);

}  // namespace hr
