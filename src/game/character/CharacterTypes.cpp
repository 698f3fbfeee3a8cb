#include "game/character/CharacterTypes.h"

#include "game/character/CharStateScript.h"
#include "game/character/CharacterAnimController.h"
#include "reflect/Registry.h"

namespace hr::game {

void RegisterCharacterTypes() {
    RegisterEnum<AnimStates>("AnimStates", {"RUN", "HANG_BRACED", "HANG_FREE", "CROUCH", "CRAWL"});
    RegisterComponent<CharStateScript, Behaviour>("CharStateScript", &CharStateScript::Bind);
    RegisterComponent<CharacterAnimController, Behaviour>("CharacterAnimController", &CharacterAnimController::Bind);
}

}  // namespace hr::game
