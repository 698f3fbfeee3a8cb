// The window's frame loop.
#include "platform/native/Player.h"

#include <GLFW/glfw3.h>

#include <filesystem>
#include <iostream>

#include "EngineSetup.h"
#include "audio/AudioOutput.h"
#include "core/Content.h"
#include "core/Runtime.h"
#include "platform/Http.h"
#include "render/RenderTypes.h"

namespace hr {

Player::Player(PlayOptions options) : options_(std::move(options)) {}

Player::~Player() { Finish(); }

Status Player::Start() {
    RunnerOptions run = options_.run;
    run.dump = "none";
    if (run.scene.empty()) {
        // No scene named: the first one of the build list, as the game starts.
        std::string dir = run.contentDir.empty() ? Content::DefaultDir() : run.contentDir;
        HR_TRY(Content::SetDir(dir));
        run.scene = Content::SceneNameAt(0);
        if (run.scene.empty()) return Status::Fail(dir + "/build.json", "", "lists no scene to start with");
    }
    HR_TRY(window_.Open(options_.window));
    HR_TRY(renderer_.Init());
    runner_ = std::make_unique<SceneRunner>(run, std::cout);
    HR_TRY(runner_->Start());
    Http::SetLockstep(false);  // replies arrive as the network delivers them, frames never wait
    AudioOutput::OpenDevice();  // without one the game plays silent
    started_ = true;
    Screen::SetSize(window_.framebufferWidth(), window_.framebufferHeight());
    last_ = glfwGetTime();
    return {};
}

bool Player::Frame() {
    if (!started_) return false;
    window_.PollEvents();
    if (window_.ShouldClose()) return false;
    double now = glfwGetTime();
    double delta = now - last_;
    last_ = now;
    int w = window_.framebufferWidth(), h = window_.framebufferHeight();
    if (w > 0 && h > 0) Screen::SetSize(w, h);  // a minimised window keeps the last size
    Runtime::Get().Frame(delta);
    if (w > 0 && h > 0) {
        renderer_.Render(w, h);
        window_.SwapBuffers();
    } else {
        glfwWaitEventsTimeout(1.0 / 60.0);  // nothing to show: keep the game's pace without spinning
    }
    return true;
}

void Player::Finish() {
    if (!started_) return;
    started_ = false;
    runner_->Finish();
    AudioOutput::Close();
}

Status Play(const PlayOptions& options) {
    Player player(options);
    HR_TRY(player.Start());
    while (player.Frame()) {
    }
    player.Finish();
    return {};
}

}  // namespace hr
