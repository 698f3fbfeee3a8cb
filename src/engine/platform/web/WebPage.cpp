/*
 * Binds the game to a browser canvas: it makes the WebGL 2 context, keeps the drawing buffer at
 * screen resolution and turns page events into game input. Open registers the callbacks with this
 * WebPage as their user data, so the object must stay at the same address while they can fire. The
 * callbacks filter events and pass the rest to OnPointer and OnKey. OnPointer scales CSS
 * coordinates with the sizes Fit last stored, so those sizes must be current for a press to land
 * where the player sees it.
 */
#include "platform/web/WebPage.h"

#include <emscripten/html5.h>

namespace hr {
namespace {

constexpr int kDown = 0, kUp = 1, kMove = 2;

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* page = static_cast<WebPage*>(user);
    bool moves = type == EMSCRIPTEN_EVENT_MOUSEMOVE;
    // Returning EM_FALSE leaves presses of the other buttons to the browser. Moves skip the button
    // test.
    if (e->button != 0 && !moves) return EM_FALSE;
    // Leaving the canvas with the button held ends the press where the pointer left.
    int kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? kDown : moves ? kMove : kUp;
    if (kind == kDown) page->OnGesture();
    page->OnPointer(kind, e->targetX, e->targetY);
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* page = static_cast<WebPage*>(user);
    page->OnGesture();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list holds the fingers still resting on the screen as well, and only changed ones
        // belong to this event.
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (page->touchId != -1) continue;  // a second finger changes nothing
            page->touchId = t.identifier;
            page->OnPointer(kDown, t.targetX, t.targetY);
        } else if (t.identifier == page->touchId) {
            bool ends = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
            page->OnPointer(ends ? kUp : kMove, t.targetX, t.targetY);
            // Freeing the id lets the next finger that lands become the pointer.
            if (ends) page->touchId = -1;
        }
    }
    return EM_TRUE;  // no emulated mouse events, no scrolling
}

EM_BOOL OnKeyEvent(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto* page = static_cast<WebPage*>(user);
    // Counted before the filters below, so a key the game has no name for still unlocks sound.
    page->OnGesture();
    if (e->repeat) return EM_TRUE;  // held keys stay held
    std::string name = WebPage::KeyName(e->code);
    if (name.empty()) return EM_FALSE;  // the browser keeps its own keys
    page->OnKey(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

}  // namespace

Status WebPage::Open(const std::string& canvasSelector) {
    selector_ = canvasSelector;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = EM_TRUE;
    attrs.antialias = EM_TRUE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector_.c_str(), &attrs);
    // Failure returns before the callbacks are registered, so no input arrives for a page without
    // a context.
    if (context <= 0)
        return Status::At(selector_, "this browser gives no WebGL 2 context; Holdrun needs WebGL 2 (a current Chrome, Firefox or Safari)");
    emscripten_webgl_make_context_current(context);
    const char* target = selector_.c_str();
    emscripten_set_mousedown_callback(target, this, EM_TRUE, &OnMouse);
    emscripten_set_mouseup_callback(target, this, EM_TRUE, &OnMouse);
    emscripten_set_mousemove_callback(target, this, EM_TRUE, &OnMouse);
    emscripten_set_mouseleave_callback(target, this, EM_TRUE, &OnMouse);
    emscripten_set_touchstart_callback(target, this, EM_TRUE, &OnTouch);
    emscripten_set_touchmove_callback(target, this, EM_TRUE, &OnTouch);
    emscripten_set_touchend_callback(target, this, EM_TRUE, &OnTouch);
    emscripten_set_touchcancel_callback(target, this, EM_TRUE, &OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &OnKeyEvent);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &OnKeyEvent);
    Fit();
    return Status::Ok();
}

void WebPage::Fit() {
    emscripten_get_element_css_size(selector_.c_str(), &cssWidth_, &cssHeight_);
    double ratio = emscripten_get_device_pixel_ratio();
    int w = int(cssWidth_ * ratio + 0.5), h = int(cssHeight_ * ratio + 0.5);
    if (w <= 0 || h <= 0) return;  // hidden: keep the last size
    // Setting a canvas's size clears it even when the size is the same, so it is set only on a
    // change.
    if (w != width_ || h != height_) emscripten_set_canvas_element_size(selector_.c_str(), w, h);
    width_ = w, height_ = h;
}

void WebPage::OnPointer(int kind, double cssX, double cssY) {
    if (cssWidth_ <= 0 || cssHeight_ <= 0 || width_ <= 0) return;
    // From CSS pixels to buffer pixels: x 100 on a canvas 400 wide with an 800 pixel buffer
    // becomes 200.
    double x = cssX * width_ / cssWidth_, y = cssY * height_ / cssHeight_;
    if (kind == kDown) pointer_.Down(x, y, width_, height_);
    else if (kind == kUp) {
        // A mouse leaving the canvas arrives as an up even when no button was pressed, so an up
        // without a held press is dropped.
        if (pointer_.held()) pointer_.Up(x, y, width_, height_);
    } else pointer_.Move(x, y, width_, height_);
}

void WebPage::OnKey(const std::string& code, bool down) { PointerFeed::Key(KeyName(code), down); }

std::string WebPage::KeyName(const std::string& code) {
    // The length test comes first, so that code[3] exists and longer codes starting with "Key" do
    // not match.
    if (code.size() == 4 && code.rfind("Key", 0) == 0 && code[3] >= 'A' && code[3] <= 'Z')
        return std::string(1, char(code[3] - 'A' + 'a'));
    if (code.size() == 6 && code.rfind("Digit", 0) == 0 && code[5] >= '0' && code[5] <= '9')
        return std::string(1, code[5]);
    if (code == "Space") return "space";
    if (code == "Escape") return "escape";
    if (code == "Enter" || code == "NumpadEnter") return "enter";
    if (code == "ArrowLeft") return "left";
    if (code == "ArrowRight") return "right";
    if (code == "ArrowUp") return "up";
    if (code == "ArrowDown") return "down";
    return "";
}

}  // namespace hr
