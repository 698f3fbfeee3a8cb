/*
 * Enters the level and upgrade-screen types in the reflection registry, pairing each type's string
 * name with its own Bind function, which lists the members to be reached by name. Components are
 * registered with Behaviour as their base, while the character table's two types go in as records
 * without one. The work is done on the first call, and later calls return at once.
 */
#include "game/levels/LevelsTypes.h"

#include "game/flow/PlayerArrayScriptableObject.h"
#include "game/flow/PlayerScriptableObject.h"
#include "game/flow/PlayerUpgradeManager.h"
#include "game/levels/ChangeScene.h"
#include "game/levels/LP_PointerScript.h"
#include "game/levels/LevelLoaderScript.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelProgress.h"
#include "game/levels/LevelProgressionHandler.h"
#include "game/levels/ScoreManager.h"
#include "reflect/Registry.h"

namespace hr::game {

void RegisterLevelsTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call arriving while they run would return at once instead
    // of starting them again.
    done = true;
    RegisterComponent<LevelManager, Behaviour>("LevelManager", &LevelManager::Bind);
    RegisterComponent<LevelLoaderScript, Behaviour>("LevelLoaderScript", &LevelLoaderScript::Bind);
    RegisterComponent<ScoreManager, Behaviour>("ScoreManager", &ScoreManager::Bind);
    RegisterComponent<LevelProgress, Behaviour>("LevelProgress", &LevelProgress::Bind);
    RegisterComponent<ChangeScene, Behaviour>("ChangeScene", &ChangeScene::Bind);
    RegisterComponent<LP_PointerScript, Behaviour>("LP_PointerScript", &LP_PointerScript::Bind);
    RegisterComponent<LevelProgressionHandler, Behaviour>("LevelProgressionHandler", &LevelProgressionHandler::Bind);

    // The upgrade screen and its character table.
    RegisterRecord<PlayerScriptableObject>("PlayerScriptableObject", &PlayerScriptableObject::Bind);
    RegisterRecord<PlayerArrayScriptableObject>("PlayerArrayScriptableObject", &PlayerArrayScriptableObject::Bind);
    PlayerArrayScriptableObject::Register();
    RegisterComponent<PlayerUpgradeManager, Behaviour>("PlayerUpgradeManager", &PlayerUpgradeManager::Bind);
}

}  // namespace hr::game
