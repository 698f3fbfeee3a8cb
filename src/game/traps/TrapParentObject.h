// The root of a trap, which the blast power blows up: BlastEffect() puts a copy of the blast-effect
// template where the trap stands; the caller then shows the copy and hides the trap's body.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace hr {
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class TrapParentObject : public Behaviour {
public:
    Ref<GameObject> trapParent;      ///< the trap's visible body (the caller hides it)
    Ref<GameObject> trapMainParent;  ///< the blast effect takes this object's place and parent
    Ref<GameObject> blastTrapEffect; ///< the effect's template; after a blast, the effect made from it

    /// Creates the blast effect at trapMainParent (as a sibling of it) and keeps it in blastTrapEffect.
    /// Does nothing unless all three references are set.
    void BlastEffect();

    static void Bind(TypeBuilder<TrapParentObject>& b);
};

}  // namespace hr::game
