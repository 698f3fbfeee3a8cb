/*
 * Makes the character's enums, components and animator state hooks known to the reflection
 * registry under string names. RegisterCharacterTypes is the one entry point: the first call
 * registers the enums, then the components, then the state hooks, and later calls return at once.
 * A new character type needs its line here to be found by name.
 */
#include "game/character/CharacterTypes.h"

#include "anim/StateMachineBehaviour.h"
#include "game/character/ActionComplete.h"
#include "game/character/ActionTrigger.h"
#include "game/character/AnimationHandler.h"
#include "game/character/BracedHangExit.h"
#include "game/character/ChangePlayer.h"
#include "game/character/CharStateScript.h"
#include "game/character/CharacterAnimController.h"
#include "game/character/DanceAnimation.h"
#include "game/character/JumpStateReset.h"
#include "game/character/NeckScript.h"
#include "game/character/StateTriggerScript.h"
#include "game/character/StepUpStateReset.h"
#include "reflect/Registry.h"

namespace hr::game {

namespace {

void RegisterActionCatalogue() {
    std::vector<std::pair<std::string, int>> values;
    // Pairs each name with its number explicitly, which relies on the catalogue running without
    // gaps from 0 to kActionCount - 1.
    for (int i = 0; i < kActionCount; ++i) values.emplace_back(ActionName(static_cast<ActionCatalogue>(i)), i);
    RegisterEnum<ActionCatalogue>("ActionCatalogue", std::move(values));
}

}  // namespace

void RegisterCharacterTypes() {
    static bool registered = false;
    if (registered) return;
    // Set before the work begins, so a call made during registration returns as well.
    registered = true;
    // The names follow the order of the enumerators, so CRAWL, the fifth, stands for 4. Inserting
    // an enumerator means inserting its name at the same place.
    RegisterEnum<AnimStates>("AnimStates", {"RUN", "HANG_BRACED", "HANG_FREE", "CROUCH", "CRAWL"});
    RegisterEnum<BlendMode>("BlendMode", {"Opaque", "Cutout", "Fade", "Transparent"});
    RegisterActionCatalogue();
    RegisterComponent<CharStateScript, Behaviour>("CharStateScript", &CharStateScript::Bind);
    RegisterComponent<CharacterAnimController, Behaviour>("CharacterAnimController", &CharacterAnimController::Bind);
    RegisterComponent<ActionTrigger, Behaviour>("ActionTrigger", &ActionTrigger::Bind);
    RegisterComponent<StateTriggerScript, Behaviour>("StateTriggerScript", &StateTriggerScript::Bind);
    RegisterComponent<NeckScript, Behaviour>("NeckScript", &NeckScript::Bind);
    RegisterComponent<DanceAnimation, Behaviour>("DanceAnimation", &DanceAnimation::Bind);
    RegisterComponent<AnimationHandler, Behaviour>("AnimationHandler", &AnimationHandler::Bind);
    RegisterComponent<ChangePlayer, Behaviour>("ChangePlayer", &ChangePlayer::Bind);
    RegisterStateMachineBehaviour<ActionComplete>("ActionComplete", &ActionComplete::Bind);
    // No Bind is passed here: JumpStateReset has no fields to expose.
    RegisterStateMachineBehaviour<JumpStateReset>("JumpStateReset");
    RegisterStateMachineBehaviour<StepUpStateReset>("StepUpStateReset");
    RegisterStateMachineBehaviour<BracedHangExit>("BracedHangExit");
}

}  // namespace hr::game
