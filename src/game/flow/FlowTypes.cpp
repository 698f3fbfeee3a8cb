/*
 * Enters the three flow components in the type registry, each with Behaviour as its base and its
 * own Bind to list its members, so that they can be found by name.
 */
#include "game/flow/FlowTypes.h"

#include "game/flow/HelpHandler.h"
#include "game/flow/TimeBarController.h"
#include "game/flow/UiManager.h"
#include "reflect/Registry.h"

namespace hr::game {

void RegisterFlowTypes() {
    RegisterComponent<UiManager, Behaviour>("UiManager", &UiManager::Bind);
    RegisterComponent<HelpHandler, Behaviour>("HelpHandler", &HelpHandler::Bind);
    RegisterComponent<TimeBarController, Behaviour>("TimeBarController", &TimeBarController::Bind);
}

}  // namespace hr::game
