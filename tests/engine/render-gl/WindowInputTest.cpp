// The window's own event path under a real X server (Xvfb, started here): key and mouse events
// posted through XTest reach GLFW's callbacks, then Input and the UI, and fire the scene's
// bindings. Skips, saying why, when Xvfb cannot start.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Runtime.h"

// X's headers last: their macros (None, True, ...) would spoil ours.
#include "support/WindowSession.h"
#include "support/Files.h"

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
        window_ = std::make_unique<test::WindowSession>();
        std::string dataDir = tmp_.str();
        ASSERT_EQ(window_->Open(server_->display(), std::string(HR_FIXTURES_DIR) + "/render/KeyHold.json", dataDir), "");
        Run(10);
    }
    void TearDown() override { window_.reset(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(window_->Frame());
    }
    bool RunUntil(const std::function<bool()>& done) { return window_->RunUntil(done); }
    void Key(KeySym sym, bool down) { window_->Key(sym, down); }
    bool Active(const char* path) { return FindObjectByPath(path)->activeSelf(); }

    static inline test::Xvfb* server_ = nullptr;
    static inline std::string why_;
    test::TempDir tmp_{"window"};
    std::unique_ptr<test::WindowSession> window_;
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
    window_->Bounds(&wx, &wy, &ww, &wh);
    Display* x = window_->display();
    // Top strip: the "Top" widget covers the upper 30% of the canvas.
    XTestFakeMotionEvent(x, -1, wx + ww / 2, wy + wh / 10, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XFlush(x);
    ASSERT_TRUE(RunUntil([&] { return !Active("Marks/Tap"); })) << "the press never reached the widget";
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
    Run(3);
    EXPECT_TRUE(Active("Marks/Down"));  // the pedal below stayed untouched
}

}  // namespace
}  // namespace hr
