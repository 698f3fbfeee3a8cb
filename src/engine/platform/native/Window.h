// The game's window (GLFW): portrait by default, resizable, high-DPI aware, with an OpenGL ES 3.0
// context and vsync. Mouse presses, releases and drags become UI pointer events in canvas units;
// keys go to Input by name, and the space bar also presses and releases the widget the scene
// marks as the keyboard's hold target. F11 toggles fullscreen.
#pragma once

#include <string>

#include "platform/PointerFeed.h"

struct GLFWwindow;

#include "core/Status.h"

namespace hr {

struct WindowOptions {
    int width = 540;            ///< screen coordinates (scaled by the monitor's content scale)
    int height = 960;
    std::string title = "Holdrun";
    bool fullscreen = false;
    bool vsync = true;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and makes its GL context current; a problem when it cannot.
    Status Open(const WindowOptions& options);
    bool ShouldClose() const;
    void RequestClose();
    /// Handles the window system's pending events (input reaches Input and the UI queue here).
    void PollEvents();
    void SwapBuffers();
    void ToggleFullscreen();
    bool fullscreen() const;
    /// Drawable size in pixels.
    int framebufferWidth() const;
    int framebufferHeight() const;
    GLFWwindow* handle() const { return window_; }

    /// A window-system key code's name for Input ("space", "a", ...), "" for keys the game ignores.
    static std::string KeyName(int glfwKey);

private:
    static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
    static void OnMouseButton(GLFWwindow* w, int button, int action, int mods);
    static void OnCursor(GLFWwindow* w, double x, double y);
    /// A cursor position (screen coordinates from the top-left) in drawable pixels, with the
    /// drawable's size.
    void ToPixels(double x, double y, double* px, double* py, int* fw, int* fh) const;

    GLFWwindow* window_ = nullptr;
    PointerFeed pointer_;
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 540, windowedH_ = 960;
};

}  // namespace hr
