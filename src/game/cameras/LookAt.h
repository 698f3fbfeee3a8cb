// Keeps its object turned towards a target, every frame; without a target it leaves the object's
// rotation alone. The race controller's finish stance points it at the finish scene's mark.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace hr {
class Transform;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class LookAt : public Behaviour {
public:
    Ref<Transform> target;  ///< what the object faces; may be changed at any time

    void Update() override;
    static void Bind(TypeBuilder<LookAt>& b);
};

}  // namespace hr::game
