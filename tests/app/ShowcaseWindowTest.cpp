// The showcase course in the real window under a private X server: it starts by itself, and the
// space bar, posted through XTest, holds the touch pedal and sends the runners. Skips, saying why,
// when Xvfb cannot start.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <GLFW/glfw3.h>

#include "core/Content.h"
#include "core/Runtime.h"
#include "game/GameSetup.h"
#include "game/race/TouchpadController.h"
#include "game/race/TweenController.h"
#include "platform/native/Player.h"

// X's headers last: their macros (None, True, ...) would spoil ours.
#include "support/Xvfb.h"
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace hr {
namespace {

using game::TouchpadController;
using game::TweenController;

class ShowcaseWindow : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<test::Xvfb>();
        std::string why;
        if (!server_->Start(&why)) {
            server_.reset();
            GTEST_SKIP() << "no X server for the window test: " << why;
        }
        game::InitGame();
        setenv("DISPLAY", server_->display().c_str(), 1);
        PlayOptions o;
        o.run.scene = Content::DefaultDir() + "/scenes/Showcase.json";
        o.run.dataDir = (std::filesystem::temp_directory_path() / "hr-showcase-window-test").string();
        o.window.vsync = false;
        player_ = std::make_unique<Player>(o);
        std::string error;
        ASSERT_TRUE(player_->Start(&error)) << error;
        x_ = XOpenDisplay(server_->display().c_str());
        ASSERT_NE(x_, nullptr);
        // Without a window manager the keyboard follows the pointer: put it over the window.
        int wx = 0, wy = 0, ww = 0, wh = 0;
        glfwGetWindowPos(player_->window().handle(), &wx, &wy);
        glfwGetWindowSize(player_->window().handle(), &ww, &wh);
        XSetInputFocus(x_, PointerRoot, RevertToPointerRoot, CurrentTime);
        XTestFakeMotionEvent(x_, -1, wx + ww / 2, wy + wh / 2, CurrentTime);
        XSync(x_, False);
    }
    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        if (player_) player_->Finish();
        player_.reset();
        Runtime::Get().Reset();
        unsetenv("DISPLAY");
        server_.reset();
    }
    /// Runs frames on the wall clock until `done` holds, for at most `seconds`.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (!player_->Frame()) return false;
            if (done()) return true;
        }
        return false;
    }
    void Space(bool down) {
        XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, XK_space), down ? True : False, CurrentTime);
        XFlush(x_);
    }

    std::unique_ptr<test::Xvfb> server_;
    std::unique_ptr<Player> player_;
    Display* x_ = nullptr;
};

TEST_F(ShowcaseWindow, TheRaceStartsByItselfAndTheSpaceBarHoldsThePedal) {
    auto race = [] { return TweenController::instance.get(); };
    ASSERT_TRUE(RunUntil([&] { return race() && race()->race; }, 10)) << "the race never started";
    EXPECT_FALSE(TouchpadController::touching);
    Space(true);
    ASSERT_TRUE(RunUntil([] { return TouchpadController::touching; }, 3)) << "the space bar never reached the pedal";
    EXPECT_TRUE(RunUntil([&] { return race()->currentOpp >= 2; }, 10)) << "holding sent no runners";
    Space(false);
    EXPECT_TRUE(RunUntil([] { return !TouchpadController::touching; }, 3)) << "letting go did not release the pedal";
}

}  // namespace
}  // namespace hr
