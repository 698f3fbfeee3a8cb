// The offscreen picture: scene runner to time T, one frame through the GL renderer, PNG out.
#include "platform/native/Shot.h"

#include <cmath>
#include <sstream>

#include "render/RenderTypes.h"
#include "render/native/EglOffscreen.h"

namespace hr {

int TakeShot(const ShotOptions& options, std::string* error, ShotResult* result) {
    if (!(options.at >= 0)) {
        *error = "--at must be a time in seconds, 0 or more";
        return 2;
    }
    RunnerOptions run = options.run;
    run.dump = "none";
    run.seconds = options.at;
    run.frames.reset();
    std::ostringstream discard;
    SceneRunner runner(run, discard);

    // The picture's size is the screen the cameras and canvases lay themselves out for.
    Screen::SetSize(options.width, options.height);
    EglOffscreen target;
    if (!target.Create(options.width, options.height, error)) return 2;
    GlRenderer renderer;
    if (!renderer.Init(error)) return 2;

    if (!runner.Start(error)) return 2;
    Screen::SetSize(options.width, options.height);
    const int frames = static_cast<int>(std::llround(options.at / run.dt));
    while (runner.frame() < frames) {
        if (!runner.Step(error)) {
            runner.Finish();
            return 2;
        }
    }
    target.Bind();
    renderer.Render(options.width, options.height);
    std::vector<uint8_t> pixels = target.ReadPixels();
    runner.Finish();
    if (!options.out.empty() && !WritePng(options.out, options.width, options.height, pixels, error)) return 2;
    if (result) {
        result->rgba = std::move(pixels);
        result->stats = renderer.stats();
    }
    return 0;
}

}  // namespace hr
