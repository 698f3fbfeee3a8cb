// A drag pad whose value follows the horizontal movement of a drag on its widget.
#pragma once

#include "game/race/TouchpadDrag.h"

namespace hr::game {

class TouchpadHorizontal : public TouchpadDrag {
public:
    float horizontalValue = 0;  ///< last drag's horizontal movement times speed; 0 in a frame without drags

    float HorizontalValue() const { return horizontalValue; }

    static void Bind(TypeBuilder<TouchpadHorizontal>& b);

protected:
    int axis() const override { return 0; }
    float& value() override { return horizontalValue; }
};

}  // namespace hr::game
