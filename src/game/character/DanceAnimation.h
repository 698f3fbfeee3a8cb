// A display character that picks one of five dances when it starts.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace hr {
class Animator;
}

namespace hr {
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class DanceAnimation : public Behaviour {
public:
    Ref<Animator> charAnimator;  ///< the animator on its own object, taken at start

    void Start() override;
    static void Bind(TypeBuilder<DanceAnimation>& b);
};

}  // namespace hr::game
