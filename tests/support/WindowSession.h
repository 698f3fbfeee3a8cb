// A scene played in the real window on an X server (see Xvfb.h), with the keyboard pointed at the
// window and XTest posting keys and clicks. Include it after every other header: it brings X's headers, whose
// macros (None, True, ...) would spoil ours.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <GLFW/glfw3.h>

#include "core/Runtime.h"
#include "platform/native/Player.h"
#include "support/Xvfb.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace hr::test {

class WindowSession {
public:
    WindowSession() = default;
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;
    ~WindowSession() {
        if (x_) XCloseDisplay(x_);
        if (player_) player_->Finish();
        player_.reset();
        Runtime::Get().Reset();
        unsetenv("DISPLAY");
    }

    /// Opens `scene` in a window on `display` and points the keyboard at it; "" or why not.
    std::string Open(const std::string& display, const std::string& scene, const std::string& dataDir) {
        setenv("DISPLAY", display.c_str(), 1);
        PlayOptions o;
        o.run.scene = scene;
        o.run.dataDir = dataDir;
        o.window.vsync = false;
        player_ = std::make_unique<Player>(o);
        if (auto started = player_->Start(); !started) return started.ToString();
        x_ = XOpenDisplay(display.c_str());
        if (!x_) return "cannot open the display " + display;
        // Without a window manager the keyboard follows the pointer: put it over the window.
        Bounds(&wx_, &wy_, &ww_, &wh_);
        XSetInputFocus(x_, PointerRoot, RevertToPointerRoot, CurrentTime);
        XTestFakeMotionEvent(x_, -1, wx_ + ww_ / 2, wy_ + wh_ / 2, CurrentTime);
        XSync(x_, False);
        return "";
    }

    bool Frame() { return player_->Frame(); }
    /// Runs frames on the wall clock until `done` holds, for at most `seconds`.
    bool RunUntil(const std::function<bool()>& done, double seconds = 2) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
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
    /// A click of the left button at (`x`, `y`) pixels from the window's top-left.
    void Click(int x, int y) {
        XTestFakeMotionEvent(x_, -1, wx_ + x, wy_ + y, CurrentTime);
        XTestFakeButtonEvent(x_, 1, True, CurrentTime);
        XFlush(x_);
        Frame();
        XTestFakeButtonEvent(x_, 1, False, CurrentTime);
        XFlush(x_);
    }
    /// The window's place and size on the screen.
    void Bounds(int* x, int* y, int* width, int* height) {
        glfwGetWindowPos(player_->window().handle(), x, y);
        glfwGetWindowSize(player_->window().handle(), width, height);
    }
    Display* display() const { return x_; }

private:
    std::unique_ptr<Player> player_;
    Display* x_ = nullptr;
    int wx_ = 0, wy_ = 0, ww_ = 0, wh_ = 0;
};

}  // namespace hr::test
