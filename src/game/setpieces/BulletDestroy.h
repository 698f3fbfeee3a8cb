// A bullet's marker component: it removes itself (only itself, the bullet flies on) when the
// bullet passes a collider tagged "BulletDestroy".
#pragma once

#include "core/Component.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class BulletDestroy : public Behaviour {
public:
    void OnTriggerEnter(Collider* other) override;
    static void Bind(TypeBuilder<BulletDestroy>& b);
};

}  // namespace hr::game
