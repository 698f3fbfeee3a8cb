// The skin changer of the upgrade screen: puts the next skin texture on the shown character and
// shows the change's sparkle.
#pragma once

#include "core/Component.h"
#include "core/Object.h"
#include "render/RenderTypes.h"

namespace hr {
class SkinnedMeshRenderer;
}

namespace hr {
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class ChangePlayer : public Behaviour {
public:
    Ref<SkinnedMeshRenderer> player;
    TextureRef changeToMaterial;  ///< the skin texture to wear next
    Ref<GameObject> vfxObject;

    /// Sets changeToMaterial as the main texture of the player's material.
    void changePlayer();
    void enableVFX();

    static void Bind(TypeBuilder<ChangePlayer>& b);
};

}  // namespace hr::game
