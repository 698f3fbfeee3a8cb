// A spinning picture on the HUD: its rectangle turns at 60 degrees a second, clockwise on screen.
#pragma once

#include "core/Component.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class RotateCircle : public Behaviour {
public:
    static constexpr float kDegreesPerSecond = -60;

    void Update() override;
    static void Bind(TypeBuilder<RotateCircle>& b);
};

}  // namespace hr::game
