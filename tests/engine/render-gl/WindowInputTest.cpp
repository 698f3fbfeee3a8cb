// The window's own event path under a real X server (Xvfb, started here): key and mouse events
// posted through XTest reach GLFW's callbacks, then Input and the UI, and fire the scene's
// bindings. Skips, saying why, when Xvfb cannot start.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <GLFW/glfw3.h>

#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Runtime.h"
#include "platform/native/Player.h"

// X's headers last: their macros (None, True, ...) would spoil ours.
#include "support/Xvfb.h"
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace hr {
namespace {

class WindowInput : public ::testing::Test {
protected:
    // One server for all the tests here.
    static void SetUpTestSuite() {
        server_ = new test::Xvfb;
        if (!server_->Start(&why_)) {
            delete server_;
            server_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (!server_) GTEST_SKIP() << "no X server for the window test: " << why_;
        setenv("DISPLAY", server_->display().c_str(), 1);
        PlayOptions o;
        o.run.scene = std::string(HR_FIXTURES_DIR) + "/render/KeyHold.json";
        o.run.dataDir = (std::filesystem::temp_directory_path() / "hr-window-test").string();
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
        Run(10);
    }
    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        if (player_) player_->Finish();
        player_.reset();
        Runtime::Get().Reset();
        unsetenv("DISPLAY");
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(player_->Frame());
    }
    // Runs frames until `done` holds (or two seconds pass).
    bool RunUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            if (!player_->Frame()) return false;
            if (done()) return true;
        }
        return false;
    }
    void Key(KeySym sym, bool down) {
        XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, sym), down ? True : False, CurrentTime);
        XFlush(x_);
    }
    bool Active(const char* path) { return FindObjectByPath(path)->activeSelf(); }

    static inline test::Xvfb* server_ = nullptr;
    static inline std::string why_;
    std::unique_ptr<Player> player_;
    Display* x_ = nullptr;
};

TEST_F(WindowInput, TheSpaceBarPressesAndReleasesTheMarkedWidget) {
    ASSERT_TRUE(Active("Marks/Down"));
    Key(XK_space, true);
    ASSERT_TRUE(RunUntil([&] { return !Active("Marks/Down"); })) << "the press binding never fired";
    EXPECT_TRUE(Input::GetKey("space"));
    EXPECT_TRUE(Active("Marks/Up"));  // held: no release yet
    Run(5);
    EXPECT_TRUE(Active("Marks/Up"));
    Key(XK_space, false);
    ASSERT_TRUE(RunUntil([&] { return !Active("Marks/Up"); })) << "the release binding never fired";
    EXPECT_FALSE(Input::GetKey("space"));
    EXPECT_TRUE(Active("Marks/Tap"));  // the other widget was not touched
}

TEST_F(WindowInput, AMousePressLandsOnTheWidgetUnderIt) {
    int wx = 0, wy = 0, ww = 0, wh = 0;
    glfwGetWindowPos(player_->window().handle(), &wx, &wy);
    glfwGetWindowSize(player_->window().handle(), &ww, &wh);
    // Top strip: the "Top" widget covers the upper 30% of the canvas.
    XTestFakeMotionEvent(x_, -1, wx + ww / 2, wy + wh / 10, CurrentTime);
    XTestFakeButtonEvent(x_, 1, True, CurrentTime);
    XFlush(x_);
    ASSERT_TRUE(RunUntil([&] { return !Active("Marks/Tap"); })) << "the press never reached the widget";
    XTestFakeButtonEvent(x_, 1, False, CurrentTime);
    XFlush(x_);
    Run(3);
    EXPECT_TRUE(Active("Marks/Down"));  // the pedal below stayed untouched
}

}  // namespace
}  // namespace hr
