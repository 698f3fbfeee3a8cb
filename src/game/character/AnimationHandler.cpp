#include "game/character/AnimationHandler.h"

#include "anim/Animation.h"
#include "core/GameObject.h"
#include "reflect/Registry.h"
#include "render/Renderer.h"

namespace hr::game {

void AnimationHandler::Bind(TypeBuilder<AnimationHandler>& b) {
    b.Field("charMesh", &AnimationHandler::charMesh)
        .Field("endPosition", &AnimationHandler::endPosition)
        .Field("finishPointChar", &AnimationHandler::finishPointChar);
    b.Method("PlayAnimOnChar", static_cast<GameObject* (AnimationHandler::*)(bool)>(&AnimationHandler::PlayAnimOnChar));
}

GameObject* AnimationHandler::PlayAnimOnChar(bool won) {
    GameObject* templ = finishPointChar.get();
    Transform* at = endPosition.get();
    if (!templ || !at) return nullptr;
    GameObject* copy = Instantiate(templ, at->position(), at->rotation());
    copy->SetActive(false);
    if (Renderer* mesh = charMesh.get())
        if (Transform* parent = mesh->transform()->parent()) parent->gameObject()->SetActive(false);
    Animation* player = copy->GetComponent<Animation>();
    if (player) player->Stop();
    copy->SetActive(true);
    // The win and lose clips are the game-flow controller's (winAnimationClips, looseAnimationClips);
    // the copy stands in its rest pose until one is chosen and added under its own name.
    (void)won;
    return copy;
}

void AnimationHandler::PlayAnimOnChar(const AnimationClip&, const std::string&) {}

}  // namespace hr::game
