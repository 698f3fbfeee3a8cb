// The touch pedal: the one control of a race. Its widget's press and release events (wired to
// touchPadDown and touchPadUp in the scene, on an EventTrigger that is also the keyboard's hold
// target) set and clear one shared flag, which the race controller polls every frame. The mouse,
// a touch and the space bar all press it.
#pragma once

#include "core/Component.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class TouchpadController : public Behaviour {
public:
    static inline bool touching = false;  ///< the pedal is held

    bool Touching() const { return touching; }
    void touchPadDown() { touching = true; }
    void touchPadUp() { touching = false; }

    void Start() override { touching = false; }
    static void Bind(TypeBuilder<TouchpadController>& b);
};

}  // namespace hr::game
