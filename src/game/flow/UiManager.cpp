// The game-flow controller: set-up, the start screen, the count-down, the HUD, the settings panel and
// the analytics of the start. Score, praise and powers are in UiManagerPowers.cpp, the end screens in
// UiManagerEnd.cpp.
//
// [SECTION] Registration
// [SECTION] Wake and start
// [SECTION] The intro and good-luck voices
// [SECTION] The start press and the count-down
// [SECTION] Each frame
// [SECTION] Level map and settings
#include "game/flow/UiManager.h"

#include <algorithm>

#include "anim/Animator.h"
#include "audio/AudioSource.h"
#include "audio/Resources.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "game/audio/SoundManager.h"
#include "game/flow/FlowWidgets.h"
#include "game/levels/LevelDiscription.h"
#include "game/levels/LevelManager.h"
#include "game/levels/SavedKeys.h"
#include "game/levels/ScoreManager.h"
#include "game/promo/AppPromoCanvas.h"
#include "game/race/CamPathScript.h"
#include "game/race/TouchpadController.h"
#include "platform/Analytics.h"
#include "platform/Haptics.h"
#include "platform/Prefs.h"
#include "reflect/Registry.h"
#include "tween/Tween.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Outline.h"
#include "ui/Text.h"

namespace hr::game {

using namespace flow;

// ---- [SECTION] Registration ----------------------------------------------------------------------

UiManager::UiManager()
    : perfectStrings{"BRAVO!",      "EXCELLENT!", "GREAT!",      "GOOD!",     "MAGNIFICENT!",
                     "OUTSTANDING!", "SKILLFUL!",  "STERLING!",   "SUPERB!",   "INCOMPARABLE!",
                     "FIRST-CLASS!", "TOP-NOTCH!", "WORLD-CLASS!", "STRIKING!", "SUPREME!",
                     "PRICELESS!",  "PERFECT!",   "FOOLPROOF!",  "SPLENDID!"} {}

// Every name is typed out as a string next to its member pointer, so renaming a member in C++ does
// not change the name it is registered under. The private members (settingsMoving_, duplicate_ and
// the two routine handles) are not registered.
void UiManager::Bind(TypeBuilder<UiManager>& b) {
    using T = UiManager;
    // Static members belong to the class and keep their values from one level scene to the next.
    // That is why Start has to reset playerRank and SetUpLevelSet has to recompute pervBarValue
    // for each level.
    b.Static("instance", &T::instance)
        .Static("lossCount", &T::lossCount)
        .Static("firstTime", &T::firstTime)
        .Static("playerRank", &T::playerRank)
        .Static("pervBarValue", &T::pervBarValue)
        .Static("hurdleCrossCount", &T::hurdleCrossCount);
    b.Field("lossesToSkip", &T::lossesToSkip)
        .Field("levelSet", &T::levelSet)
        .Field("feverModeValue", &T::feverModeValue)
        .Field("levelNum", &T::levelNum)
        .Field("startUI", &T::startUI)
        .Field("gameplayUI", &T::gameplayUI)
        .Field("levelCompleteUI", &T::levelCompleteUI)
        .Field("gameOverUI", &T::gameOverUI)
        .Field("splashScreen", &T::splashScreen)
        .Field("loading", &T::loading)
        .Field("touchPad", &T::touchPad)
        .Field("pedal", &T::pedal)
        .Field("pointingFinger", &T::pointingFinger)
        .Field("settingsPanel", &T::settingsPanel)
        .Field("helpUI", &T::helpUI)
        .Field("helpBG", &T::helpBG)
        .Field("driftHelpFinger", &T::driftHelpFinger)
        .Field("flipHelpFinger", &T::flipHelpFinger)
        .Field("preDriftHelp", &T::preDriftHelp)
        .Field("inZoneHelp", &T::inZoneHelp)
        .Field("incompleteDriftHelp", &T::incompleteDriftHelp)
        .Field("postDriftHelp", &T::postDriftHelp)
        .Field("LevelNumText", &T::LevelNumText)
        .Field("lvlDiscription", &T::lvlDiscription)
        .Field("headingText", &T::headingText)
        .Field("levelsNumber", &T::levelsNumber)
        .Field("levelNumsRI", &T::levelNumsRI)
        .Field("locks", &T::locks)
        .Field("lockSprite", &T::lockSprite)
        .Field("unlockSprite", &T::unlockSprite)
        .Field("themeImage", &T::themeImage)
        .Field("themeSprite", &T::themeSprite)
        .Field("themeShadow", &T::themeShadow)
        .Field("achvStrings", &T::achvStrings)
        .Field("story", &T::story)
        .Field("fillBar", &T::fillBar)
        .Field("settingsButton", &T::settingsButton)
        .Field("settingsOn", &T::settingsOn)
        .Field("settingsOff", &T::settingsOff)
        .Field("soundOnButton", &T::soundOnButton)
        .Field("musicOnButton", &T::musicOnButton)
        .Field("hapticSwitch", &T::hapticSwitch)
        .Field("hapticOnn", &T::hapticOnn)
        .Field("hapticOff", &T::hapticOff)
        .Field("countDownReady", &T::countDownReady)
        .Field("countDownGo", &T::countDownGo)
        .Field("countDownTimer", &T::countDownTimer)
        .Field("startRace", &T::startRace)
        .Field("countDownGoSet", &T::countDownGoSet)
        .Field("score", &T::score)
        .Field("localScore", &T::localScore)
        .Field("driftText", &T::driftText)
        .Field("flipText", &T::flipText)
        .Field("winParticlesTemplate", &T::winParticlesTemplate)
        .Field("winParticles", &T::winParticles)
        .Field("winAnimationClips", &T::winAnimationClips)
        .Field("looseAnimationClips", &T::looseAnimationClips)
        .Field("lvlCompleteHeading", &T::lvlCompleteHeading)
        .Field("finishStamp", &T::finishStamp)
        .Field("achivementStamp", &T::achivementStamp)
        .Field("achivementShadow", &T::achivementShadow)
        .Field("achievementText", &T::achievementText)
        .Field("achvStaff", &T::achvStaff)
        .Field("RankPallete", &T::RankPallete)
        .Field("firstRank", &T::firstRank)
        .Field("secondRank", &T::secondRank)
        .Field("thirdRank", &T::thirdRank)
        .Field("winText", &T::winText)
        .Field("LooseImage", &T::LooseImage)
        .Field("LooseText", &T::LooseText)
        .Field("NextImage", &T::NextImage)
        .Field("RetryImage", &T::RetryImage)
        .Field("ls_skipImage", &T::ls_skipImage)
        .Field("tapToContinue", &T::tapToContinue)
        .Field("coinsEarned", &T::coinsEarned)
        .Field("crashedImg", &T::crashedImg)
        .Field("crashMsg", &T::crashMsg)
        .Field("crashTip2", &T::crashTip2)
        .Field("crashedBtn", &T::crashedBtn)
        .Field("go_skipImage", &T::go_skipImage)
        .Field("TimoutSprite", &T::TimoutSprite)
        .Field("TimoutInfoSprite", &T::TimoutInfoSprite)
        .Field("buttons", &T::buttons)
        .Field("gameCrashTransform", &T::gameCrashTransform)
        .Field("gameWonTransform", &T::gameWonTransform)
        .Field("gameLostTransform", &T::gameLostTransform)
        .Field("crashFade", &T::crashFade)
        .Field("levelCompleteFade", &T::levelCompleteFade)
        .Field("shouldPlayGoodluckOfficerAudio", &T::shouldPlayGoodluckOfficerAudio)
        .Field("goodluckOfficerAudioPlayed", &T::goodluckOfficerAudioPlayed)
        .Field("isGoodluckOfficerPlaying", &T::isGoodluckOfficerPlaying)
        .Field("perfectText", &T::perfectText)
        .Field("outline", &T::outline)
        .Field("perfectStrings", &T::perfectStrings)
        .Field("perfectColors", &T::perfectColors)
        .Field("nearMissText", &T::nearMissText)
        .Field("scoreTexts", &T::scoreTexts)
        .Field("tempTotalScore", &T::tempTotalScore)
        .Field("actualScale", &T::actualScale)
        .Field("countTempScore", &T::countTempScore)
        .Field("doubleScoreFlag", &T::doubleScoreFlag)
        .Field("setScoreFlag", &T::setScoreFlag)
        .Field("fevefillBar", &T::fevefillBar)
        .Field("fevefillBarIndicator", &T::fevefillBarIndicator)
        .Field("powerButton", &T::powerButton)
        .Field("powerButtonAnim", &T::powerButtonAnim)
        .Field("boostButton", &T::boostButton)
        .Field("boostImage", &T::boostImage)
        .Field("boostSprite", &T::boostSprite)
        .Field("boostAnim", &T::boostAnim)
        .Field("BlastPowerCountText", &T::BlastPowerCountText)
        .Field("BlastPowerCount", &T::BlastPowerCount)
        .Field("isBlastPowerEnabled", &T::isBlastPowerEnabled)
        .Field("JetPackButton", &T::JetPackButton)
        .Field("jetPackImage", &T::jetPackImage)
        .Field("jetpackSprite", &T::jetpackSprite)
        .Field("jetPackAnim", &T::jetPackAnim)
        .Field("FlyingPowerCountText", &T::FlyingPowerCountText)
        .Field("FlyingPowerCount", &T::FlyingPowerCount)
        .Field("flyingPower", &T::flyingPower)
        .Field("tapIndicator", &T::tapIndicator);
    // Methods registered by name. showLevelCompleteUI and the two DeActivateFlyingPower methods
    // are not in the list, while the empty showBoostButton, hideBoostButton and skipLevelClicked
    // are not all alike: the first two are listed for older scenes, the last so that its controls
    // still resolve.
    b.Method("startButtonPressed", &T::startButtonPressed)
        .Method("levelSelectionButtonPressed", &T::levelSelectionButtonPressed)
        .Method("settingsButtonClicked", &T::settingsButtonClicked)
        .Method("hideSettingsPanel", &T::hideSettingsPanel)
        .Method("soundSwitchButtonClicked", &T::soundSwitchButtonClicked)
        .Method("musicSwitchButtonClicked", &T::musicSwitchButtonClicked)
        .Method("hapticSwitchButtonClicked", &T::hapticSwitchButtonClicked)
        .Method("helpButtonClicked", &T::helpButtonClicked)
        .Method("SetScore", &T::SetScore)
        .Method("DeActive", &T::DeActive)
        .Method("ZoomIn", &T::ZoomIn)
        .Method("ResetScale", &T::ResetScale)
        .Method("SetScoreOnce", &T::SetScoreOnce)
        .Method("SetScoreAfterDelay", &T::SetScoreAfterDelay)
        .Method("DoubleScore", &T::DoubleScore)
        .Method("ResetDoubleScore", &T::ResetDoubleScore)
        .Method("popPerfect", &T::popPerfect)
        .Method("popNearMiss", &T::popNearMiss)
        .Method("FevefillBar", &T::FevefillBar)
        .Method("increaseBlastPowerCount", &T::increaseBlastPowerCount)
        .Method("increaseFlyingPowerCount", &T::increaseFlyingPowerCount)
        .Method("ActivatePower", &T::ActivatePower)
        .Method("ActivateFlyingPower", &T::ActivateFlyingPower)
        .Method("showJetPackButton", &T::showJetPackButton)
        .Method("hideJetPackButton", &T::hideJetPackButton)
        .Method("showBoostButton", &T::showBoostButton)
        .Method("hideBoostButton", &T::hideBoostButton)
        .Method("EnableBoost", &T::EnableBoost)
        .Method("EnableJetpack", &T::EnableJetpack)
        .Method("BoostDisable", &T::BoostDisable)
        .Method("JetPackDisable", &T::JetPackDisable)
        .Method("shakeJetPackButton", &T::shakeJetPackButton)
        .Method("showLevelCompleteUI_2", &T::showLevelCompleteUI_2)
        .Method("showGameOverUI", &T::showGameOverUI)
        .Method("timeOutUI", &T::timeOutUI)
        .Method("gameOverContinue", &T::gameOverContinue)
        .Method("gameOverRestart", &T::gameOverRestart)
        .Method("levelCompleteContinue", &T::levelCompleteContinue)
        .Method("OnRewardVideoClosed", &T::OnRewardVideoClosed)
        .Method("skipLevelClicked", &T::skipLevelClicked)
        .Method("finishPointReached", &T::finishPointReached)
        .Method("playUiFlashSound", &T::playUiFlashSound)
        .Method("LerpAchivement", &T::LerpAchivement);
}

int UiManager::PlayingLevelNum() const {
    const LevelManager* levels = LevelManager::instance.get();
    return levels ? levels->playingLevelNum : levelNum;
}

// Counterpart of PlayingLevelNum that reads the manager's levelNum instead of its playingLevelNum.
// The start events and the lastPlayedLevel key use this one; titles, mission text, set progress
// and the briefing voice use the other. Both fall back to this object's own levelNum without a
// manager.
int UiManager::SceneLevelNum() const {
    const LevelManager* levels = LevelManager::instance.get();
    return levels ? levels->levelNum : levelNum;
}

// ---- [SECTION] Wake and start --------------------------------------------------------------------

void UiManager::Awake() {
    // A level adds the shared screens when it finds none; should they come twice (a level loaded
    // with them already on the way), the later copy goes and the level keeps one set of screens.
    if (UiManager* other = instance.get(); other && other != this) {
        // Must be set before the early return: Start and OnDestroy both test it. This copy never
        // loads the saved power counts, so without the flag its OnDestroy would write its own
        // unloaded counts over the stored ones.
        duplicate_ = true;
        Destroy(gameObject()->transform()->root()->gameObject());
        return;
    }
    // From here on this copy is the one in charge. TimeBarController::Awake compares its parent
    // UiManager with this reference before it registers itself.
    instance = this;
    // Power counts and the look of their buttons.
    BlastPowerCount = Prefs::GetInt("BlastPowerCount", BlastPowerCount);
    // The field's present value is handed over as the fallback, so a player with nothing saved
    // starts with the count set in the scene or the class, which is 5 flights by default.
    FlyingPowerCount = Prefs::GetInt("FlyingPowerCount", FlyingPowerCount);
    if (powerButton) powerButtonAnim = powerButton->GetComponent<Animator>();
    SetCountText(BlastPowerCountText.get(), BlastPowerCount);
    SetCountText(FlyingPowerCountText.get(), FlyingPowerCount);
    SetSprite(boostImage.get(), boostSprite, BlastPowerCount > 0 ? 1 : 0);
    SetSprite(jetPackImage.get(), jetpackSprite, FlyingPowerCount > 0 ? 1 : 0);
    if (tempTotalScore) actualScale = tempTotalScore->transform()->localScale();
    Show(tapIndicator, false);

    Show(lvlCompleteHeading, false);
    Show(finishStamp, false);
    for (const Ref<GameObject>& o : achvStaff) Show(o, false);
    Show(touchPad, false);
    Show(pointingFinger, false);
    Show(pedal, false);
    // Reads the other way round from its name: false means that no start screen has been set up
    // yet in this run. Start sets it to true after this test, and since it is static, later level
    // scenes skip the splash.
    if (firstTime) {
        Show(splashScreen, false);
    } else {
        Show(splashScreen, true);
        StartRoutine(turnOffSplashScreen());
    }
    StartRoutine(turnOnPedal());
}

// The only place in this file where the power counts are written back, so changes made during a
// level are stored when its screens are destroyed. The instance is cleared only if it still points
// here, so that a successor is not wiped out.
void UiManager::OnDestroy() {
    if (duplicate_) return;
    Prefs::SetInt("BlastPowerCount", BlastPowerCount);
    Prefs::SetInt("FlyingPowerCount", FlyingPowerCount);
    if (instance.get() == this) instance = nullptr;
}

Routine UiManager::turnOffSplashScreen() {
    co_await wait_seconds(1);
    Show(splashScreen, false);
}

/// One frame after waking the pedal drops in from 300 below with a bounce.
Routine UiManager::turnOnPedal() {
    co_await next_frame();
    Show(pointingFinger, true);
    // The pedal component is handed to the race at this moment only; if no TweenController is
    // present yet, this routine does not try again.
    if (TweenController* race = TweenController::instance.get()) race->touchpad = touchPad;
    if (GameObject* p = pedal.get()) {
        TweenDef def;
        def.time = 0.75f;
        def.easeType = EaseType::easeOutBounce;
        // The pedal's present position is where the move ends and the argument is where it begins:
        // a pedal placed at y = 120 starts from y = -180. The tween is set up while the pedal is
        // still hidden from Awake, and the pedal is shown right after.
        Tween::MoveFrom(p, p->transform()->position() - Vector3(0, 300, 0), def);
    }
    Show(pedal, true);
    Show(touchPad, true);
    Show(pointingFinger, true);
}

// Brings the screens to their state before the start press. Widgets are hidden first, then the set
// display, sound, titles and voice are filled in for the level being played. The race itself does
// not begin here; it waits for startButtonPressed.
void UiManager::Start() {
    if (duplicate_) return;
    FevefillBar();
    Show(loading, false);
    // "haptic" holds 1 when the player switched haptics off.
    Haptics::enabled = Prefs::GetInt("haptic", 0) == 0;
    SetSprite(hapticSwitch.get(), Haptics::enabled ? hapticOnn : hapticOff);
    playerRank = 0;
    // Replaces whatever the scene holds. UpdateCountDown leaves the value alone until startRace is
    // true, so the time spent on the start screen does not count.
    countDownTimer = 0.1f;

    HideStartOfLevel();
    Show(startUI, true);
    Show(settingsPanel, false);
    SetText(score.get(), "0");
    countDownGoSet = crashFade = levelCompleteFade = false;

    SetUpLevelSet();
    if (GameObject* tpl = winParticlesTemplate.get()) {
        // The copy takes the template's position but no rotation, and is kept switched off until
        // an end screen needs it.
        winParticles = Instantiate(tpl, tpl->transform()->position(), Identity());
        winParticles->SetActive(false);
    }
    SoundManager* sound = SoundManager::instance.get();
    if (sound) sound->fadeInSound = sound->fadeOutSound = false;
    SoundManager::PlayMusic(sound ? sound->Bg1 : nullptr);  // without a manager: only its log line
    Show(soundOnButton, !SoundManager::IsSoundOff());
    Show(musicOnButton, !SoundManager::IsMusicOff());

    const int level = PlayingLevelNum();
    SetText(LevelNumText.get(), "LEVEL : " + std::to_string(level));
    firstTime = true;
    SetText(lvlDiscription.get(), LevelDiscription::MissionOf(level));
    // Zero-based chapter number. With levelSet 3, levels 1 to 3 give 0 and level 4 gives (4 - 1) /
    // 3 = 1. A levelSet of zero or less falls back to chapter 0 instead of dividing by it.
    const int set = levelSet > 0 ? (level - 1) / levelSet : 0;
    SetText(headingText.get(), LevelDiscription::HeadingOf(set));
    SetText(lvlCompleteHeading.get(), LevelDiscription::HeadingOf(set));
    // The two seconds leave room for the player to press start first, in which case the routine
    // finds the start screen hidden and stays silent.
    StartRoutine(playIntroAfterDelay(2));
}

/// Every end-screen widget, the hints and the signs start hidden; the overlays start transparent.
void UiManager::HideStartOfLevel() {
    Show(gameplayUI, false);
    Show(levelCompleteUI, false);
    Show(gameOverUI, false);
    SetAlpha(levelCompleteUI.get(), 0);
    SetAlpha(gameOverUI.get(), 0);
    // The list holds pointers so that no Ref is copied, and all entries must be Ref<GameObject>
    // for the braces to have one type. perfectText is a Ref<Text>, which is why it is hidden on
    // its own below.
    for (const Ref<GameObject>* o : {&RankPallete, &tapToContinue, &winText, &firstRank, &secondRank, &thirdRank,
                                      &NextImage, &LooseImage, &LooseText, &RetryImage, &ls_skipImage, &go_skipImage,
                                      &helpUI, &helpBG, &driftHelpFinger, &flipHelpFinger, &preDriftHelp, &inZoneHelp,
                                      &incompleteDriftHelp, &postDriftHelp, &countDownReady, &countDownGo,
                                      &nearMissText})
        Show(*o, false);
    // While this is false the count-down timer stands still, and a TimeBarController that gets
    // enabled skips its drop-in.
    startRace = false;
    Show(perfectText, false);
}

/// The set's level numbers, its theme picture, the unlocked levels and the progress bar.
void UiManager::SetUpLevelSet() {
    // A set holds at least one level here, so the divisions below are always defined. Example with
    // sets of 3 and level 5: p = 4, q = 1 (second set), r = 1 (one level of the set already
    // behind), first = 4, so the labels read 4, 5, 6.
    const int s = levelSet > 0 ? levelSet : 1;
    const int p = PlayingLevelNum() - 1;
    const int q = p / s;
    const int r = p % s;
    const int first = q == 0 ? 1 : s * q + 1;
    for (size_t i = 0; i < levelsNumber.size(); ++i)
        SetText(levelsNumber[i].get(), std::to_string(first + static_cast<int>(i)));
    // The remainder makes the pictures start over when there are more sets than entries: with 4
    // sprites, set index 5 uses entry 1. An empty list leaves the scene's own picture and avoids a
    // remainder by zero.
    if (!themeSprite.empty()) {
        const Sprite& theme = themeSprite[q % themeSprite.size()];
        SetSprite(themeImage.get(), theme);
        SetSprite(achivementStamp.get(), theme);
    }
    if (!themeShadow.empty()) SetSprite(achivementShadow.get(), themeShadow[q % themeShadow.size()]);
    if (!achvStrings.empty()) SetText(achievementText.get(), achvStrings[q % achvStrings.size()]);
    Show(achievementText, false);
    Show(story, true);
    // The share of the set already behind the player plus a small lead, so the bar is not empty on
    // the first level. With sets of 3 it starts at 0.08, 0.413 or 0.747, and the quarter that
    // LateUpdate adds brings the last one to 0.997, just short of full.
    pervBarValue = static_cast<float>(r) / static_cast<float>(s) + 0.08f;
    // Takes effect only with large sets: the twelfth level behind in a set of 13 gives 0.923 +
    // 0.08 = 1.003, which restarts the bar at zero.
    if (pervBarValue >= 1.0f) pervBarValue = 0;
    // Opens the r levels of the set that come before the one being played; that level's own lock
    // is left as it is. The size checks allow the scene to supply fewer pictures than the set has
    // levels.
    for (int i = 0; i < r; ++i) {
        if (i < static_cast<int>(locks.size()))
            if (Image* lock = locks[i].get()) lock->SetEnabled(false);
        if (i < static_cast<int>(levelNumsRI.size())) SetSprite(levelNumsRI[i].get(), unlockSprite);
    }
    SetFill(fillBar.get(), pervBarValue);
}

// ---- [SECTION] The intro and good-luck voices ------------------------------------------------------

/// The level's briefing voice, a little after the start screen shows. It is chosen by the running
/// level, so a level replayed from the map speaks its own briefing.
Routine UiManager::playIntroAfterDelay(float sec) {
    const int levels = static_cast<int>(LevelDiscription::levleDiscription.size());
    // Voice files count from 1 and start over after the last description. With 20 descriptions,
    // level 20 gives 19 % 20 + 1 = 20 and level 21 gives 1. The check in the next line turns a
    // result of zero, as level 0 gives, into 1.
    const int voice = (PlayingLevelNum() - 1) % levels + 1;
    AudioClipPtr clip = Resources::LoadAudioClip("IntroConv/Conv" + std::to_string(voice > 0 ? voice : 1));
    co_await wait_seconds(sec);
    SoundManager* sound = SoundManager::instance.get();
    // Checked after the wait, because the start press hides startUI and the player may switch the
    // sound off in the meantime.
    if (!clip || !sound || !startUI || !startUI->activeInHierarchy() || SoundManager::IsSoundOff()) co_return;
    if (AudioSource* intro = sound->levelIntro.get()) intro->PlayOneShot(clip);
}

/// A good-luck line: any of the list at the start press, all but the last after the intro.
void UiManager::PlayGoodLuck(bool amongAll) {
    SoundManager* sound = SoundManager::instance.get();
    if (!sound || sound->goodLuckOfficer.empty()) return;
    const int count = static_cast<int>(sound->goodLuckOfficer.size());
    // The upper bound is not itself picked. With 5 lines the start press chooses among indices 0
    // to 4 and the other case among 0 to 3. The max keeps the range from being empty when the list
    // has a single line, which is then picked both times.
    const int pick = Random::Range(0, amongAll ? count : std::max(1, count - 1));
    SoundManager::PlaySfx(sound->goodLuckOfficer[pick], 1);
    isGoodluckOfficerPlaying = true;
    StartRoutine(delayAfterGoodluckOfficer());
}

// Clears the flag after a fixed three seconds; the length of the chosen clip is not consulted.
Routine UiManager::delayAfterGoodluckOfficer() {
    co_await wait_seconds(3);
    isGoodluckOfficerPlaying = false;
}

// Waits for the moment the intro falls silent. Each frame it plays arms the flag; the first frame
// it no longer plays disarms it and speaks one line. An intro that was never heard arms nothing,
// so no line follows it.
void UiManager::UpdateGoodLuckVoice() {
    SoundManager* sound = SoundManager::instance.get();
    AudioSource* intro = sound ? sound->levelIntro.get() : nullptr;
    const bool playing = intro && intro->isPlaying();
    if (playing) {
        shouldPlayGoodluckOfficerAudio = true;
    } else if (shouldPlayGoodluckOfficerAudio) {
        shouldPlayGoodluckOfficerAudio = false;
        PlayGoodLuck(false);
    }
}

// ---- [SECTION] The start press and the count-down ---------------------------------------------------

void UiManager::startButtonPressed() {
    // Also stops a second press: the first one hides startUI below, so the race start and its
    // events are not triggered twice.
    if (!startUI || !startUI->activeInHierarchy()) return;
    SoundManager* sound = SoundManager::instance.get();
    AudioSource* intro = sound ? sound->levelIntro.get() : nullptr;
    if (intro && intro->isPlaying()) {
        goodluckOfficerAudioPlayed = true;
        // Disarmed before the intro is stopped. Otherwise UpdateGoodLuckVoice would take the
        // sudden silence for the natural end of the intro and speak a second line over the one
        // started here.
        shouldPlayGoodluckOfficerAudio = false;
        PlayGoodLuck(true);
    }
    if (intro) intro->Stop();
    AppPromoCanvas::MenuButtonsClicked = true;
    HidePromo();
    Show(startUI, false);
    if (TweenController* race = TweenController::instance.get()) race->startEffect();
    StartRoutine(delayRaceStart());
    SendStartEvents();
}

void UiManager::SendStartEvents() {
    const int level = SceneLevelNum();
    AppAnalytics::LogEvent(AppAnalytics::kEventLevelStart, AppAnalytics::kParameterLevelName,
                           "Level-" + std::to_string(level));
    // Level 6 sends the start event alone, level 7 and above send both. Nothing is remembered
    // between starts, so the second event goes out with every such start.
    if (level > 6) AppAnalytics::LogEvent(AppAnalytics::kEventTutorialComplete);
}

Routine UiManager::delayRaceStart() {
    co_await next_frame();
    // Set before the HUD is shown. TimeBarController::OnEnable looks at this flag, so a time bar
    // switched on together with gameplayUI would otherwise miss its drop-in.
    startRace = true;
    Show(gameplayUI, true);
}

/// The go sign punches up once per level and shows 0.1 s later.
Routine UiManager::setCountDownGo() {
    if (countDownGoSet) co_return;
    // Raised before the wait, since UpdateCountDown keeps starting this routine for as long as it
    // finds the flag down.
    countDownGoSet = true;
    if (GameObject* go = countDownGo.get()) {
        TweenDef def;
        def.time = 0.25f;
        Tween::PunchScale(go, Vector3(3, 3, 3), def);
    }
    co_await wait_seconds(0.1f);
    Show(countDownGo, true);
}

// Two steps that can both happen in one frame: run the timer down, then finish. The timer uses
// scaled time, so at 0.02 s a frame it takes about five frames, and longer while the game is
// slowed.
void UiManager::UpdateCountDown() {
    if (countDownTimer > 0) {
        if (startRace) countDownTimer -= Time::deltaTime;
        Show(countDownReady, false);
        // Not tied to the start press: the first Update already starts the go sign's routine,
        // while the timer is still held by startRace.
        if (!countDownGoSet) StartRoutine(setCountDownGo());
    }
    // The go sign must be visible in the scene before the race is released, so an expired timer
    // waits for it. Hiding the sign below makes the test fail from then on, which lets this block
    // run once. The scene has to supply countDownGo, as the race flag is set nowhere else here.
    if (countDownTimer <= 0 && countDownGo && countDownGo->activeInHierarchy()) {
        Show(countDownReady, false);
        Show(countDownGo, false);
        if (CamPathScript* cam = CamPathScript::instance.get()) cam->resetToNormalCam();
        if (TweenController* race = TweenController::instance.get()) race->race = true;
    }
}

// ---- [SECTION] Each frame ----------------------------------------------------------------------------

void UiManager::Update() {
    UpdateGoodLuckVoice();
    UpdateCountDown();
    TweenController* race = TweenController::instance.get();
    // Repeated every frame while the player has a car, so these two texts are hidden again even if
    // something else shows them.
    if (race && race->playerCar.car) {
        Show(driftText, false);
        Show(flipText, false);
    }
    const ScoreManager* total = ScoreManager::instance.get();
    // Without a score manager the value compares equal to itself and the text stays as it is. The
    // text is rebuilt only when the total changes.
    const int coins = total ? total->totalCoins : localScore;
    if (coins != localScore) {
        localScore = coins;
        SetText(score.get(), std::to_string(coins));
    }
    // The overlays fade in real time, so they keep going while the game is slowed.
    if (crashFade) FadeTowardsOpaque(gameOverUI.get(), 0.5f * Time::unscaledDeltaTime);
    // The second argument is this frame's step, so the level-complete overlay gets six times the
    // step of the crash overlay.
    if (levelCompleteFade) FadeTowardsOpaque(levelCompleteUI.get(), 3.0f * Time::unscaledDeltaTime);
}

/// While the race runs the set-progress bar grows by a quarter of its length over the course. The
/// racers run on past the finish fraction to their places, which must not push the bar further.
void UiManager::LateUpdate() {
    TweenController* race = TweenController::instance.get();
    // Besides waiting for the race, this protects the next line, which takes the last element of
    // the list and divides by the finish fraction.
    if (!race || !race->race || race->oppCars.empty() || race->finishPercentage <= 0) return;
    // Progress is measured on the last entry of oppCars. With a finish at 0.9, a position of 0.45
    // gives 0.5 and adds 0.125 to the bar; 0.95 is held at 1 and adds 0.25. The bar is recomputed
    // from pervBarValue each frame, so nothing accumulates.
    const float along = std::clamp(race->oppCars.back().pathPercentage / race->finishPercentage, 0.0f, 1.0f);
    SetFill(fillBar.get(), pervBarValue + 0.25f * along);
}

// ---- [SECTION] Level map and settings -----------------------------------------------------------------

void UiManager::levelSelectionButtonPressed() {
    // Both keys are written before the scene is changed, so they are in place when the map scene
    // wakes.
    Prefs::SetInt(keys::levelSelection, 1);
    Prefs::SetInt(keys::lastPlayedLevel, SceneLevelNum());
    SceneManager::LoadScene("LevelProgression");
}

void UiManager::settingsButtonClicked() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->ButtonSound();
    StartRoutine(settingsSwitch());
}

/// The panel slides in from 100 to the left, or out again; a press while it moves is ignored.
Routine UiManager::settingsSwitch() {
    GameObject* panel = settingsPanel.get();
    // Two guards for two directions: HasRunningTween catches a press while the panel slides in,
    // and settingsMoving_ covers the whole slide out up to the moment the panel is hidden.
    if (!panel || settingsMoving_ || Tween::HasRunningTween(panel)) co_return;
    TweenDef def;
    def.isLocal = true;
    if (!panel->activeSelf()) {
        def.time = 1;
        def.easeType = EaseType::easeOutElastic;
        Tween::MoveFrom(panel, panel->transform()->localPosition() - Vector3(100, 0, 0), def);
        panel->SetActive(true);
        SetSprite(settingsButton.get(), settingsOff);
        co_return;
    }
    // Remembered before the move, since the slide out leaves the panel off its place. Without
    // putting it back at the end, each opening would take the shifted spot as its goal and the
    // panel would wander left.
    const Vector3 place = panel->transform()->localPosition();
    def.time = 0.6f;
    def.easeType = EaseType::easeOutCirc;
    Tween::MoveTo(panel, place - Vector3(100, 0, 0), def);
    SetSprite(settingsButton.get(), settingsOn);
    settingsMoving_ = true;
    co_await wait_seconds(0.5f);
    settingsMoving_ = false;
    // Fetched again because the panel may have been destroyed during the wait. The flag is cleared
    // before this check so that it cannot stay set.
    panel = settingsPanel.get();
    if (!panel) co_return;
    // The wait of 0.5 s is shorter than the 0.6 s move, so the tween is still running here. It has
    // to be stopped before the position is restored, or it would go on moving the panel.
    Tween::StopAll(panel);
    panel->SetActive(false);
    panel->transform()->SetLocalPosition(place);
}

void UiManager::hideSettingsPanel() { Show(settingsPanel, false); }

void UiManager::soundSwitchButtonClicked() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->ToggleSound();
    // The button is set from the stored state after the toggle rather than flipped, so it stays
    // right even when no manager was there to change anything.
    Show(soundOnButton, !SoundManager::IsSoundOff());
}

void UiManager::musicSwitchButtonClicked() {
    if (SoundManager* sound = SoundManager::instance.get()) {
        sound->ButtonSound();
        sound->ToggleMusic();
    }
    Show(musicOnButton, !SoundManager::IsMusicOff());
}

/// "haptic" keeps the switch's value from before the press, so 1 means haptics are off.
void UiManager::hapticSwitchButtonClicked() {
    const bool before = Haptics::enabled;
    Haptics::enabled = !before;
    Prefs::SetInt("haptic", before ? 1 : 0);
    SetSprite(hapticSwitch.get(), Haptics::enabled ? hapticOnn : hapticOff);
}

void UiManager::helpButtonClicked() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->ButtonSound();
}

}  // namespace hr::game
