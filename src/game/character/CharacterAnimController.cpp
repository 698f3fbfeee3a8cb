#include "game/character/CharacterAnimController.h"

#include "anim/Animator.h"
#include "core/Random.h"
#include "game/character/CharStateScript.h"
#include "game/setpieces/GunManManager.h"
#include "reflect/Registry.h"
#include "render/Renderer.h"

namespace hr::game {

void CharacterAnimController::Bind(TypeBuilder<CharacterAnimController>& b) {
    b.Field("charAnimator", &CharacterAnimController::charAnimator)
        .Field("charState", &CharacterAnimController::charState)
        .Field("currentState", &CharacterAnimController::currentState)
        .Field("animTransforming", &CharacterAnimController::animTransforming)
        .Field("_body", &CharacterAnimController::_body)
        .Field("flying_body", &CharacterAnimController::flying_body)
        .Field("_material", &CharacterAnimController::_material)
        .Field("fadingFlag", &CharacterAnimController::fadingFlag)
        .Field("pervStats", &CharacterAnimController::pervStats)
        .Method("moveChar", &CharacterAnimController::moveChar)
        .Method("stopChar", &CharacterAnimController::stopChar)
        .Method("OffAllAnimation", &CharacterAnimController::OffAllAnimation)
        .Method("raceFinishAnim", &CharacterAnimController::raceFinishAnim)
        .Method("setCharAnimState", &CharacterAnimController::setCharAnimState)
        .Method("setPervCharAnimState", &CharacterAnimController::setPervCharAnimState);
}

void CharacterAnimController::Start() {
    if (Animator* a = charAnimator.get()) a->SetInteger("stateNum", 0);
    currentState = AnimStates::RUN;
    animTransforming = false;
    if (Renderer* body = _body.get()) _material = body->material();
    // Both models share the one material, so a fade acts on whichever is shown.
    if (Renderer* flyer = flying_body.get(); flyer && _material) flyer->SetMaterial(_material);
}

void CharacterAnimController::SetBool(const std::string& name, bool on) {
    if (Animator* a = charAnimator.get()) a->SetBool(name, on);
}

void CharacterAnimController::setCharAnimState(AnimStates animState) {
    if (animState != currentState) SendState(animState);
}

void CharacterAnimController::setPervCharAnimState(AnimStates stats) { SendState(stats); }

void CharacterAnimController::SendState(AnimStates state) {
    currentState = state;
    if (Animator* a = charAnimator.get()) a->SetInteger("stateNum", static_cast<int>(state));
}

void CharacterAnimController::moveChar() { SetBool("moveChar", true); }

void CharacterAnimController::stopChar() { SetBool("moveChar", false); }

void CharacterAnimController::OffAllAnimation() {
    static const char* const kActionFlags[] = {
        "animTransforming", "stepUp", "hangHopRight", "hangHopLeft", "jumpChar", "dropToFreeHang", "climbOutOfHang",
        "climbX", "dropOutOfBracedHang", "dropOutOfFreeHang", "dropOutOfHang", "wallRun", "vaultJump", "hangHopUp",
        "highJump", "slide", "vaultJump2", "vaultJump3", "moveChar"};
    for (const char* flag : kActionFlags) SetBool(flag, false);
    moveChar();
    CharStateScript* state = charState.get();
    if (state && state->climbXFlag == 1) {
        SetBool("climbX", true);
        state->climbXFlag = 0;
    }
}

void CharacterAnimController::raceFinishAnim() {
    OffAllAnimation();
    if (GunManManager::instance) return;  // the shooting or carrying finish poses the runner instead
    SetBool("raceFinish", true);
    if (Animator* a = charAnimator.get()) a->SetInteger("danceNumber", Random::Range(0, 6));
}

}  // namespace hr::game
