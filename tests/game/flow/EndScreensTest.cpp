// The end screens: the level-complete screen and its stamp, the crash screen and its time-out
// variant, the free continue, the restart, the interstitial request and the progression events.
#include <algorithm>

#include "FlowTest.h"
#include "game/ads/AdvertHandler.h"
#include "game/ads/JCBridge.h"
#include "platform/HouseAds.h"
#include "reflect/SceneLoader.h"
#include "support/Pointer.h"
#include "game/character/CharStateScript.h"
#include "game/race/CarPositionStatus.h"
#include "game/traps/TrapParentObject.h"

namespace hr::game::test {
namespace {

// Checks what the player meets after a race ends, by a win, a loss, a crash or a time-out. A test
// loads a level, brings the race to its end or calls the screen's method directly, then lets game
// time pass and reads active objects, saved values and the analytics file. Most screens build up
// over time, so the RunFor lengths are part of what is tested. The fixture counts interstitial
// requests from SetUp on, across every level a test loads.
class EndScreens : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The handler captures this fixture, which is destroyed after its test, so TearDown must
        // unsubscribe it; otherwise a later test's request would call into a dead object.
        interstitialToken_ = JCBridge::OnLaunchAdInterstitial.Subscribe([this] { ++interstitials_; });
    }
    void TearDown() override {
        JCBridge::OnLaunchAdInterstitial.Unsubscribe(interstitialToken_);
        FlowTest::TearDown();
    }
    /// Starts the race and lets it run a little, so the racers are out on the course.
    UiManager* Racing(int level) {
        // Declaring Racing(int) hides the base fixture's Racing() without arguments, so tests in
        // this class have to name their level.
        UiManager* ui = LoadLevel(level);
        ui->startButtonPressed();
        RunFor(0.5);
        return ui;
    }
    /// Crashes racers 0 and 1 where they stand and asks for the crash screen.
    static void Crash(UiManager* ui) {
        // Setting the flags by hand stands in for a real collision, so the crash screen can be
        // tested at a known moment on a course where nobody has to hit anything.
        for (int i : {0, 1}) Race()->oppCars[i].charState->crashed = true;
        TweenController::isCrashed = true;
        ui->showGameOverUI(true);
    }
    int interstitials_ = 0;
    Event<>::Token interstitialToken_ = 0;
};

TEST_F(EndScreens, AWonRaceOpensTheLevelCompleteScreenWithItsStamp) {
    struct Case {
        int level;
        const char* stamp;
        float fillFrom, fillTo;
        int red;  // index of the set's level coloured red, -1 none
    };
    // The stamp grows by a fifth of its full size in both cases, from 0.0667 to 0.2667 and from
    // 0.8 to 1.0. The two checks during the fill need it strictly between those ends, so a stamp
    // that jumped straight to its final value would fail.
    for (Case c : {Case{1, "33% Completed", 0.0667f, 0.2667f, 1}, Case{3, "100% Completed", 0.8f, 1.0f, -1}}) {
        SCOPED_TRACE(c.level);
        UiManager* ui = LoadLevel(c.level);
        RaceToTheFinish(ui);
        ASSERT_TRUE(Race()->isLevelComplete);
        EXPECT_FALSE(Active("GameplayUI/HUD")) << "the finish music took over when the last racer came in";
        EXPECT_FALSE(Active("GameplayUI/Pedal"));
        RunFor(1.05);  // two frames to the screen, then its first second
        ASSERT_TRUE(Active("GameplayUI/LevelComplete"));
        EXPECT_EQ(UiManager::playerRank, 1);
        EXPECT_TRUE(Active("GameplayUI/LevelComplete/RankPallete"));
        EXPECT_FALSE(Active("GameplayUI/LevelComplete/RankPallete/FirstRank")) << "the finish reports 0 stars";
        EXPECT_FALSE(Active("GameplayUI/LevelComplete/RankPallete/ThirdRank"));
        for (int i = 0; i < 3; ++i) {
            const bool red = ui->levelsNumber[i]->color == Color(1, 0, 0, 1);
            // With c.red at -1 no index matches, so the same comparison then demands that none of
            // the three numbers is red.
            EXPECT_EQ(red, i == c.red) << "set level " << i;
        }
        RunFor(0.1);
        EXPECT_GT(ui->achivementStamp->fillAmount, c.fillFrom) << "the stamp is filling";
        EXPECT_LT(ui->achivementStamp->fillAmount, c.fillTo);
        RunFor(1.5);
        EXPECT_NEAR(ui->achivementStamp->fillAmount, c.fillTo, 1e-3);
        EXPECT_EQ(ui->finishStamp->text, c.stamp);
        EXPECT_TRUE(Active("GameplayUI/LevelComplete/NextButton"));
        EXPECT_FALSE(Active("GameplayUI/LevelComplete/RetryButton"));
        EXPECT_TRUE(ButtonsEnabled(ui));
    }
    // The counter is not reset between the two cases, so this one request is the total for both
    // levels.
    EXPECT_EQ(interstitials_, 1) << "level 1 requests none, level 3 one";
    std::vector<std::string> p = Progressions();
    EXPECT_EQ(std::count(p.begin(), p.end(), "Level_1 Completed"), 1) << "the level manager sends the other one";
    EXPECT_EQ(std::count(p.begin(), p.end(), "Level_3 Completed"), 1);
}

TEST_F(EndScreens, TheBestStarsOfALevelAreKept) {
    Prefs::SetInt("starsOfLevel1", 2);
    UiManager* ui = LoadLevel(1);
    // A result of 0 stars must leave the saved 2 alone, and the 3 that follows must replace it, so
    // both sides of the comparison are covered.
    ui->showLevelCompleteUI(true, 0);
    EXPECT_EQ(Prefs::GetInt("starsOfLevel1", -1), 2);
    ui->showLevelCompleteUI(true, 3);
    EXPECT_EQ(Prefs::GetInt("starsOfLevel1", -1), 3);
    RunFor(1.1);
    EXPECT_TRUE(Active("GameplayUI/LevelComplete/RankPallete/FirstRank")) << "three stars: the first badge";
}

TEST_F(EndScreens, TheCrashScreenBuildsUpForThreeSecondsBeforeItsButtonsLive) {
    UiManager* ui = Racing(3);
    // The heavy count is compared with its value just before the crash, because the race itself
    // may already have raised it.
    const int heavy = Haptics::heavyCount;
    Crash(ui);
    EXPECT_FALSE(ButtonsEnabled(ui));
    EXPECT_FALSE(Active("GameplayUI/HUD"));
    EXPECT_EQ(UiManager::lossCount, 1);
    EXPECT_EQ(Haptics::heavyCount, heavy + 1);
    EXPECT_EQ(Haptics::failureCount, 1);
    // Counting frames until the buttons come alive measures the delay itself. The cap of 5 s ends
    // the loop if they never do, and the check on t then fails instead of the test hanging.
    double t = 0;
    while (!ButtonsEnabled(ui) && t < 5) Frame(), t += kFrame;
    EXPECT_NEAR(t, 3.0, 2.5 * kFrame) << "3.0 s of build-up, then a frame for the interstitial";
    EXPECT_TRUE(Active("GameplayUI/GameOver/ContinueButton"));
    EXPECT_FALSE(Active("GameplayUI/GameOver/SkipButton"));
    EXPECT_EQ(interstitials_, 1);
    EXPECT_EQ(Time::timeScale, 1);
    std::vector<std::string> p = Progressions();
    EXPECT_EQ(std::count(p.begin(), p.end(), "Level_3 Crashed"), 2) << "when it opens and when it is complete";
}

TEST_F(EndScreens, FromLevelThreeTheButtonsWaitForTheInterstitialToClose) {
    HouseAds().Configure(HouseAdSettings{});
    UiManager* ui = LoadLevel(3);
    Result<GameObject*> handlerMade = SceneLoader::Template("AdvertHandler");
    ASSERT_TRUE(handlerMade.ok()) << handlerMade.ToString();
    GameObject* handler = handlerMade.ok() ? *handlerMade : nullptr;
    // The advert handler has to exist, and have had time to load an advert, before the crash.
    // Without a loaded interstitial there would be nothing on screen for the buttons to wait
    // behind.
    Instantiate(handler);
    RunFor(1);  // the interstitial loads
    ui->startButtonPressed();
    RunFor(0.5);
    Crash(ui);
    RunFor(3.2);
    ASSERT_EQ(interstitials_, 1);
    ASSERT_TRUE(HouseAds().fullScreenAd());
    EXPECT_FALSE(ButtonsEnabled(ui)) << "not behind the advert";
    // By now 6.4 s have passed since the crash, well beyond the 3 s build-up, so only the open
    // advert can still be holding the buttons back.
    RunFor(3.2);  // its count-down to the close control
    EXPECT_FALSE(ButtonsEnabled(ui));
    hr::test::QueueClick("HouseAdInterstitial/Close");
    RunFor(0.2);
    EXPECT_EQ(HouseAds().fullScreenAd(), nullptr);
    EXPECT_TRUE(ButtonsEnabled(ui));
    HouseAds().Close();
}

TEST_F(EndScreens, TheTimeOutVariantSendsOnlyTheSecondEventAndCountsNoLoss) {
    UiManager* ui = Racing(1);
    ui->timeOutUI();
    EXPECT_EQ(UiManager::lossCount, 0);
    RunFor(3.2);
    EXPECT_TRUE(Active("GameplayUI/GameOver/ContinueButton"));
    EXPECT_EQ(interstitials_, 0) << "level 1";
    std::vector<std::string> p = Progressions();
    EXPECT_EQ(std::count(p.begin(), p.end(), "Level_1 Crashed"), 1);
}

TEST_F(EndScreens, SkipControlsAppearFromTheFourthFailureInARowAndAWinResetsTheCount) {
    UiManager* ui = Racing(1);
    // The race is loaded once and the same racers crash four times. Each round waits out the
    // build-up, continues, and gives the drop-in 1.2 s to finish, so the next crash starts from
    // racers that are back on the course.
    for (int i = 1; i <= 4; ++i) {
        Crash(ui);
        RunFor(3.2);
        EXPECT_EQ(Active("GameplayUI/GameOver/SkipButton"), i >= 4) << "failure " << i;
        ui->gameOverContinue();
        RunFor(1.2);
    }
    ui->showLevelCompleteUI(true, 0);
    EXPECT_EQ(UiManager::lossCount, 0);
    ui->showLevelCompleteUI(false, 0);
    EXPECT_EQ(UiManager::lossCount, 1);
    EXPECT_EQ(UiManager::playerRank, 0);
}

TEST_F(EndScreens, TheContinueWithNoTrapToBlastBringsTheCrashedRacersBack) {
    UiManager* ui = Racing(1);
    TweenController* race = Race();
    ASSERT_FALSE(race->TrapToBlast) << "no blast sensor met a trap";
    Crash(ui);
    RunFor(3.2);
    ui->gameOverContinue();
    EXPECT_FALSE(Active("GameplayUI/GameOver"));
    EXPECT_TRUE(Active("GameplayUI/HUD"));
    GameObject* moving = race->oppCars[0].charState->movingCharacter.get();
    const float place = moving->transform()->localPosition().y;
    // The drop must start slowly: an even fall from 100 that lands at 1.05 s would be down to
    // about 48 after 0.55 s and fail the check for more than 50. The racer also stays marked as
    // crashed until it has landed.
    RunFor(0.55);
    EXPECT_GT(moving->transform()->localPosition().y, place + 50) << "dropping in from 100 above";
    EXPECT_TRUE(race->oppCars[0].charState->crashed);
    RunFor(0.5);
    EXPECT_NEAR(moving->transform()->localPosition().y, place, 1e-3);
    EXPECT_FALSE(race->oppCars[0].charState->crashed);
    EXPECT_FALSE(race->oppCars[1].charState->crashed);
    EXPECT_TRUE(race->oppCars[0].carPos->allowMove);
    EXPECT_FALSE(TweenController::isCrashed);
    EXPECT_TRUE(Active("GameplayUI/Pedal"));
}

TEST_F(EndScreens, TheContinueBlastsTheTrapWhoseDeadlyPartTheSensorMet) {
    // The sensor meets a blade deep inside a trap; the continue hides the trap's body, found from
    // the blade through its nearest ancestor that is a trap.
    UiManager* ui = Racing(1);
    GameObject* trap = GameObject::Create("Trap");
    GameObject* body = GameObject::Create("Body");
    GameObject* rotor = GameObject::Create("Rotor");
    GameObject* blade = GameObject::Create("Blade");
    body->transform()->SetParent(trap->transform());
    rotor->transform()->SetParent(body->transform());
    blade->transform()->SetParent(rotor->transform());
    trap->AddComponent<TrapParentObject>()->trapParent = body;
    // Setting the blade directly replaces the sensor's contact, so the test covers only the way
    // from the blade up to the trap. The blade has no trap component and neither do Rotor and
    // Body, so the search has to climb three levels.
    Race()->TrapToBlast = blade;
    Crash(ui);
    RunFor(3.2);
    ui->gameOverContinue();
    EXPECT_FALSE(body->activeSelf()) << "the trap's body is blasted away";
    EXPECT_TRUE(trap->activeSelf());
}

TEST_F(EndScreens, TheRestartStopsTheRaceAndClearsTheNearMisses) {
    UiManager* ui = Racing(1);
    UiManager::hurdleCrossCount = 2;
    // Slow motion and a near-miss count are set up first, so the checks show that the restart
    // clears them and does not merely find them at their defaults.
    Time::timeScale = 0.25f;
    ui->gameOverRestart();
    EXPECT_EQ(UiManager::hurdleCrossCount, 0);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(Race()->enabled());
    EXPECT_TRUE(Active("GameplayUI/Loading"));
}

TEST_F(EndScreens, TheLostLevelCompleteScreenOffersARetryAndSendsTheFailEvents) {
    UiManager* ui = LoadLevel(2);
    ui->showLevelCompleteUI(false, 0);
    RunFor(2.4);
    EXPECT_TRUE(Active("GameplayUI/LevelComplete/RetryButton"));
    EXPECT_FALSE(Active("GameplayUI/LevelComplete/NextButton"));
    EXPECT_TRUE(Active("GameplayUI/LevelComplete/RankPallete/LooseText"));
    std::vector<std::string> p = Progressions();
    EXPECT_EQ(std::count(p.begin(), p.end(), "Level_2 Failed"), 1);
    std::vector<nlohmann::json> app = AppEvents();
    ASSERT_FALSE(app.empty());
    // Only the last app event is compared, so events sent earlier in the run do not matter. It is
    // level_up even though the level was lost.
    EXPECT_EQ(app.back()["event"], "level_up");
    EXPECT_EQ(app.back()["parameters"]["level"], 2);
}

}  // namespace
}  // namespace hr::game::test
