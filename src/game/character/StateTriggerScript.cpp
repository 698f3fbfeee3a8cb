/*
 * Passes chooseAnimState to a character on entering and while it stays inside. Objects lacking a
 * CharStateScript or an animation controller are ignored, and repeated calls are cheap because
 * setCharAnimState drops a state that is already current.
 */
#include "game/character/StateTriggerScript.h"

#include "core/GameObject.h"
#include "game/character/CharStateScript.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"

namespace hr::game {

void StateTriggerScript::Bind(TypeBuilder<StateTriggerScript>& b) {
    b.Field("chooseAnimState", &StateTriggerScript::chooseAnimState);
}

void StateTriggerScript::OnTriggerEnter(Collider* other) { Apply(other); }
void StateTriggerScript::OnTriggerStay(Collider* other) { Apply(other); }

void StateTriggerScript::Apply(Collider* other) {
    CharStateScript* character = other ? other->gameObject()->GetComponent<CharStateScript>() : nullptr;
    if (CharacterAnimController* anim = character ? character->characterAnimController.get() : nullptr)
        anim->setCharAnimState(chooseAnimState);
}

}  // namespace hr::game
