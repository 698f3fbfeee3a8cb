// The offscreen picture: scene runner to time T, one frame through the GL renderer, PNG out.
#include "platform/native/Shot.h"

#include <cmath>
#include <sstream>

#include "render/RenderTypes.h"
#include "render/native/EglOffscreen.h"

namespace hr {

Status TakeShot(const ShotOptions& options, ShotResult* result) {
    if (!(options.at >= 0)) return Status::Fail("", "--at", "must be a time in seconds, 0 or more");
    if (options.run.dt > 0 && !(options.at / options.run.dt < 2147483647.0))
        return Status::Fail("", "--at", "is more frames than a run can count");
    RunnerOptions run = options.run;
    run.dump = "none";
    run.seconds = options.at;
    run.frames.reset();
    std::ostringstream discard;
    SceneRunner runner(run, discard);

    // The picture's size is the screen the cameras and canvases lay themselves out for.
    Screen::SetSize(options.width, options.height);
    EglOffscreen target;
    HR_TRY(target.Create(options.width, options.height));
    GlRenderer renderer;
    HR_TRY(renderer.Init());

    HR_TRY(runner.Start());
    Screen::SetSize(options.width, options.height);
    const int frames = static_cast<int>(std::llround(options.at / run.dt));
    while (runner.frame() < frames) {
        if (Status stepped = runner.Step(); !stepped) {
            runner.Finish();
            return stepped;
        }
    }
    target.Bind();
    renderer.Render(options.width, options.height);
    std::vector<uint8_t> pixels = target.ReadPixels();
    runner.Finish();
    if (!options.out.empty()) HR_TRY(WritePng(options.out, options.width, options.height, pixels));
    if (result) {
        result->rgba = std::move(pixels);
        result->stats = renderer.stats();
    }
    return {};
}

}  // namespace hr
