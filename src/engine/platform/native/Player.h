// Playing a scene in the window (`holdrun play`, and `holdrun` alone): the scene runner sets the
// run up (content, saved settings, log, seed, first scene), then every frame runs on the wall
// clock's delta, is drawn by the renderer and shown at the display's rate, and sounds on the
// system's sound device (silent when there is none). Losing focus pauses nothing; the game pauses
// itself where it wants to.
#pragma once

#include <memory>
#include <string>

#include "platform/SceneRunner.h"
#include "platform/native/Window.h"
#include "render/gl/GlRenderer.h"

namespace hr {

struct PlayOptions {
    RunnerOptions run;       ///< scene ("" for build index 0), data and content folders, seed
    WindowOptions window;
};

class Player {
public:
    explicit Player(PlayOptions options);
    ~Player();

    /// Opens the window and starts the scene; a problem when either fails.
    Status Start();
    /// One frame: window events, the game's frame on the wall clock, drawing, showing.
    /// False once the window is closing.
    bool Frame();
    void Finish();

    Window& window() { return window_; }
    const GlRenderer& renderer() const { return renderer_; }

private:
    PlayOptions options_;
    std::unique_ptr<SceneRunner> runner_;
    Window window_;
    GlRenderer renderer_;
    double last_ = 0;
    bool started_ = false;
};

/// Start, frames until the window closes, Finish; a problem when it cannot start (`holdrun play`
/// then exits with code 2).
Status Play(const PlayOptions& options);

}  // namespace hr
