// The window's own event path under a real X server (Xvfb, started here): key and mouse events
// posted through XTest reach GLFW's callbacks, then Input and the UI, and fire the scene's
// bindings. Skips, saying why, when Xvfb cannot start.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <GLFW/glfw3.h>

#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Runtime.h"
#include "platform/native/Player.h"
#include "support/Ok.h"

// X's headers last: their macros (None, True, ...) would spoil ours.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace hr {
namespace {

// A private X server for the test's lifetime.
class Xvfb {
public:
    // Xvfb picks a free display itself and writes its number to a pipe (-displayfd), so two test
    // runs on one machine never race for the same display. -noreset keeps it from restarting (and
    // refusing connections meanwhile) each time its last client leaves, as happens between tests.
    bool Start(std::string* why) {
        int fds[2];
        if (pipe(fds) != 0) {
            *why = "no pipe for Xvfb";
            return false;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "800x1100x24", "-nolisten", "tcp",
                   nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
            *why = "Xvfb did not start (is the xvfb package installed?)";
            return false;
        }
        display_ = ":" + number;
        for (int i = 0; i < 100; ++i) {
            if (Display* d = XOpenDisplay(display_.c_str())) {
                XCloseDisplay(d);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        *why = "Xvfb did not answer on " + display_;
        return false;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

class WindowInput : public ::testing::Test {
protected:
    // One server for all the tests here.
    static void SetUpTestSuite() {
        server_ = new Xvfb;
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
        ASSERT_TRUE(test::Ok(player_->Start()));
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

    static inline Xvfb* server_ = nullptr;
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
