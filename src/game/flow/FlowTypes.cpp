#include "game/flow/FlowTypes.h"

#include "game/flow/UiManager.h"
#include "reflect/Registry.h"

namespace hr::game {

void RegisterFlowTypes() {
    RegisterComponent<UiManager, Behaviour>("UiManager", &UiManager::Bind);
}

}  // namespace hr::game
