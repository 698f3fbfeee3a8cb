// The start screen, the start press, the count-down, the HUD's set-progress bar and the settings.
#include <algorithm>

#include "FlowTest.h"
#include "game/flow/HelpHandler.h"
#include "game/levels/LevelDiscription.h"

namespace hr::game::test {
namespace {

// Follows a level from its start screen through the start press into the race, and checks the
// settings and the shared screens beside it. Levels are loaded through the fixture, a button's
// method is called directly, and frames are then run up to the moment in question. Several values
// outlive a scene: firstTime and pervBarValue are static, while the haptics switch and the charges
// are in the preferences. Level numbers are turned into positions within sets of three and into
// rows of wrapping tables.
class StartScreen : public FlowTest {};

TEST_F(StartScreen, TheSplashShowsOnlyOnTheFirstStartScreenOfTheRun) {
    // Despite its name the flag is false before the first start screen and true from then on; a
    // true value at this point would mean no splash at all.
    ASSERT_FALSE(UiManager::firstTime);
    LoadLevel(1);
    EXPECT_TRUE(Active("GameplayUI/Splash"));
    EXPECT_TRUE(UiManager::firstTime);
    RunFor(1.1);
    EXPECT_FALSE(Active("GameplayUI/Splash"));
    // The next level scene of the same run (firstTime survives the load) has none.
    LoadLevel(2);
    EXPECT_FALSE(Active("GameplayUI/Splash"));
}

TEST_F(StartScreen, TheSetWidgetsShowWhereTheLevelStandsInItsSet) {
    // The place in the set is (level - 1) mod 3. Level 5 gives 1: the bar stands at 1/3 + 0.08,
    // one lock is open, and the set's first number is 4.
    struct Case {
        int level;
        float bar;
        int unlocked;
        const char* first;
    };
    for (Case c : {Case{1, 0.08f, 0, "1"}, Case{2, 1.0f / 3 + 0.08f, 1, "1"}, Case{3, 2.0f / 3 + 0.08f, 2, "1"},
                   Case{5, 1.0f / 3 + 0.08f, 1, "4"}}) {
        SCOPED_TRACE(c.level);
        UiManager* ui = LoadLevel(c.level);
        EXPECT_NEAR(UiManager::pervBarValue, c.bar, 1e-5);
        EXPECT_NEAR(ui->fillBar->fillAmount, c.bar, 1e-5);
        // Locks below the unlocked count are off and the rest are on; for level 2 that is lock 0
        // off, locks 1 and 2 on.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ui->locks[i]->enabled(), i >= c.unlocked) << "lock " << i;
        EXPECT_EQ(ui->levelsNumber[0]->text, c.first);
        EXPECT_EQ(TextAt("GameplayUI/StartUI/LevelCard/LevelNum"), "LEVEL : " + std::to_string(c.level));
    }
}

TEST_F(StartScreen, MissionAndHeadingWrapAroundTheirTablesAfterTheFirstPass) {
    ASSERT_EQ(LevelDiscription::levleDiscription.size(), 48u);
    ASSERT_EQ(LevelDiscription::levelHeading.size(), 16u);
    // Missions repeat after 48 levels and a heading covers three of them: (49 - 1) mod 48 = 0, so
    // both tables are read from their start.
    UiManager* ui = LoadLevel(49);  // the first level of the second pass
    EXPECT_EQ(ui->lvlDiscription->text, LevelDiscription::levleDiscription[0]);
    EXPECT_EQ(ui->headingText->text, LevelDiscription::levelHeading[0]);
    // (95 - 1) mod 48 = 46 is the mission's row, and 46 / 3 = 15 in whole numbers is the
    // heading's, the last one in its table.
    ui = LoadLevel(95);
    EXPECT_EQ(ui->lvlDiscription->text, LevelDiscription::levleDiscription[46]);
    EXPECT_EQ(ui->headingText->text, LevelDiscription::levelHeading[15]);
    EXPECT_EQ(ui->lvlCompleteHeading->text, LevelDiscription::levelHeading[15]);
}

TEST_F(StartScreen, ThePedalDropsInAFrameAfterWakingAndIsHandedToTheRace) {
    UiManager* ui = LoadLevel(1);
    Frame();
    EXPECT_TRUE(Active("GameplayUI/Pedal"));
    EXPECT_EQ(Race()->touchpad.get(), ui->touchPad.get());
    const float below = ui->pedal->transform()->position().y;
    RunFor(0.8);
    // The limit is 250 and not 300 because the pedal may already have moved a little when the
    // lower position was read.
    EXPECT_GT(ui->pedal->transform()->position().y, below + 250) << "from 300 below to its place";
}

TEST_F(StartScreen, TheStartPressActsOnceAndTheRaceFlagFollowsTheHudByATenthOfASecond) {
    UiManager* ui = LoadLevel(7);
    RunFor(0.5);
    TweenController* race = Race();
    ui->startButtonPressed();
    EXPECT_FALSE(Active("GameplayUI/StartUI"));
    EXPECT_TRUE(race->startEffectCalled);
    // The press does not set startRace within the call; the frame after the second press must pass
    // first.
    EXPECT_FALSE(ui->startRace) << "a frame later";
    ui->startButtonPressed();  // a double tap: the start screen has gone
    Frame();
    ASSERT_TRUE(ui->startRace);
    ASSERT_TRUE(Active("GameplayUI/HUD"));
    // Counts frames from the HUD's appearance; the bound of 1 s ends the loop if the race flag is
    // not set.
    double t = 0;
    while (!race->race && t < 1) Frame(), t += kFrame;
    // The flag can change only on a frame, hence the tolerance of one and a half frames.
    EXPECT_NEAR(t, 0.1, 1.5 * kFrame);
    EXPECT_FALSE(Active("GameplayUI/HUD/CountDownGo"));
    EXPECT_FALSE(Active("GameplayUI/HUD/CountDownReady"));
    std::vector<nlohmann::json> app = AppEvents();
    // The second press must add nothing: one start event and, for level 7, one tutorial event make
    // two.
    ASSERT_EQ(app.size(), 2u) << "one level start, and the tutorial is complete past level 6";
    EXPECT_EQ(app[0]["event"], "level_start");
    EXPECT_EQ(app[0]["parameters"]["level_name"], "Level-7");
    EXPECT_EQ(app[1]["event"], "tutorial_complete");
}

TEST_F(StartScreen, TheCountDownRunsOnScaledTime) {
    UiManager* ui = LoadLevel(1);
    ui->startButtonPressed();
    Frame();
    // The scale is halved after the HUD is up, so the 0.1 s that remains takes 0.2 s of frame
    // time.
    Time::timeScale = 0.5f;
    double t = 0;
    while (!Race()->race && t < 1) Frame(), t += kFrame;
    EXPECT_NEAR(t, 0.2, 1.5 * kFrame);
    Time::timeScale = 1;
}

TEST_F(StartScreen, TheSetProgressBarGrowsByAtMostAQuarterOverTheRace) {
    UiManager* ui = LoadLevel(2);
    const float start = UiManager::pervBarValue;
    // The peak is kept over the whole race, so a bar that overshoots and drops back is still
    // caught.
    float highest = start;
    ui->startButtonPressed();
    TouchpadController::touching = true;
    for (double t = 0; t < 40 && !Race()->isLevelComplete; t += kFrame) {
        Frame();
        highest = std::max(highest, ui->fillBar->fillAmount);
    }
    EXPECT_TRUE(Race()->isLevelComplete);
    // Level 2 starts at 1/3 + 0.08, about 0.413, so the peak must lie between about 0.613 and
    // 0.663; the extra 1e-4 is for float rounding.
    EXPECT_GT(highest, start + 0.2f);
    EXPECT_LE(highest, start + 0.25f + 1e-4f);
}

TEST_F(StartScreen, TheHapticsSwitchSavesItsOldValueSoOneMeansOff) {
    Prefs::SetInt("haptic", 1);
    UiManager* ui = LoadLevel(1);
    EXPECT_FALSE(Haptics::enabled) << "\"haptic\" = 1 is off";
    // Off becomes on and 0 is saved; the next press turns it off and saves 1. The saved number is
    // the state before the press, and loading must read it the same way round.
    ui->hapticSwitchButtonClicked();
    EXPECT_TRUE(Haptics::enabled);
    EXPECT_EQ(Prefs::GetInt("haptic", -1), 0);
    ui->hapticSwitchButtonClicked();
    EXPECT_FALSE(Haptics::enabled);
    EXPECT_EQ(Prefs::GetInt("haptic", -1), 1);
}

TEST_F(StartScreen, TheSettingsPanelIgnoresPressesWhileItSlides) {
    UiManager* ui = LoadLevel(1);
    GameObject* panel = ui->settingsPanel.get();
    const Vector3 place = panel->transform()->localPosition();
    ui->settingsButtonClicked();
    EXPECT_TRUE(panel->activeSelf());
    RunFor(0.3);
    ui->settingsButtonClicked();  // still sliding in
    EXPECT_TRUE(panel->activeSelf());
    // The slide in is over by now, so the next press is taken and closes the panel.
    RunFor(1.0);
    ui->settingsButtonClicked();  // closes: hidden 0.5 s later, before the 0.6 s slide ends
    RunFor(0.3);
    ui->settingsButtonClicked();  // ignored while it slides out
    EXPECT_TRUE(panel->activeSelf());
    // 0.3 + 0.25 s after the closing press is just past the 0.5 s at which the panel is hidden.
    RunFor(0.25);
    EXPECT_FALSE(panel->activeSelf());
    // Hiding cuts the slide short, so the position has to be restored, or the panel would open
    // from the wrong place next time.
    EXPECT_NEAR(Distance(panel->transform()->localPosition(), place), 0, 1e-3) << "back at its place";
}

}  // namespace
}  // namespace hr::game::test

namespace hr::game::test {
namespace {

TEST_F(StartScreen, ASecondSetOfSharedScreensRemovesItselfAndKeepsTheSavedCharges) {
    Prefs::SetInt("FlyingPowerCount", 9);
    UiManager* ui = LoadLevel(1);
    // Loading additively keeps the first set of screens alive, so two controllers meet and the
    // newcomer has to give way.
    ASSERT_TRUE(Runtime::Get().LoadSceneNow("GameplayEssentials", LoadSceneMode::Additive));
    RunFor(0.1);
    EXPECT_EQ(UiManager::instance.get(), ui);
    ASSERT_TRUE(HelpHandler::instance);
    EXPECT_EQ(HelpHandler::instance->gameObject(), ui->gameObject());
    // Looks through the root objects of every loaded scene, so a leftover copy is found whichever
    // scene it belongs to.
    int screens = 0;
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        for (GameObject* root : SceneManager::GetSceneAt(i)->roots) screens += root->GetComponent<UiManager>() ? 1 : 0;
    EXPECT_EQ(screens, 1);
    // A controller saves its charges when it goes; the copy that removes itself must not write its
    // own numbers over the stored 9.
    EXPECT_EQ(Prefs::GetInt("FlyingPowerCount", -1), 9);
}

}  // namespace
}  // namespace hr::game::test
