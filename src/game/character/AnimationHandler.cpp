#include "game/character/AnimationHandler.h"

#include "anim/Animation.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "game/flow/UiManager.h"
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
    // The win and lose clips are the game-flow controller's; without it, or with an empty list,
    // the copy stands in its rest pose.
    const UiManager* ui = UiManager::instance.get();
    if (!player || !ui) return copy;
    const std::vector<AnimationClip>& clips = won ? ui->winAnimationClips : ui->looseAnimationClips;
    if (clips.empty()) return copy;
    const AnimationClip& clip = clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
    player->AddClip(clip, clip.name);
    player->Play(clip.name);
    return copy;
}

void AnimationHandler::PlayAnimOnChar(const AnimationClip&, const std::string&) {}

}  // namespace hr::game
