// The level manager, the loader, the coin total, the real-time wait and the developer's way back.
#include <climits>

#include "game/levels/ChangeScene.h"
#include "game/levels/LevelManager.h"
#include "game/levels/SavedKeys.h"
#include "game/levels/ScoreManager.h"
#include "game/levels/StaticRoutine.h"
#include "game/levels/LevelsTest.h"

namespace hr::game::test {
namespace {

// Tests how progress is read, moved and stored, mostly by saving keys, opening a scene and
// comparing the keys and the manager's fields afterwards. Keys must be saved before the scene
// opens, because the manager and the score keeper take them in as they wake. The stored level, the
// number shown to the player and the manager's value in memory can differ, above all after a loop,
// in a free replay and after the last level. The remaining tests cover the loader, coins that are
// lost unless saved, and a wait on real time.
LevelManager* Manager() { return LevelManager::instance.get(); }

TEST(LevelNumberTest, AllDigitsOfTheSceneNameInOrder) {
    // The digits are joined, whatever lies between them: "Le1vel-2" gives 1 and 2, so 12, and the
    // dash is not a sign. A name without digits, or with a number too big for an int, gives 0.
    struct Case {
        const char* name;
        int number;
    } cases[] = {
        {"Level7", 7},       {"Level12", 12},   {"Le1vel-2", 12}, {"Level048", 48}, {"Loader", 0},
        {"", 0},             {"LevelProgression", 0},            {"99999999999", 0},  // no int holds it
    };
    for (const Case& c : cases) EXPECT_EQ(LevelManager::LevelNumberOf(c.name), c.number) << c.name;
}

TEST(LevelNumberTest, OnlyPlayableLevelsAreLoadedAsThemselves) {
    EXPECT_EQ(LevelManager::PlayableLevelOrFirst(1), 1);
    EXPECT_EQ(LevelManager::PlayableLevelOrFirst(48), 48);
    // Everything outside 1 to 48 falls back to level 1; the values lie on both sides of the range,
    // with 0 and 49 right at its edges.
    for (int bad : {0, -3, 49, 1000, INT_MIN}) EXPECT_EQ(LevelManager::PlayableLevelOrFirst(bad), 1) << bad;
}

using LevelManagerTest = LevelsTest;

TEST_F(LevelManagerTest, WakeReadsTheLevelFromTheSceneAndAddsTheLoops) {
    // One loop adds 48 levels: scene 12 is played as 12 + 48 = 60 and is followed by 61, while the
    // current level stays 12.
    Saved({{keys::loopCount, 1}, {keys::playingFromLS, 1}});
    Open("Level12");
    ASSERT_TRUE(Manager());
    EXPECT_EQ(Manager()->levelName, "Level12");
    EXPECT_EQ(Manager()->levelNum, 12);
    EXPECT_EQ(Manager()->playingLevelNum, 60);
    EXPECT_EQ(Manager()->nextLevelNum, 61);
    EXPECT_EQ(Manager()->CurrentLevel(), 12);
    EXPECT_TRUE(Manager()->playingFromLS);
    EXPECT_EQ(Manager()->noOfLevelsInBuild, 15);
    // The subtraction gives -33 with the 15 scenes of this build, so code that uses this field
    // must expect a negative number.
    EXPECT_EQ(Manager()->noOfNonGameplayLevels, 15 - 48);
}

TEST_F(LevelManagerTest, WinningALevelMovesEveryProgressKey) {
    Saved({{keys::currentLevel, 3}});
    Open("Level3");
    Manager()->levelComplete();
    EXPECT_EQ(Manager()->CurrentLevel(), 4);
    EXPECT_EQ(Int(keys::currentLevel), 4);
    EXPECT_EQ(Int(keys::DisplayLevel), 4);
    EXPECT_EQ(Int(keys::SelectedLevel), 4);  // copied after "currentLevel" moved
    EXPECT_EQ(Int(keys::isLevelComplete), 1);
    // These two keys belong to the end of the whole game; an ordinary win must not even create
    // them.
    EXPECT_FALSE(Prefs::HasKey(keys::Newlevel));
    EXPECT_FALSE(Prefs::HasKey(keys::loopCount));
}

TEST_F(LevelManagerTest, DisplayLevelFollowsTheNumberShownAfterALoop) {
    // The loop raises the number shown, 3 + 48 = 51 and then 52, but the stored level still goes
    // from 3 to 4, within the 48 scenes.
    Saved({{keys::loopCount, 1}, {keys::currentLevel, 3}});
    Open("Level3");
    Manager()->levelComplete();
    EXPECT_EQ(Int(keys::DisplayLevel), 52);  // playingLevelNum 51 + 1
    EXPECT_EQ(Int(keys::currentLevel), 4);
}

TEST_F(LevelManagerTest, AFreeReplayKeepsTheLevelReached) {
    // In a free replay the stored level stays at 20 and SelectedLevel is copied from it, whereas
    // DisplayLevel follows the level played, 12 + 1 = 13.
    Saved({{keys::currentLevel, 20}, {keys::playingFromLS, 1}});
    Open("Level12");
    Manager()->levelComplete();
    EXPECT_EQ(Int(keys::currentLevel), 20);
    EXPECT_EQ(Int(keys::DisplayLevel), 13);
    EXPECT_EQ(Int(keys::SelectedLevel), 20);
    EXPECT_EQ(Int(keys::isLevelComplete), 1);
}

TEST_F(LevelManagerTest, WinningTheLastLevelStores49AndStartsTheCountAgain) {
    Saved({{keys::currentLevel, 48}, {keys::loopCount, 0}});
    Open("Level48");
    Manager()->levelComplete();
    // 49 is stored as it is, one past the last level, while the manager's own value starts again
    // at 1. Code that reads the key has to handle 49.
    EXPECT_EQ(Int(keys::currentLevel), 49);
    EXPECT_EQ(Int(keys::SelectedLevel), 49);
    EXPECT_EQ(Int(keys::DisplayLevel), 49);
    EXPECT_EQ(Int(keys::loopCount), 0);
    EXPECT_EQ(Int(keys::Newlevel), 1);
    EXPECT_EQ(Manager()->CurrentLevel(), 1);
}

TEST_F(LevelManagerTest, AFreeReplayOfTheLastLevelKeepsTheLevelReachedToo) {
    // The replay flag protects the stored 30 at the end of the game too; DisplayLevel and Newlevel
    // are still written as after a normal win.
    Saved({{keys::currentLevel, 30}, {keys::playingFromLS, 1}});
    Open("Level48");
    Manager()->levelComplete();
    EXPECT_EQ(Int(keys::currentLevel), 30);
    EXPECT_EQ(Int(keys::SelectedLevel), 30);
    EXPECT_EQ(Int(keys::DisplayLevel), 49);
    EXPECT_EQ(Int(keys::Newlevel), 1);
}

TEST_F(LevelManagerTest, AdvancingOpensTheMapAndRemembersAFreelyChosenLevel) {
    for (bool fromMap : {false, true}) {
        SCOPED_TRACE(fromMap ? "free replay" : "normal play");
        // Both passes share one fixture, so the keys left by the first must go before the second.
        Prefs::DeleteAll();
        Saved({{keys::playingFromLS, fromMap ? 1 : 0}});
        Open("Level7");
        // The scene change is asked for here and takes effect with the frame below.
        Manager()->advanceToNextLevel();
        Frame();
        EXPECT_EQ(ActiveScene(), "LevelProgression");
        // The map consumes "levelSelection" as it wakes and sets "playingFromLS" from it.
        EXPECT_EQ(Int(keys::playingFromLS), fromMap ? 1 : 0);
        EXPECT_EQ(Int(keys::lastPlayedLevel), fromMap ? 7 : -999);
        EXPECT_EQ(Int(keys::levelSelection), 0);
    }
}

// ---- the loader --------------------------------------------------------------------------------

TEST_F(LevelManagerTest, LoaderOpensTheSavedLevelWithTheSharedSceneOnTop) {
    struct Case {
        const char* what;
        int saved;  // INT_MIN: nothing saved
        const char* level;
    } cases[] = {
        {"first launch", INT_MIN, "Level1"},
        {"level reached", 7, "Level7"},
        {"just won the last level", 49, "Level1"},
        {"nonsense", -4, "Level1"},
        {"zero", 0, "Level1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row needs a fresh runtime and empty preferences, or the level saved by one row
        // would decide the next.
        Runtime::Get().Reset();
        Prefs::DeleteAll();
        // Set to 1 so that the 0 found at the end proves that the loader cleared it.
        Saved({{keys::playingFromLS, 1}});
        // The first row stores nothing, and the last check reads the key with INT_MIN as its
        // fallback, so a key that is still absent compares equal.
        if (c.saved != INT_MIN) Saved({{keys::currentLevel, c.saved}});
        Open("Loader");
        // Leaves a few frames for the loader to wake and for the level and the shared scene to
        // load.
        for (int i = 0; i < 4; ++i) Frame();
        EXPECT_EQ(ActiveScene(), c.level);
        EXPECT_TRUE(SceneManager::GetSceneByName("GameplayEssentials"));
        // Exactly two: the level and the shared scene. The loader's own scene must be gone.
        EXPECT_EQ(SceneManager::sceneCount(), 2);
        EXPECT_EQ(Int(keys::home), 1);
        EXPECT_EQ(Int(keys::playingFromLS), 0);
        // The loader does not mend the stored level; the map does when it wraps.
        EXPECT_EQ(Int(keys::currentLevel, INT_MIN), c.saved);
    }
}

// ---- coins -------------------------------------------------------------------------------------

TEST_F(LevelManagerTest, CoinsAreKeptOnlyWhenSaved) {
    Saved({{keys::totalCoins, 120}});
    Open("Level2");
    ScoreManager* score = ScoreManager::instance.get();
    ASSERT_TRUE(score);
    EXPECT_EQ(score->totalCoins, 120);
    // 120 + 10 + 2 = 132 exists in memory alone; the stored key still says 120.
    score->updateTotalScore(10);
    score->updateTotalScore(2);
    EXPECT_EQ(score->totalCoins, 132);
    EXPECT_EQ(Int(keys::totalCoins), 120);

    Open("Level2");  // a restart after a crash: this run's coins are gone
    EXPECT_EQ(ScoreManager::instance->totalCoins, 120);
    // The reopened level began from the stored 120, so the save writes 125; the 12 coins of the
    // dropped run must not come back.
    ScoreManager::instance->updateTotalScore(5);
    ScoreManager::instance->saveScore();
    EXPECT_EQ(Int(keys::totalCoins), 125);
    Open("Level3");
    EXPECT_EQ(ScoreManager::instance->totalCoins, 125);
}

// ---- the real-time wait ------------------------------------------------------------------------

class Waiter : public Behaviour {
public:
    double endedAt = -1;
    // Notes the real time at which the wait resumed. endedAt stays at -1 until then, so a negative
    // value means that the wait is still going on.
    Routine Wait(float delay) {
        co_await StaticRoutine::WaitForRealTime(delay);
        endedAt = Time::realtimeSinceStartup;
    }
};

TEST_F(LevelManagerTest, RealTimeWaitIgnoresTheTimeScaleAndEndsAtOnceWithoutADelay) {
    Open("Level1");
    Frame();
    auto* w = GameObject::Create("Waiter")->AddComponent<Waiter>();
    // No frame is run between the start and the check, so a wait of zero has to finish inside
    // StartRoutine.
    w->StartRoutine(w->Wait(0));
    EXPECT_GE(w->endedAt, 0);  // within the call

    // At scale 0 a wait on scaled time would not end at all; this one must be open after 0.9 s and
    // over after 1.1 s.
    Time::timeScale = 0;
    auto* slow = GameObject::Create("Slow")->AddComponent<Waiter>();
    const double start = Time::realtimeSinceStartup;
    slow->StartRoutine(slow->Wait(1));
    RunFor(0.9);
    EXPECT_LT(slow->endedAt, 0);
    RunFor(0.2);
    ASSERT_GE(slow->endedAt, 0);
    EXPECT_NEAR(slow->endedAt - start, 1.0, 1.5 * kFrame);
}

TEST_F(LevelManagerTest, ChangeSceneGoesBackToTheFirstSceneAndCounts) {
    Open("Level4");
    const int before = ChangeScene::sceneNumber;
    // The counter goes by calls and not by the scene reached: it rises from 5 to 6 although the
    // game returns to the loader.
    EXPECT_EQ(before, 5);
    auto* c = GameObject::Create("Dev")->AddComponent<ChangeScene>();
    c->nextScene();
    Frame();
    EXPECT_EQ(ActiveScene(), "Loader");
    EXPECT_EQ(ChangeScene::sceneNumber, 6);
}

}  // namespace
}  // namespace hr::game::test
