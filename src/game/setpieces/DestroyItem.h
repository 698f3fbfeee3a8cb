// A prop the finishers' bullets shoot to pieces: each bullet takes one point of `health`; at 0 the
// prop is hidden and its debris flies, once.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class DestroyItem : public Behaviour {
public:
    int health = 5;
    Ref<GameObject> blastTemplate;  ///< debris; needs a rigid body
    bool isBlasst = false;          ///< destroyed

    /// One bullet's hit.
    void Hit();

    void OnTriggerEnter(Collider* other) override;
    void OnCollisionEnter(const Collision& collision) override;
    static void Bind(TypeBuilder<DestroyItem>& b);
};

}  // namespace hr::game
