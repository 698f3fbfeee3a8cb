// The page's canvas as the game's screen: a WebGL 2 context on it, its drawing buffer kept at its
// CSS size times the device's pixel ratio, and the page's mouse, touch and key events fed to the
// runtime's input (one finger is the pointer; the space bar holds the pedal).
#pragma once

#include <string>

#include "core/Status.h"
#include "platform/PointerFeed.h"

namespace hr {

class WebPage {
public:
    /// Creates the WebGL 2 context on the canvas (CSS selector) and listens for input. Fails when
    /// the browser gives no WebGL 2.
    Status Open(const std::string& canvasSelector);
    /// Matches the drawing buffer to the canvas's displayed size; call once a frame.
    void Fit();
    int width() const { return width_; }
    int height() const { return height_; }

    /// True once the player has touched, clicked or pressed a key (browsers allow sound only then).
    bool gestured() const { return gestured_; }

    /// A KeyboardEvent.code's name for Input ("Space" → "space", "KeyA" → "a"), "" for others.
    static std::string KeyName(const std::string& code);

    // Event handlers, public for the C callbacks.
    void OnPointer(int kind, double cssX, double cssY);  ///< 0 down, 1 up, 2 move
    void OnKey(const std::string& code, bool down);
    void OnGesture() { gestured_ = true; }
    int touchId = -1;  ///< the finger that is the pointer, -1 when none

private:
    std::string selector_;
    int width_ = 0, height_ = 0;
    double cssWidth_ = 0, cssHeight_ = 0;
    PointerFeed pointer_;
    bool gestured_ = false;
};

}  // namespace hr
