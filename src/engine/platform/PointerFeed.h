// Turning a platform's pointer and key reports into the runtime's input: a position in drawable
// pixels (from the top-left, as windows and pages report them) becomes canvas units of the root
// screen-space canvas, and drags carry their movement since the last report. Shared by the window
// and the browser page so both map the same way.
#pragma once

#include <string>

#include "core/Input.h"

namespace hr {

class PointerFeed {
public:
    /// `x`, `y`: pixels from the drawable's top-left; `width`, `height`: the drawable's size.
    void Down(double x, double y, int width, int height);
    void Up(double x, double y, int width, int height);
    /// Ignored while no press is held, and when the position has not changed.
    void Move(double x, double y, int width, int height);
    bool held() const { return held_; }

    /// A position in canvas units (bottom-left origin, scaled by the root canvas's factor).
    static Vector2 ToCanvas(double x, double y, int width, int height);
    /// A key went down or up: Input learns it by name, and the space bar also holds the pedal as a
    /// finger would. Names the game ignores ("") are dropped.
    static void Key(const std::string& name, bool down);

private:
    /// A press or a release at a position: queued, and remembered as the start of the next drag.
    void Press(PointerEvent::Kind kind, double x, double y, int width, int height);

    bool held_ = false;
    Vector2 last_{0, 0};
};

}  // namespace hr
