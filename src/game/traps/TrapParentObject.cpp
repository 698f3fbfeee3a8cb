// A trap's root and its blast effect.
#include "game/traps/TrapParentObject.h"

#include "core/GameObject.h"
#include "reflect/Registry.h"

namespace hr::game {

// The copy is made from whatever blastTrapEffect holds, and the result then replaces it. A second
// call would therefore clone the effect already placed, not the template, so callers should run
// this once for each trap.
void TrapParentObject::BlastEffect() {
    if (!blastTrapEffect || !trapParent || !trapMainParent) return;
    Transform* place = trapMainParent->transform();
    blastTrapEffect = Instantiate(blastTrapEffect.get(), place->position(), place->rotation(), place->parent());
}

void TrapParentObject::Bind(TypeBuilder<TrapParentObject>& b) {
    b.Field("trapParent", &TrapParentObject::trapParent)
        .Field("trapMainParent", &TrapParentObject::trapMainParent)
        .Field("blastTrapEffect", &TrapParentObject::blastTrapEffect)
        .Method("BlastEffect", &TrapParentObject::BlastEffect);
}

}  // namespace hr::game
