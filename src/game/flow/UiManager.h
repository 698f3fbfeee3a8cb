// The game-flow and HUD controller of a level: the splash, the start screen (mission, chapter and
// set progress), the pedal's drop-in, the start press and the one-step count-down, the in-race HUD
// with its coin total and set-progress bar, the settings panel, the score popups, praise texts,
// fever bar and the two powers, and the end screens (crash, continue, restart, level complete).
// One per level scene, reached through `instance`.
//
// A level as the player sees it:
//   Splash        first level scene of the run (firstTime false)   1 s later the splash hides
//   Start screen  every level scene start                          start press -> Count-down;
//                                                                  level map button -> map scene
//   Count-down    start press: startUI hidden, a frame later        0.1 s of scaled time later:
//                 startRace and the HUD, the go sign                 race flag set -> Racing
//   Racing        HUD, power buttons                               crash report -> Crash screen;
//                                                                  finish -> Level complete
//   Crash screen  showGameOverUI / timeOutUI: 3 s build-up,        continue -> Resuming;
//                 then live buttons (after the interstitial)       restart -> the scene reloads
//   Resuming      gameOverContinue: the trap blasted, the crashed  1 s later they run again -> Racing
//                 racers drop back in
//   Level complete showLevelCompleteUI: palette, badge, coins,     continue -> level map scene
//                 stamp; 2.2 s later the live buttons
//
// The level bookkeeping, the race camera, the promotion canvas and the traps are reached through
// their singletons by name (PeerLink.h); without them those calls do nothing.
//
// [SECTION] Static state            [SECTION] Start screen and HUD (UiManager.cpp)
// [SECTION] Score, praise, powers (UiManagerPowers.cpp)   [SECTION] End screens (UiManagerEnd.cpp)
#pragma once

#include <string>
#include <vector>

#include "anim/Animation.h"
#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Routine.h"
#include "game/race/TweenController.h"
#include "render/RenderTypes.h"

namespace hr {
class Animator;
class Button;
class Image;
class Outline;
class Text;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class TouchpadController;

class UiManager : public Behaviour {
public:
    // ---- static state: lives for the whole run of the app ----
    static inline Ref<UiManager> instance;
    static inline int lossCount = 0;            ///< failures since the last won level (not saved)
    static inline bool firstTime = false;       ///< false until the first start screen is ready
    static inline int playerRank = 0;           ///< 1 on a win, 0 on a loss
    static inline float pervBarValue = 0;       ///< set-progress bar at the start of this level
    static inline float hurdleCrossCount = 0;   ///< near misses toward the next blast charge

    // ---- settings with the class's own defaults ----
    int lossesToSkip = 3;                       ///< skip control shown when lossCount is above this
    int levelSet = 3;                           ///< levels per set (chapter)
    float feverModeValue = 3;                   ///< near misses per blast charge
    int levelNum = 0;                           ///< this level's number as the scene gives it (analytics)

    // ---- screens ----
    Ref<GameObject> startUI;
    Ref<GameObject> gameplayUI;                 ///< the in-race HUD
    Ref<Image> levelCompleteUI;                 ///< overlay whose alpha fades in
    Ref<Image> gameOverUI;                      ///< overlay whose alpha fades in
    Ref<GameObject> splashScreen;
    Ref<GameObject> loading;
    Ref<TouchpadController> touchPad;           ///< the level's pedal component
    Ref<GameObject> pedal;                      ///< the pedal's picture, dropped in at start
    Ref<GameObject> pointingFinger;
    Ref<GameObject> settingsPanel;
    Ref<GameObject> helpUI;
    Ref<GameObject> helpBG;
    Ref<GameObject> driftHelpFinger;
    Ref<GameObject> flipHelpFinger;
    Ref<GameObject> preDriftHelp;
    Ref<GameObject> inZoneHelp;
    Ref<GameObject> incompleteDriftHelp;
    Ref<GameObject> postDriftHelp;

    // ---- start screen ----
    Ref<Text> LevelNumText;
    Ref<Text> lvlDiscription;
    Ref<Text> headingText;
    std::vector<Ref<Text>> levelsNumber;        ///< one per level of the set
    std::vector<Ref<Image>> levelNumsRI;        ///< one per level of the set
    std::vector<Ref<Image>> locks;              ///< one per level of the set
    Sprite lockSprite;
    Sprite unlockSprite;
    Ref<Image> themeImage;
    std::vector<Sprite> themeSprite;            ///< one per set
    std::vector<Sprite> themeShadow;            ///< one per set
    std::vector<std::string> achvStrings;       ///< one per set
    Ref<GameObject> story;
    Ref<Image> fillBar;                         ///< set progress
    Ref<Image> settingsButton;
    Sprite settingsOn;
    Sprite settingsOff;
    Ref<GameObject> soundOnButton;
    Ref<GameObject> musicOnButton;
    Ref<Image> hapticSwitch;                    ///< the haptics switch's picture
    Sprite hapticOnn;
    Sprite hapticOff;

    // ---- count-down ----
    Ref<GameObject> countDownReady;             ///< stays hidden
    Ref<GameObject> countDownGo;
    float countDownTimer = 0.1f;                ///< seconds of scaled time after the HUD shows
    bool startRace = false;                     ///< the start press has been taken (a frame later)
    bool countDownGoSet = false;

    // ---- HUD ----
    Ref<Text> score;                            ///< the coin total
    int localScore = 0;                         ///< the total last shown
    Ref<GameObject> driftText;
    Ref<GameObject> flipText;
    Ref<GameObject> winParticlesTemplate;       ///< the win particles' template
    Ref<GameObject> winParticles;               ///< made from the template at start, hidden
    std::vector<AnimationClip> winAnimationClips;
    std::vector<AnimationClip> looseAnimationClips;

    // ---- end screens ----
    Ref<Text> lvlCompleteHeading;
    Ref<Text> finishStamp;
    Ref<Image> achivementStamp;                 ///< fills with the set's completion
    Ref<Image> achivementShadow;
    Ref<Text> achievementText;
    std::vector<Ref<GameObject>> achvStaff;     ///< shown together with the stamp
    Ref<GameObject> RankPallete;
    Ref<GameObject> firstRank;
    Ref<GameObject> secondRank;
    Ref<GameObject> thirdRank;
    Ref<GameObject> winText;
    Ref<GameObject> LooseImage;
    Ref<GameObject> LooseText;
    Ref<GameObject> NextImage;
    Ref<GameObject> RetryImage;
    Ref<GameObject> ls_skipImage;
    Ref<GameObject> tapToContinue;
    Ref<Text> coinsEarned;                      ///< its parent is the coin panel
    Ref<Image> crashedImg;
    Ref<Image> crashMsg;
    Ref<Image> crashTip2;
    Ref<GameObject> crashedBtn;                 ///< the continue control
    Ref<GameObject> go_skipImage;
    Sprite TimoutSprite;
    Sprite TimoutInfoSprite;
    std::vector<Ref<Button>> buttons;           ///< every end-screen button
    Ref<Transform> gameCrashTransform;          ///< promotion advert places
    Ref<Transform> gameWonTransform;
    Ref<Transform> gameLostTransform;
    bool crashFade = false;
    bool levelCompleteFade = false;

    // ---- voices ----
    bool shouldPlayGoodluckOfficerAudio = false;
    bool goodluckOfficerAudioPlayed = false;
    bool isGoodluckOfficerPlaying = false;      ///< keeps the commander voice quiet meanwhile

    // ---- praise, near miss and score popups ----
    Ref<Text> perfectText;
    Ref<Outline> outline;                       ///< perfectText's outline, looked up at start
    std::vector<std::string> perfectStrings;    ///< the 19 praise words
    std::vector<Color> perfectColors;
    Ref<GameObject> nearMissText;
    std::vector<Ref<Text>> scoreTexts;          ///< the "+N" popup pool
    Ref<Text> tempTotalScore;
    Vector3 actualScale{1, 1, 1};               ///< tempTotalScore's scale, remembered at wake
    int countTempScore = 0;
    bool doubleScoreFlag = false;
    bool setScoreFlag = false;

    // ---- fever bar and powers ----
    Ref<Image> fevefillBar;
    Ref<Image> fevefillBarIndicator;
    Ref<GameObject> powerButton;
    Ref<Animator> powerButtonAnim;              ///< "ShowBoostButton"; fetched at wake
    Ref<Button> boostButton;
    Ref<Image> boostImage;
    std::vector<Sprite> boostSprite;            ///< 0 spent, 1 ready
    Ref<Animator> boostAnim;
    Ref<Text> BlastPowerCountText;
    int BlastPowerCount = 0;
    bool isBlastPowerEnabled = true;            ///< the 3 s cool-down gate
    Ref<Button> JetPackButton;                  ///< its animator has "ShakeJetPack"
    Ref<Image> jetPackImage;
    std::vector<Sprite> jetpackSprite;          ///< 0 spent, 1 ready
    Ref<Animator> jetPackAnim;
    Ref<Text> FlyingPowerCountText;
    int FlyingPowerCount = 5;
    bool flyingPower = false;                   ///< a flight is under way
    Ref<GameObject> tapIndicator;

    UiManager();

    // ---- start screen, HUD, settings (bound to controls) ----
    void startButtonPressed();
    void levelSelectionButtonPressed();
    void settingsButtonClicked();
    void hideSettingsPanel();
    void soundSwitchButtonClicked();
    void musicSwitchButtonClicked();
    void hapticSwitchButtonClicked();
    void helpButtonClicked();

    // ---- score, praise and powers ----
    void SetScore(int scr);
    void DeActive(GameObject* rt);
    void ZoomIn(GameObject* rt);
    void ResetScale(GameObject* rt);
    void SetScoreOnce();
    void SetScoreAfterDelay();
    void DoubleScore();
    void ResetDoubleScore();
    void popPerfect(int score);
    void popNearMiss();
    void FevefillBar();
    void increaseBlastPowerCount(int count);
    void increaseFlyingPowerCount(int count);
    void ActivatePower();
    void ActivateFlyingPower();
    /// Ends the flight of `opp` (a racer of the group); racers that are not flying are left alone.
    void DeActivateFlyingPower(TweenController::TweenCar& opp);
    void DeActivateFlyingPowerOnComplete(TweenController::TweenCar& opp);
    void showJetPackButton();
    void hideJetPackButton();
    void showBoostButton() {}  ///< bound in older scenes; the buttons rise together
    void hideBoostButton() {}
    void EnableBoost();
    void EnableJetpack();
    void BoostDisable();
    void JetPackDisable();
    void shakeJetPackButton();

    // ---- end screens ----
    void showLevelCompleteUI(bool win, int starsEarned);
    void showLevelCompleteUI_2();
    void showGameOverUI(bool postOrPreDrift);
    void timeOutUI();
    void gameOverContinue();
    void gameOverRestart();
    void levelCompleteContinue();
    void OnRewardVideoClosed();
    void skipLevelClicked() {}  ///< the skip controls have no effect
    void finishPointReached();
    void playUiFlashSound();
    void LerpAchivement(float val);

    // ---- the level bookkeeping as the flow reads it ----
    /// The number the player sees (the level manager's playingLevelNum; this scene's levelNum without one).
    int PlayingLevelNum() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<UiManager>& b);

private:
    // start screen
    Routine turnOffSplashScreen();
    Routine turnOnPedal();
    Routine playIntroAfterDelay(float sec);
    Routine delayAfterGoodluckOfficer();
    Routine delayRaceStart();
    Routine setCountDownGo();
    Routine settingsSwitch();
    void HideStartOfLevel();
    void SetUpLevelSet();
    void PlayGoodLuck(bool amongAll);
    void SendStartEvents();
    void UpdateGoodLuckVoice();
    void UpdateCountDown();
    // score and powers
    Routine HidePop(GameObject* text, bool keep);
    Routine BlastPowerGate();
    void BlastTrapAhead(bool delayed);
    void SetCountText(Text* text, int count);
    void Look(Image* image, Animator* anim, const std::vector<Sprite>& sprites, bool ready);
    // end screens
    Routine showAd();
    Routine delayRankDisplay(bool win, int starsEarned);
    Routine delayCrashScreenFade();
    Routine MoveAfterDelay();
    void SetButtons(bool on);
    void ShowPromo(Transform* where);
    void HidePromo();
    void SendCrashed();

    RoutineHandle perfectHide_;
    RoutineHandle nearMissHide_;
    bool settingsMoving_ = false;  // the panel is on its way out
    bool duplicate_ = false;       // a second set of screens, on its way out
};

}  // namespace hr::game
