// The game flow as the other subsystems reach it and as it reaches them: deadly parts asking for
// the crash screen, the blast sensor raising the power buttons, landing zones ending a flight, the
// finish character's clips, and the level manager and score keeper on the level-complete screen.
#include "FlowTest.h"
#include "anim/Animation.h"
#include "anim/Animator.h"
#include "game/character/AnimationHandler.h"
#include "game/character/CharStateScript.h"
#include "game/levels/LP_PointerScript.h"
#include "game/levels/LevelManager.h"
#include "game/levels/ScoreManager.h"
#include "game/promo/AppPromoCanvas.h"
#include "game/promo/AppPromoTransform.h"
#include "game/race/CarPositionStatus.h"
#include "game/traps/BlastTrap.h"
#include "game/traps/DeadTrigger.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"

namespace hr::game::test {
namespace {

// Checks the game flow at its borders by calling trigger callbacks and controller methods
// directly, then reading flags on the race, the screens, the racers and the saved preferences.
// Most tests begin with Racing() and build what they need by hand, so no real collision has to
// come about. Order matters in several places: a landing zone has to exist before the flight is
// started, and hand-made keepers get a frame before their fields are set. Counters that are static
// or already running are read first and compared as differences.
class Peers : public FlowTest {
protected:
    // The sensor is found by its path below the racer's car, so the car prefab must keep exactly
    // this hierarchy; the result of Find is used without a check.
    static DeadTrigger* SensorOf(TweenController::TweenCar& racer) {
        return racer.car->transform()->Find("MovingCharacter/Sensors/DeathSensor")->gameObject()->GetComponent<DeadTrigger>();
    }
    // The tag decides how a trigger treats the part: "dead" for a deadly one, "goDown" for a
    // landing zone, "Untagged" for a control that must be ignored.
    static BoxCollider* Part(const std::string& name, const std::string& tag) {
        GameObject* part = GameObject::Create(name);
        part->tag = tag;
        return part->AddComponent<BoxCollider>();
    }
};

TEST_F(Peers, ADeadlyPartOpensTheCrashScreenOnceAndNotWhileTheGroupFlies) {
    UiManager* ui = Racing();
    TweenController* race = Race();
    BoxCollider* saw = Part("Saw", "dead");

    ui->flyingPower = true;  // a flight under way protects every racer
    // The same saw and racer cause the crash further down, so the flag is the one thing that
    // differs between the two calls.
    SensorOf(race->oppCars[0])->OnTriggerEnter(saw);
    EXPECT_FALSE(TweenController::isCrashed);
    ui->flyingPower = false;

    // lossCount is static and may already hold a value, so the test measures the rise. Two racers
    // are hit below, yet the count may go up by one.
    const int losses = UiManager::lossCount;
    SensorOf(race->oppCars[0])->OnTriggerEnter(saw);
    SensorOf(race->oppCars[1])->OnTriggerEnter(saw);
    EXPECT_TRUE(TweenController::isCrashed);
    EXPECT_EQ(UiManager::lossCount, losses + 1) << "one crash screen for the first crash";
    EXPECT_TRUE(Active("GameplayUI/GameOver"));
    EXPECT_FALSE(Active("GameplayUI/HUD"));
    // This holds the continue button to being up 3.1 s after the crash; the moment at which it
    // appears is not pinned.
    RunFor(3.1);
    EXPECT_TRUE(Active("GameplayUI/GameOver/ContinueButton"));
}

TEST_F(Peers, TheBlastSensorRaisesThePowerButtonsWhileADeadlyPartIsInRange) {
    UiManager* ui = Racing();
    ASSERT_TRUE(ui->powerButtonAnim);
    GameObject* sensorObject = GameObject::Create("BlastSensor");
    // A kinematic body is not pushed by forces or gravity, so the sensor stays where it was made.
    sensorObject->AddComponent<Rigidbody>()->isKinematic = true;
    BlastTrap* sensor = sensorObject->AddComponent<BlastTrap>();
    // Gives the new component a frame of its own before callbacks are sent to it.
    Frame();
    // Set by hand, so that the result does not hang on how far the count-down has got.
    Race()->race = true;
    BoxCollider* saw = Part("Saw", "dead");
    sensor->OnTriggerEnter(saw);
    EXPECT_EQ(Race()->TrapToBlast.get(), saw->gameObject());
    EXPECT_TRUE(ui->powerButtonAnim->GetBool("ShowBoostButton"));
    sensor->OnTriggerExit(saw);
    EXPECT_FALSE(ui->powerButtonAnim->GetBool("ShowBoostButton"));
    // Stay is sent without a new Enter: after the exit above, a part that is still in range must
    // be able to raise the buttons by itself.
    sensor->OnTriggerStay(saw);
    EXPECT_TRUE(ui->powerButtonAnim->GetBool("ShowBoostButton")) << "every step it stays in range";
    // The buttons are up at this point, so an exit that ignored the tag would lower them and fail
    // the next line.
    sensor->OnTriggerExit(Part("Wall", "Untagged"));
    EXPECT_TRUE(ui->powerButtonAnim->GetBool("ShowBoostButton")) << "only deadly parts count";
}

TEST_F(Peers, ALandingZoneBringsAFlyerDownRunningAndCountsItIn) {
    UiManager* ui = Racing();
    TweenController* race = Race();
    // The zone must stand in the scene before the power is activated, because the flyer's own flag
    // depends on whether the course has one; the next test makes none and gets false.
    BoxCollider* zone = Part("Landing", "goDown");
    ui->ActivateFlyingPower();
    TweenController::OppCar& flyer = race->oppCars[race->currentOpp];
    EXPECT_TRUE(flyer.charState->flyingPower) << "the course has a landing zone: the flyer passes stop points";
    RunFor(0.5);
    // Read in mid-flight, so that the rise by one at the end belongs to the landing and not to
    // racers counted earlier.
    const int reached = race->opponentReached;
    flyer.charState->OnTriggerEnter(zone);
    EXPECT_TRUE(flyer.charState->goDown);
    EXPECT_FALSE(ui->flyingPower) << "the landing has begun";
    RunFor(0.8);
    EXPECT_FALSE(flyer.charState->FlyingCharacter->activeSelf());
    EXPECT_TRUE(flyer.carPos->allowMove) << "it comes down running";
    EXPECT_FALSE(flyer.charState->flyingPower);
    EXPECT_EQ(race->opponentReached, reached + 1) << "counted in at the stop point it flew over";
}

TEST_F(Peers, WithoutLandingZonesAFlyerLandsAtTheNextStopPoint) {
    UiManager* ui = Racing();
    ui->ActivateFlyingPower();
    // This is the racer's own flag, not the controller's flag of the same name. False means that a
    // stop point may end the flight.
    EXPECT_FALSE(Race()->oppCars[Race()->currentOpp].charState->flyingPower);
}

TEST_F(Peers, TheFinishCharacterPlaysAClipOfTheWinOrLoseList) {
    UiManager* ui = Racing();
    // With a single clip in each list the pick is certain, however the handler chooses, so the
    // clip's name tells which list was used.
    ui->winAnimationClips = {AnimationClip{"Dance1", 2, true}};
    ui->looseAnimationClips = {AnimationClip{"Sad1", 2, true}};
    GameObject* templ = GameObject::Create("FinishChar");
    templ->AddComponent<Animation>();
    templ->SetActive(false);
    GameObject* place = GameObject::Create("End");
    auto* handler = GameObject::Create("Handler")->AddComponent<AnimationHandler>();
    handler->finishPointChar = templ;
    handler->endPosition = place->transform();
    for (bool won : {true, false}) {
        GameObject* copy = handler->PlayAnimOnChar(won);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->GetComponent<Animation>()->IsPlaying(won ? "Dance1" : "Sad1"));
    }
}

TEST_F(Peers, AWinIsRecordedThroughTheLevelManagerAndTheScoreKeeper) {
    // Two stars are stored before the level loads; the win below must neither lower this number
    // nor report an increase.
    Prefs::SetInt("starsOfLevel1", 2);
    UiManager* ui = LoadLevel(1);
    GameObject* keeper = GameObject::Create("Keepers");
    ScoreManager* coins = keeper->AddComponent<ScoreManager>();
    LevelManager* levels = keeper->AddComponent<LevelManager>();
    // The keepers get their frame first; the values set below would otherwise be open to being
    // replaced as the components start up.
    Frame();
    levels->SetCurrentLevel(1);
    levels->playingLevelNum = 1;
    coins->totalCoins = 40;
    // 40 + 5 = 45 is in the total as soon as the call returns, while the text on screen is checked
    // after one more frame.
    ui->SetScore(5);
    EXPECT_EQ(coins->totalCoins, 45) << "score popups go into the total";
    Frame();
    EXPECT_EQ(ui->score->text, "45");

    // The win goes through both keepers: the level moves from 1 to 2, the loss count is cleared
    // and the coins shown are the keeper's 45.
    ui->showLevelCompleteUI(true, 0);
    EXPECT_FALSE(LP_PointerScript::starsIncreased) << "the best stars are kept";
    EXPECT_EQ(Prefs::GetInt("starsOfLevel1", -1), 2);
    EXPECT_EQ(Prefs::GetInt("currentLevel", -1), 2) << "the level manager recorded the win";
    EXPECT_EQ(Prefs::GetInt("isLevelComplete", -1), 1);
    EXPECT_EQ(Prefs::GetInt("lossCount", -1), 0);
    EXPECT_EQ(ui->coinsEarned->text, "45");
}

TEST_F(Peers, TheStartScreensPlacementMakesThePromotionCanvasAndTheStartPressStopsIt) {
    UiManager* ui = LoadLevel(1);
    RunFor(0.4);
    ASSERT_TRUE(AppPromoCanvas::instance) << "made by the start screen's placement";
    EXPECT_EQ(AppPromoTransform::framePosition.get(), FindObjectByPath("GameplayUI/StartUI/PromoPlacement")->transform());
    ui->startButtonPressed();
    EXPECT_TRUE(AppPromoCanvas::MenuButtonsClicked);
    EXPECT_FALSE(AppPromoTransform::isAdActive) << "the rotation stops once the race is started";
}

}  // namespace
}  // namespace hr::game::test
