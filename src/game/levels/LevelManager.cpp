// The level manager: level numbers from scene names, wins recorded in the saved progress.
#include "game/levels/LevelManager.h"

#include <climits>

#include "core/Scene.h"
#include "game/levels/SavedKeys.h"
#include "platform/Analytics.h"
#include "platform/Prefs.h"
#include "reflect/Registry.h"

namespace hr::game {

// Joins all the digits of the name, wherever they stand: "Level12" gives 12, and so would "L1_2".
// A name without digits gives 0.
int LevelManager::LevelNumberOf(const std::string& sceneName) {
    long long number = 0;
    bool any = false;
    for (char c : sceneName) {
        if (c < '0' || c > '9') continue;
        any = true;
        number = number * 10 + (c - '0');
        // Tested after each digit, so the long long never comes near overflow and the final cast
        // fits an int.
        if (number > INT_MAX) return 0;  // no level scene carries a number this long
    }
    return any ? static_cast<int>(number) : 0;
}

int LevelManager::PlayableLevelOrFirst(int level) { return level >= 1 && level <= kGameplayLevels ? level : 1; }

// Publishes the instance and works out the numbers the other methods use.
void LevelManager::Awake() {
    instance = this;
    playingFromLS = Prefs::GetInt(keys::playingFromLS, 0) != 0;
    noOfLevelsInBuild = SceneManager::sceneCountInBuildSettings();
    noOfNonGameplayLevels = noOfLevelsInBuild - noOfGameplayLevels;
    const int loops = Prefs::GetInt(keys::loopCount, 0);
    Scene* scene = SceneManager::GetActiveScene();
    levelName = scene ? scene->name : std::string();
    levelNum = LevelNumberOf(levelName);
    // Level 3 after two loops plays as 3 + 2 * 48 = 99; levelNum stays 3 for the saved progress.
    playingLevelNum = levelNum + loops * kGameplayLevels;
    nextLevelNum = playingLevelNum + 1;
}

void LevelManager::Start() {
    // levelComplete counts up from this copy, leaving levelNum as the level of the scene.
    currentLevel_ = levelNum;
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Start, "Level_" + std::to_string(playingLevelNum) + " Start");
}

void LevelManager::OnDestroy() {
    // Clears the pointer only if it is still this object, so a manager that woke later keeps its
    // place.
    if (instance.get() == this) instance = nullptr;
}

// Call it once per win, since each call moves currentLevel_ on by one.
void LevelManager::levelComplete() {
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Complete,
                                       "Level_" + std::to_string(playingLevelNum) + " Completed");
    ++currentLevel_;
    Prefs::SetInt(keys::DisplayLevel, playingLevelNum + 1);
    // Winning level 48 makes currentLevel_ 49. Outside a replay that 49 is what gets saved, before
    // the member goes back to 1.
    if (currentLevel_ > kGameplayLevels) {
        Prefs::SetInt(keys::loopCount, 0);
        // A replay of the last level from the map is a replay like any other: the progress the
        // player has reached stays where it is.
        if (!playingFromLS) Prefs::SetInt(keys::currentLevel, currentLevel_);
        currentLevel_ = 1;
        Prefs::SetInt(keys::Newlevel, 1);
    } else if (!playingFromLS) {
        Prefs::SetInt(keys::currentLevel, currentLevel_);
    }
    Prefs::SetInt(keys::isLevelComplete, 1);
    // Read back after the writes above, so it holds the new level on a normal win and the
    // unchanged progress on a replay.
    Prefs::SetInt(keys::SelectedLevel, Prefs::GetInt(keys::currentLevel, 1));
}

// The notes about a replay are saved before the scene change, which takes this object's scene
// away. It uses the playingFromLS value read in Awake, not the store's present one.
void LevelManager::advanceToNextLevel() {
    if (playingFromLS) {
        Prefs::SetInt(keys::levelSelection, 1);
        Prefs::SetInt(keys::lastPlayedLevel, levelNum);
    }
    // Everything of the level goes with the scene it belongs to; there is no collector to run.
    SceneManager::LoadScene("LevelProgression");
}

void LevelManager::Bind(TypeBuilder<LevelManager>& b) {
    b.Static("instance", &LevelManager::instance)
        .Field("noOfGameplayLevels", &LevelManager::noOfGameplayLevels)
        .Field("noOfNonGameplayLevels", &LevelManager::noOfNonGameplayLevels)
        .Field("noOfLevelsInBuild", &LevelManager::noOfLevelsInBuild)
        .Field("levelNum", &LevelManager::levelNum)
        .Field("playingLevelNum", &LevelManager::playingLevelNum)
        .Field("nextLevelNum", &LevelManager::nextLevelNum)
        .Field("playingFromLS", &LevelManager::playingFromLS)
        .Field("levelName", &LevelManager::levelName)
        .Field("CurrentLevel", &LevelManager::currentLevel_)
        .Field("NextLevel", &LevelManager::nextLevel_)
        .Method("levelComplete", &LevelManager::levelComplete)
        .Method("advanceToNextLevel", &LevelManager::advanceToNextLevel)
        .Method("setUI", &LevelManager::setUI);
}

}  // namespace hr::game
