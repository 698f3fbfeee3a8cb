// The game in the browser: the page's canvas is the screen, frames run from the browser's
// animation loop, saved settings live in IndexedDB under /data, and the content is a preloaded
// package mounted at /content.
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <string>

#include "audio/AudioOutput.h"
#include "core/Content.h"
#include "core/Runtime.h"
#include "game/GameSetup.h"
#include "platform/Prefs.h"
#include "platform/Http.h"
#include "platform/SceneRunner.h"
#include "platform/Settings.h"
#include "platform/web/WebNetwork.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebServices.h"
#include "render/RenderTypes.h"
#include "render/gl/GlRenderer.h"

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kContentDir = "/content";

struct WebGame {
    hr::WebPage page;
    hr::GlRenderer renderer;
    std::unique_ptr<hr::SceneRunner> runner;
    double last = 0;
    bool audioOpened = false;
    long frames = 0;
};

WebGame* game = nullptr;

void Fail(const std::string& why) {
    std::cerr << "holdrun: " << why << "\n";
    EM_ASM(Module.hrFailed(UTF8ToString($0)), why.c_str());
}

void Frame() {
    double now = emscripten_get_now() / 1000.0;
    double delta = now - game->last;
    game->last = now;
    if (delta > 0.25) delta = 0.25;  // a tab brought back from the background resumes, not leaps
    // Browsers start sound only after a user gesture.
    if (!game->audioOpened && game->page.gestured()) {
        game->audioOpened = true;
        hr::AudioOutput::OpenDevice();
    }
    game->page.Fit();
    int w = game->page.width(), h = game->page.height();
    if (w > 0 && h > 0) hr::Screen::SetSize(w, h);
    hr::Runtime::Get().Frame(delta);
    if (w > 0 && h > 0) game->renderer.Render(w, h);
    // The settings file changed this frame: copy /data to IndexedDB.
    if (hr::Prefs::TakeWritten()) EM_ASM(Module.hrSaveData());
    if (++game->frames == 1) EM_ASM(Module.hrStarted());
}

}  // namespace

/// The page's debug hook: the runtime's state as the scene runner dumps it (JSON), for tests and
/// for looking at a running game from the browser's console.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hr_web_dump() {
    static std::string line;
    line = game && game->runner ? game->runner->DumpLine() : "{}";
    return line.c_str();
}

/// Called by the page once /data holds what IndexedDB kept from earlier visits.
extern "C" EMSCRIPTEN_KEEPALIVE void hr_web_start() {
    game = new WebGame;
    hr::RunnerOptions run;
    run.dump = "all";  // nothing is printed: frames run outside the runner's timeline; hr_web_dump reads it
    run.dataDir = kDataDir;
    run.contentDir = kContentDir;
    if (hr::Status s = hr::Content::SetDir(kContentDir); !s) return Fail(s.ToString());
    // The page may name the first scene ("scene": a build-list name or a path under /content), as
    // `holdrun play SCENE` does; by default the build list's first.
    hr::ReadPageSettings();
    run.scene = hr::Settings::Get("scene", hr::Content::SceneNameAt(0));
    if (run.scene.empty()) return Fail(std::string(kContentDir) + "/build.json lists no scene to start with");

    if (hr::Status s = game->page.Open("#canvas"); !s) return Fail(s.ToString());
    if (hr::Status s = game->renderer.Init(); !s) return Fail(s.ToString());
    game->runner = std::make_unique<hr::SceneRunner>(run, std::cout);
    if (hr::Status s = game->runner->Start(); !s) return Fail(s.ToString());
    hr::Http::SetLockstep(false);  // replies come through the page's event loop; a frame cannot wait for them
    game->last = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop(&Frame, 0, 0);
}

int main() {
    hr::game::InitGame();
    hr::InstallWebServices();
    // Saved settings persist in IndexedDB: mount it, pull what earlier visits kept, then start.
    EM_ASM(Module.hrMountData(UTF8ToString($0)), kDataDir);
    return 0;
}
