// A drag pad whose value follows the vertical movement of a drag on its widget.
#pragma once

#include "game/race/TouchpadDrag.h"

namespace hr::game {

class TouchpadVertical : public TouchpadDrag {
public:
    float verticalValue = 0;  ///< last drag's vertical movement times speed; 0 in a frame without drags

    float VerticalValue() const { return verticalValue; }

    static void Bind(TypeBuilder<TouchpadVertical>& b);

protected:
    int axis() const override { return 1; }
    float& value() override { return verticalValue; }
};

}  // namespace hr::game
