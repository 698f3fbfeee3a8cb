// A spinning decoration (a rolling log, a turning sign): it keeps the angles it started with and
// turns about the vertical at 100 degrees a second.
#pragma once

#include "core/Component.h"
#include "core/Math.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class RotateForLog : public Behaviour {
public:
    static constexpr float kDegreesPerSecond = 100;

    Vector3 angle{0, 0, 0};  ///< the local Euler angles shown; taken from the object at start

    void Start() override;
    void Update() override;
    static void Bind(TypeBuilder<RotateForLog>& b);
};

}  // namespace hr::game
