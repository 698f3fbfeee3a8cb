// Score popups, praise and near-miss texts, the fever bar and the two powers.
#include <algorithm>

#include "FlowTest.h"
#include "game/character/CharStateScript.h"
#include "game/race/CarPositionStatus.h"
#include "reflect/SceneLoader.h"

namespace hr::game::test {
namespace {

// Exercises the score popups, the praise texts, the fever bar and the two powers on a race that
// has really been started. Racing() loads level 1, presses start and waits, and the tests then
// call the controller's methods as buttons and triggers would. Much of it is about time: a text's
// stay on screen, the gate after a blast press and the landing after a flight are probed shortly
// before and after their limits. Charges link the tests' subjects, since they are earned, spent,
// saved on destruction and read back by the next controller.
class Powers : public FlowTest {
protected:
    // The 0.3 s outlasts the frame until the HUD shows and the tenth of a second until the race
    // flag is set, so callers get a running race.
    UiManager* Racing() {
        UiManager* ui = LoadLevel(1);
        ui->startButtonPressed();
        RunFor(0.3);
        return ui;
    }
    // Counts the texts whose own object is active; a parent that is switched off would not change
    // the number.
    static int ShownPopups(UiManager* ui) {
        int n = 0;
        for (const Ref<Text>& t : ui->scoreTexts) n += t->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(Powers, ScorePopupsFlyToTheTotalAndAFullPoolStillCounts) {
    UiManager* ui = Racing();
    // Zero and negative amounts must neither take a text from the pool nor change the running sum.
    ui->SetScore(0);
    ui->SetScore(-5);
    EXPECT_EQ(ShownPopups(ui), 0);
    EXPECT_EQ(ui->countTempScore, 0);
    const size_t pool = ui->scoreTexts.size();
    // Two calls more than there are texts: a pool of 5 would get 7 calls and end with 5 popups and
    // a sum of 50, not 70.
    for (size_t i = 0; i < pool + 2; ++i) ui->SetScore(10);
    EXPECT_EQ(ShownPopups(ui), static_cast<int>(pool));
    EXPECT_EQ(ui->countTempScore, static_cast<int>(10 * pool)) << "popups that found no free text are not shown";
    EXPECT_EQ(ui->scoreTexts[0]->text, "+10");
    // With scaled time standing still, popups that finish within the 0.8 s must be running on
    // unscaled time. The scale is put back before the checks.
    Time::timeScale = 0;  // the popups ignore the time scale
    RunFor(0.8);
    Time::timeScale = 1;
    EXPECT_EQ(ShownPopups(ui), 0);
    EXPECT_TRUE(ui->tempTotalScore->gameObject()->activeSelf());
    EXPECT_EQ(ui->tempTotalScore->text, "+" + std::to_string(10 * pool));
}

TEST_F(Powers, ASecondPraiseKeepsTheTextUpUntilItsOwnTime) {
    UiManager* ui = Racing();
    ui->popPerfect(0);
    GameObject* text = ui->perfectText->gameObject();
    EXPECT_TRUE(text->activeSelf());
    const std::vector<std::string>& words = ui->perfectStrings;
    ASSERT_EQ(words.size(), 19u);
    EXPECT_NE(std::find(words.begin(), words.end(), ui->perfectText->text), words.end());
    // The second pop comes 1.0 s after the first. At 2.0 s the first pop's time is over, so text
    // still showing proves that its hiding was put off; at 2.85 s, 1.85 s after the second pop, it
    // must be gone.
    RunFor(1.0);
    ui->popPerfect(0);
    RunFor(1.0);
    EXPECT_TRUE(text->activeSelf()) << "1.0 s after the second pop";
    RunFor(0.85);
    EXPECT_FALSE(text->activeSelf());
    ui->popNearMiss();
    EXPECT_TRUE(ui->nearMissText->activeSelf());
    RunFor(1.85);
    EXPECT_FALSE(ui->nearMissText->activeSelf());
}

TEST_F(Powers, ThreeNearMissesGiveOneBlastCharge) {
    UiManager* ui = Racing();
    ASSERT_EQ(ui->BlastPowerCount, 0);
    // Three near misses fill the indicator and the fourth starts it again at a third, so the
    // values are 1/3, 2/3, 1 and 1/3.
    const float expected[] = {1.0f / 3, 2.0f / 3, 1.0f, 1.0f / 3};
    for (int i = 0; i < 4; ++i) {
        UiManager::hurdleCrossCount += 1;  // as a crossing trigger does after a near miss
        ui->FevefillBar();
        EXPECT_NEAR(ui->fevefillBarIndicator->fillAmount, expected[i], 1e-5) << "near miss " << i + 1;
    }
    // Four misses give one charge: the third completes a set and the fourth counts towards the
    // next one.
    EXPECT_EQ(ui->BlastPowerCount, 1);
    EXPECT_EQ(ui->BlastPowerCountText->text, "1");
    // This is the other image, not the indicator checked in the loop: it stays full while a charge
    // is held, although the indicator has gone back to a third.
    EXPECT_EQ(ui->fevefillBar->fillAmount, 1);
}

TEST_F(Powers, TheBlastButtonHasAThreeSecondGateEvenWithoutCharges) {
    UiManager* ui = Racing();
    ui->ActivatePower();  // no charge: the button greys, the gate closes all the same
    EXPECT_FALSE(ui->isBlastPowerEnabled);
    // The turn by 90 degrees is the visible sign that no charge is left; the jet pack image is
    // checked the same way further down.
    EXPECT_NEAR(ui->boostImage->transform()->localEulerAngles().z, 90, 1e-3);
    // The charges arrive while the gate is shut, so the refused press that follows can be due to
    // the gate alone.
    ui->increaseBlastPowerCount(2);
    ui->ActivatePower();
    EXPECT_EQ(ui->BlastPowerCount, 2) << "within the 3 s gate";
    // The wait is just over 3 s and counts from the first press; the refused press has not made
    // the gate longer.
    RunFor(3.05);
    ASSERT_TRUE(ui->isBlastPowerEnabled);
    ui->ActivatePower();
    EXPECT_EQ(ui->BlastPowerCount, 1);
    EXPECT_EQ(Race()->fevermodeFlag, 2);
    EXPECT_EQ(UiManager::hurdleCrossCount, 0);
    // The accepted press has shut the gate again, so this one spends nothing and the count stays
    // at 1.
    ui->ActivatePower();
    EXPECT_EQ(ui->BlastPowerCount, 1);
}

TEST_F(Powers, TheFlyingPowerLiftsTheNextRacerAndNotWhileTheLastOneFlies) {
    UiManager* ui = Racing();
    TweenController* race = Race();
    ASSERT_EQ(ui->FlyingPowerCount, 5) << "a new install's default";
    ui->ActivateFlyingPower();
    EXPECT_EQ(ui->FlyingPowerCount, 4);
    EXPECT_TRUE(ui->flyingPower);
    // currentOpp is read after the press because the activation picks the racer; here that is
    // index 1.
    CharStateScript* flyer = race->oppCars[race->currentOpp].charState.get();
    EXPECT_EQ(race->currentOpp, 1);
    EXPECT_TRUE(flyer->FlyingCharacter->activeSelf());
    EXPECT_FALSE(flyer->movingCharacter->activeSelf());
    // The last racer of the group in the air: presses do nothing.
    race->oppCars[race->totalNumberOfPlayers - 1].charState->FlyingCharacter->SetActive(true);
    ui->ActivateFlyingPower();
    EXPECT_EQ(ui->FlyingPowerCount, 4);
    // The last racer's figure is hidden again so that the next press is judged on the empty count
    // and not on a racer in the air.
    race->oppCars[race->totalNumberOfPlayers - 1].charState->FlyingCharacter->SetActive(false);
    ui->FlyingPowerCount = 0;
    ui->ActivateFlyingPower();
    EXPECT_NEAR(ui->jetPackImage->transform()->localEulerAngles().z, 90, 1e-3) << "spent";
}

TEST_F(Powers, AStopEndsOnlyAFlightAndRestartsTheRacerOnlyAfterALandingZone) {
    UiManager* ui = Racing();
    TweenController* race = Race();
    // A racer that is not flying is left alone when it stops.
    TweenController::OppCar& walker = race->oppCars[0];
    // The landing mark is set on purpose: with it in place, the lack of a flight is what keeps
    // this racer from being started again.
    walker.charState->goDown = true;
    race->stopOppMovement(walker, true);
    RunFor(0.8);
    EXPECT_FALSE(walker.carPos->allowMove) << "no landing, no restart";

    ui->ActivateFlyingPower();
    // Taken after the activation, since currentOpp names the flyer only from then on; the second
    // flight below takes its own reference for the same reason.
    TweenController::OppCar& flyer = race->oppCars[race->currentOpp];
    RunFor(0.5);
    EXPECT_FALSE(flyer.charState->goDown) << "a flight starts without a landing mark";
    // No landing zone has set goDown, so this stop ends the flight and leaves the racer standing.
    race->stopOppMovement(flyer, true);  // a stop point in the air
    EXPECT_FALSE(ui->flyingPower);
    RunFor(0.8);
    EXPECT_FALSE(flyer.charState->FlyingCharacter->activeSelf());
    EXPECT_TRUE(flyer.charState->movingCharacter->activeSelf());
    EXPECT_FALSE(flyer.carPos->allowMove) << "landed at a stop: it waits for the group";
    EXPECT_EQ(flyer.car->tag, "opponent");

    ui->ActivateFlyingPower();
    TweenController::OppCar& second = race->oppCars[race->currentOpp];
    RunFor(0.5);
    second.charState->goDown = true;  // as a landing zone does
    // Cleared by hand, so that true at the end can come only from the landing. Both fields must be
    // set before the call that ends the flight.
    second.carPos->allowMove = false;
    ui->DeActivateFlyingPower(second);
    RunFor(0.8);
    EXPECT_TRUE(second.carPos->allowMove) << "a landing zone brings it down running";
}

TEST_F(Powers, TheChargesAreSavedWhenTheControllerGoes) {
    UiManager* ui = Racing();
    ui->increaseBlastPowerCount(2);
    ui->increaseFlyingPowerCount(2);
    EXPECT_EQ(ui->FlyingPowerCountText->text, "7");
    // Destruction is carried out by the end of the frame, so the frame below is needed before the
    // saved values can be read.
    Destroy(ui->gameObject());
    Frame();
    // 0 + 2 blast charges and 5 + 2 flying charges must reach the preferences, and a controller in
    // another level must start with the same 2 and 7.
    EXPECT_EQ(Prefs::GetInt("BlastPowerCount", -1), 2);
    EXPECT_EQ(Prefs::GetInt("FlyingPowerCount", -1), 7);
    UiManager* next = LoadLevel(2);
    EXPECT_EQ(next->BlastPowerCount, 2);
    EXPECT_EQ(next->FlyingPowerCount, 7);
}

}  // namespace
}  // namespace hr::game::test

namespace hr::game::test {
namespace {

// The scene is a trap fixture and not a level, so the shared screens are made from their template
// and the level number is given by hand before the first frame.
TEST_F(Powers, ACrossedTrapPaysEveryRacerThroughTheGameFlow) {
    ASSERT_TRUE(Runtime::Get().LoadSceneNow(std::string(HR_FIXTURES_DIR) + "/traps/Trap1_Script.json", LoadSceneMode::Single));
    Result<GameObject*> screensMade = SceneLoader::Template("GameplayUI");
    ASSERT_TRUE(screensMade.ok()) << screensMade.ToString();
    GameObject* screens = screensMade.ok() ? *screensMade : nullptr;
    UiManager* ui = Instantiate(screens)->GetComponent<UiManager>();
    ui->levelNum = 4;
    Frame();
    ui->startButtonPressed();
    // touching is static: it stands for a finger held down for the 12 s run and is released
    // afterwards so that it does not carry over.
    TouchpadController::touching = true;
    RunFor(12);
    TouchpadController::touching = false;
    // Four racers at level number 4 give at least 4 * 4 = 16. It is a lower bound, as a crossing
    // may pay more.
    EXPECT_GE(ui->countTempScore, 4 * 4) << "every racer that crossed was paid at least the level's number";
}

}  // namespace
}  // namespace hr::game::test
