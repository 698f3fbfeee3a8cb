/*
 * Turns drag events into a value that lasts one frame, stored in the subclass through value() and
 * read along its axis().
 */
#include "game/race/TouchpadDrag.h"

#include "core/GameObject.h"
#include "reflect/Registry.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace hr::game {

void TouchpadDrag::Bind(TypeBuilder<TouchpadDrag>& b) {
    b.Field("speed", &TouchpadDrag::speed).Field("isPressed", &TouchpadDrag::isPressed).Field("isDragged", &TouchpadDrag::isDragged);
}

void TouchpadDrag::OnPointerDown(const PointerEventData&) { isPressed = true; }

void TouchpadDrag::OnPointerUp(const PointerEventData&) {
    isPressed = false;
    value() = 0;
}

void TouchpadDrag::OnDrag(const PointerEventData& e) {
    // Pointer deltas come in canvas units; the canvas's scale turns them into screen pixels.
    auto* rect = dynamic_cast<RectTransform*>(transform());
    Canvas* canvas = rect ? rect->canvas() : nullptr;
    float pixelsPerUnit = canvas ? canvas->scaleFactor : 1.0f;
    isDragged = true;
    // Assigned, not summed, so the last drag event in a frame wins. A delta of 3 units at scale 2
    // and speed 1 gives 6.
    value() = e.delta[axis()] * pixelsPerUnit * speed;
}

void TouchpadDrag::Update() {
    // The first Update after a drag keeps the value and clears the flag; the next one without a
    // drag zeroes it.
    if (!isDragged) value() = 0;
    isDragged = false;
}

}  // namespace hr::game
