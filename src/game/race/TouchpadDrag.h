// What the horizontal and vertical touchpads share: a drag on their widget becomes a per-frame
// value, the drag's movement along one axis in screen pixels times `speed`. A drag value is seen for
// the frame in which it arrived and is gone by the next frame without a drag; a release zeroes it.
#pragma once

#include "core/Component.h"
#include "ui/EventSystem.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class TouchpadDrag : public Behaviour, public PointerHandler {
public:
    float speed = 1;         ///< value per screen pixel of drag
    bool isPressed = false;  ///< a pointer is down on the widget
    bool isDragged = false;  ///< a drag arrived since the last frame update

    bool IsPressed() const { return isPressed; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void Update() override;
    static void Bind(TypeBuilder<TouchpadDrag>& b);

protected:
    /// The axis the value follows (0 = horizontal, 1 = vertical) and where the value lives.
    virtual int axis() const = 0;
    virtual float& value() = 0;
};

}  // namespace hr::game
