// The tutorial hints and the drift time bar.
#include "FlowTest.h"
#include "game/flow/HelpHandler.h"
#include "game/flow/TimeBarController.h"

namespace hr::game::test {
namespace {

// Checks when the tutorial hints may appear, how they stop and restart game time, and how the
// drift time bar enters. The saved display level decides the hint flags on the race controller;
// HelpHandler then drives Time::timeScale and the help panels as its methods are called. The tests
// call those methods directly, so no racer has to reach a hint's place on the course.
class Hints : public FlowTest {};

TEST_F(Hints, TheSavedProgressDecidesWhichHintsALevelMayShow) {
    struct Case {
        int displayLevel;
        bool drift, flip;
    };
    for (Case c : {Case{1, true, false}, Case{2, false, true}, Case{3, false, false}}) {
        SCOPED_TRACE(c.displayLevel);
        // The saved level has to be written before LoadLevel(), because the flags are read right
        // after the load and its first frame.
        Prefs::SetInt("DisplayLevel", c.displayLevel);
        LoadLevel(c.displayLevel);
        EXPECT_EQ(Race()->driftHelpEnabled, c.drift);
        EXPECT_EQ(Race()->flipHelpEnabled, c.flip);
    }
}

TEST_F(Hints, TheFlipHintFreezesTheGameUntilThePedalIsHeldAndEndsForTheLevel) {
    Prefs::SetInt("DisplayLevel", 2);
    UiManager* ui = LoadLevel(2);
    HelpHandler* help = HelpHandler::instance.get();
    ASSERT_TRUE(help);
    help->flipInstructions();
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(ui->helpUI->activeSelf());
    // The hint looks at the pedal anew on each call, so the test changes the touch state and calls
    // again to see time start or freeze.
    TouchpadController::touching = true;
    help->flipInstructions();
    EXPECT_EQ(Time::timeScale, 1);
    TouchpadController::touching = false;
    help->flipInstructions();
    EXPECT_EQ(Time::timeScale, 0) << "letting go freezes it again at once";
    help->endFlipInstructions();
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(ui->helpUI->activeSelf());
    EXPECT_FALSE(Race()->flipHelpEnabled);
    help->flipInstructions();
    EXPECT_EQ(Time::timeScale, 1) << "shown once per level";
}

TEST_F(Hints, TheDriftHintEndsCleanlyInALevelWithoutAPlayerRacer) {
    UiManager* ui = LoadLevel(1);
    HelpHandler* help = HelpHandler::instance.get();
    ASSERT_FALSE(Race()->playerCar.car);
    help->driftInstructions();
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(ui->inZoneHelp->activeSelf());
    help->endDriftHelp();
    EXPECT_EQ(Time::timeScale, 0.25f);
    EXPECT_TRUE(ui->postDriftHelp->activeSelf());
    // At quarter speed 0.2 s of game time takes 0.8 s, so a second is enough for the closing panel
    // to finish and normal speed to return.
    RunFor(1.0);  // 0.2 s of game time at quarter speed
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(ui->helpUI->activeSelf());
    EXPECT_FALSE(ui->postDriftHelp->activeSelf());
    EXPECT_FALSE(help->showHelp);
}

TEST_F(Hints, TheTimeBarDropsInOnlyDuringARace) {
    UiManager* ui = LoadLevel(1);
    GameObject* bar = FindObjectByPath("GameplayUI/HUD/TimeBarHolder/TimeBar");
    ASSERT_TRUE(bar);
    GameObject* holder = bar->transform()->parent()->gameObject();
    holder->SetActive(true);
    ui->gameplayUI->SetActive(true);
    const Vector3 place = holder->transform()->position();
    Frame();
    EXPECT_NEAR(Distance(holder->transform()->position(), place), 0, 1e-3) << "before the start press nothing moves";
    // The bar takes its starting place when its holder is switched on, so the holder goes off
    // before the start press and on again once the race runs. The height is read straight after
    // that, before another frame can lower it.
    holder->SetActive(false);
    ui->startButtonPressed();
    Frame();
    holder->SetActive(true);
    EXPECT_GT(holder->transform()->position().y, place.y + 90);
    RunFor(1.05);
    EXPECT_NEAR(Distance(holder->transform()->position(), place), 0, 1e-3);
}

}  // namespace
}  // namespace hr::game::test
