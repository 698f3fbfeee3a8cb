/*
 * Converts pointer reports from drawable pixels to canvas units and queues them as input events.
 * Presses and releases share one path, which records the held state and the last position; moves
 * read both, so a drag is queued only while a press is held and carries the distance from the last
 * queued event. Keys go straight to the input without touching that state.
 */
#include "platform/PointerFeed.h"

#include <algorithm>

#include "render/RenderTypes.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"

namespace hr {

Vector2 PointerFeed::ToCanvas(double x, double y, int width, int height) {
    width = std::max(width, 1), height = std::max(height, 1);
    // Reports run from the top-left; pixels and canvas units from the bottom-left.
    double px = x, py = height - y;
    Screen::SetSize(width, height);
    float scale = 1;
    // The first root canvas in draw order that is not in world space sets the scale; with none it
    // stays 1. At scale 2, y = 100 in a drawable 1920 high gives py = 1820 and 910 canvas units.
    for (Canvas* c : Canvas::DrawOrder()) {
        if (c->renderMode == RenderMode::WorldSpace || !c->isRootCanvas()) continue;
        c->Layout();
        scale = c->scaleFactor > 0 ? c->scaleFactor : 1;
        break;
    }
    return {float(px / scale), float(py / scale)};
}

void PointerFeed::Press(PointerEvent::Kind kind, double x, double y, int width, int height) {
    PointerEvent e;
    e.kind = kind;
    e.position = ToCanvas(x, y, width, height);
    held_ = kind == PointerEvent::Kind::Down;
    last_ = e.position;
    Input::QueuePointer(e);
}

void PointerFeed::Down(double x, double y, int width, int height) { Press(PointerEvent::Kind::Down, x, y, width, height); }

void PointerFeed::Up(double x, double y, int width, int height) { Press(PointerEvent::Kind::Up, x, y, width, height); }

void PointerFeed::Move(double x, double y, int width, int height) {
    if (!held_) return;
    PointerEvent e;
    e.kind = PointerEvent::Kind::Drag;
    e.position = ToCanvas(x, y, width, height);
    e.delta = {e.position.x - last_.x, e.position.y - last_.y};
    if (e.delta.x == 0 && e.delta.y == 0) return;
    last_ = e.position;
    Input::QueuePointer(e);
}

void PointerFeed::Key(const std::string& name, bool down) {
    if (name.empty()) return;
    Input::SetKey(name, down);
    if (name == "space") EventSystem::PressKeyboardHoldTarget(down);
}

}  // namespace hr
