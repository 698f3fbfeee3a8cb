#include "game/character/ChangePlayer.h"

#include "core/GameObject.h"
#include "reflect/Registry.h"
#include "render/SkinnedMeshRenderer.h"

namespace hr::game {

void ChangePlayer::Bind(TypeBuilder<ChangePlayer>& b) {
    b.Field("player", &ChangePlayer::player)
        .Field("changeToMaterial", &ChangePlayer::changeToMaterial)
        .Field("vfxObject", &ChangePlayer::vfxObject)
        .Method("changePlayer", &ChangePlayer::changePlayer)
        .Method("enableVFX", &ChangePlayer::enableVFX);
}

void ChangePlayer::changePlayer() {
    // The upgrade screen's shared data names the next skin (nextPlayerMaterial) and fills
    // changeToMaterial before this is called.
    SkinnedMeshRenderer* renderer = player.get();
    if (!renderer || changeToMaterial.name.empty()) return;
    if (MaterialPtr m = renderer->material()) m->SetMainTexture(changeToMaterial);
}

void ChangePlayer::enableVFX() {
    if (GameObject* vfx = vfxObject.get()) vfx->SetActive(true);
}

}  // namespace hr::game
