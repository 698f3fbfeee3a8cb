// The GLFW window, its GLES 3 context and its input callbacks.
#include "platform/native/Window.h"

#include <GLFW/glfw3.h>

#include <algorithm>

#include "platform/PointerFeed.h"

namespace hr {
namespace {

int openWindows = 0;

std::string lastGlfwError;
void OnGlfwError(int, const char* description) { lastGlfwError = description ? description : "unknown"; }

Window* Owner(GLFWwindow* w) { return static_cast<Window*>(glfwGetWindowUserPointer(w)); }

}  // namespace

Window::~Window() {
    if (!window_) return;
    glfwDestroyWindow(window_);
    if (--openWindows == 0) glfwTerminate();
}

Status Window::Open(const WindowOptions& options) {
    glfwSetErrorCallback(&OnGlfwError);
    if (openWindows == 0 && !glfwInit())
        return Status::Fail("", "", "the window system cannot be reached (" + lastGlfwError + "); is DISPLAY set?");
    ++openWindows;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    window_ = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    if (!window_) {
        // Some drivers give GLES only through EGL.
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        window_ = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    }
    if (!window_) {
        if (--openWindows == 0) glfwTerminate();
        return Status::Fail("", "", "no window with an OpenGL ES 3.0 context (" + lastGlfwError + ")");
    }
    glfwSetWindowUserPointer(window_, this);
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(options.vsync ? 1 : 0);
    glfwSetKeyCallback(window_, &Window::OnKey);
    glfwSetMouseButtonCallback(window_, &Window::OnMouseButton);
    glfwSetCursorPosCallback(window_, &Window::OnCursor);
    glfwGetWindowPos(window_, &windowedX_, &windowedY_);
    glfwGetWindowSize(window_, &windowedW_, &windowedH_);
    if (options.fullscreen) ToggleFullscreen();
    return {};
}

bool Window::ShouldClose() const { return !window_ || glfwWindowShouldClose(window_); }
void Window::RequestClose() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }
void Window::PollEvents() { glfwPollEvents(); }
void Window::SwapBuffers() { glfwSwapBuffers(window_); }
bool Window::fullscreen() const { return glfwGetWindowMonitor(window_) != nullptr; }

int Window::framebufferWidth() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    return w;
}

int Window::framebufferHeight() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    return h;
}

void Window::ToggleFullscreen() {
    if (fullscreen()) {
        glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedW_, windowedH_, GLFW_DONT_CARE);
        return;
    }
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return;
    glfwGetWindowPos(window_, &windowedX_, &windowedY_);
    glfwGetWindowSize(window_, &windowedW_, &windowedH_);
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}

std::string Window::KeyName(int key) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return std::string(1, char('a' + (key - GLFW_KEY_A)));
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return std::string(1, char('0' + (key - GLFW_KEY_0)));
    switch (key) {
        case GLFW_KEY_SPACE: return "space";
        case GLFW_KEY_ESCAPE: return "escape";
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return "enter";
        case GLFW_KEY_LEFT: return "left";
        case GLFW_KEY_RIGHT: return "right";
        case GLFW_KEY_UP: return "up";
        case GLFW_KEY_DOWN: return "down";
        default: return "";
    }
}

void Window::OnKey(GLFWwindow* w, int key, int, int action, int) {
    if (action == GLFW_REPEAT) return;  // held keys stay held; repeats are no new presses
    bool down = action == GLFW_PRESS;
    if (key == GLFW_KEY_F11) {
        if (down) Owner(w)->ToggleFullscreen();
        return;
    }
    PointerFeed::Key(KeyName(key), down);
}

void Window::ToPixels(double x, double y, double* px, double* py, int* fw, int* fh) const {
    int ww = 1, wh = 1;
    glfwGetWindowSize(window_, &ww, &wh);
    glfwGetFramebufferSize(window_, fw, fh);
    *px = x * *fw / std::max(ww, 1);
    *py = y * *fh / std::max(wh, 1);
}

void Window::OnMouseButton(GLFWwindow* w, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    Window* self = Owner(w);
    double x = 0, y = 0, px = 0, py = 0;
    int fw = 1, fh = 1;
    glfwGetCursorPos(w, &x, &y);
    self->ToPixels(x, y, &px, &py, &fw, &fh);
    if (action == GLFW_PRESS)
        self->pointer_.Down(px, py, fw, fh);
    else
        self->pointer_.Up(px, py, fw, fh);
}

void Window::OnCursor(GLFWwindow* w, double x, double y) {
    Window* self = Owner(w);
    double px = 0, py = 0;
    int fw = 1, fh = 1;
    self->ToPixels(x, y, &px, &py, &fw, &fh);
    self->pointer_.Move(px, py, fw, fh);
}

}  // namespace hr
