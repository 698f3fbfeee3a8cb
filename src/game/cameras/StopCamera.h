// A zone that freezes the race camera: when a collider tagged "stopCam" enters its trigger, the
// race camera stops following and stays where it is.
#pragma once

#include "core/Component.h"

namespace hr {
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class StopCamera : public Behaviour {
public:
    void OnTriggerEnter(Collider* other) override;
    static void Bind(TypeBuilder<StopCamera>& b);
};

}  // namespace hr::game
