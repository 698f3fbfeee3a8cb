// The first scene's loader.
#include "game/levels/LevelLoaderScript.h"

#include <string>

#include "core/Scene.h"
#include "game/levels/LevelManager.h"
#include "game/levels/SavedKeys.h"
#include "platform/Prefs.h"
#include "reflect/Registry.h"

namespace hr::game {

// Erasing here, ahead of Start, means Start then finds no saved level and falls back to 1.
void LevelLoaderScript::Awake() {
    if (deletePrefs) Prefs::DeleteAll();
}

void LevelLoaderScript::Start() {
    Prefs::SetInt(keys::home, 1);
    Prefs::SetInt(keys::playingFromLS, 0);
    // The saved number is checked before it becomes part of a scene name.
    const int level = LevelManager::PlayableLevelOrFirst(Prefs::GetInt(keys::currentLevel, 1));
    SceneManager::LoadScene("Level" + std::to_string(level));
    // Additive, so it joins the level requested above instead of replacing it.
    SceneManager::LoadSceneAsync("GameplayEssentials", LoadSceneMode::Additive);
}

void LevelLoaderScript::Bind(TypeBuilder<LevelLoaderScript>& b) { b.Field("deletePrefs", &LevelLoaderScript::deletePrefs); }

}  // namespace hr::game
