// The game-flow controller's end screens: the crash screen and its time-out variant, the free
// continue, the restart, the level-complete screen, the way out to the level map, the interstitial
// request and the promotion placements.
//
// The end-screen buttons are off while a screen builds up; the interstitial request turns them on
// (from level 3 on once the advert has closed, so a tap cannot land behind it).
//
// [SECTION] Interstitial, promotion, analytics
// [SECTION] Level complete
// [SECTION] Crash screen
// [SECTION] Continue, restart, leaving
#include <cmath>
#include <memory>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "game/ads/AdvertHandler.h"
#include "game/ads/JCBridge.h"
#include "game/audio/SoundManager.h"
#include "game/character/CharStateScript.h"
#include "game/flow/FlowWidgets.h"
#include "game/race/CamPathScript.h"
#include "game/flow/UiManager.h"
#include "game/levels/LP_PointerScript.h"
#include "game/levels/LevelManager.h"
#include "game/levels/SavedKeys.h"
#include "game/levels/ScoreManager.h"
#include "game/promo/AppPromoCanvas.h"
#include "game/race/TouchpadController.h"
#include "platform/Analytics.h"
#include "platform/Haptics.h"
#include "platform/Prefs.h"
#include "tween/Tween.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace hr::game {

using namespace flow;

namespace {

/// Shows a widget and brings it in from `offset` (local), elastic, over `seconds`.
void ComeIn(GameObject* go, const Vector3& offset, float seconds, std::function<void()> onStart = {}) {
    if (!go) return;
    TweenDef def = Def(seconds, EaseType::easeOutElastic);
    def.onStart = std::move(onStart);
    Tween::MoveFrom(go, go->transform()->localPosition() + offset, def);
    go->SetActive(true);
}

const Vector3 kFromBelow{0, -300, 0};
const Vector3 kFromRight{300, 0, 0};

std::string LevelText(int level, const char* what) { return "Level_" + std::to_string(level) + " " + what; }

}  // namespace

// ---- [SECTION] Interstitial, promotion, analytics ------------------------------------------------------

/// A frame after a screen has built up: from level 3 on an interstitial, then live buttons.
Routine UiManager::showAd() {
    co_await next_frame();
    if (PlayingLevelNum() > 2) {
        if (AdvertHandler::instance) {
            // The advert pauses the game while it is up; the buttons come on when it closes (at once
            // when none was loaded), or if the advert handler goes away meanwhile. The guard drops
            // the subscription however the wait ends, also when this screen is destroyed.
            auto closed = std::make_shared<bool>(false);
            struct Subscription {
                Event<>::Token token;
                ~Subscription() { AdvertHandler::OnInterstatialAdClosed.Unsubscribe(token); }
            } subscription{AdvertHandler::OnInterstatialAdClosed.Subscribe([closed] { *closed = true; })};
            JCBridge::LaunchAdInterstitial();
            // (Frame by frame rather than a wait on a condition: g++ 12 destroys a capturing
            // lambda made inside a co_await expression twice.)
            while (!*closed && AdvertHandler::instance) co_await next_frame();
        } else {
            JCBridge::LaunchAdInterstitial();
        }
    }
    SetButtons(true);
}

void UiManager::SetButtons(bool on) {
    for (const Ref<Button>& b : buttons)
        if (Button* button = b.get()) button->SetEnabled(on);
}

/// The promotion advert at one of the end screens' places: the screen's own anchor when the
/// screen has one (it is laid out around the screen's buttons), else the canvas's anchor of the
/// same name.
void UiManager::ShowPromo(Transform* where, Ref<Transform> AppPromoCanvas::*canvasAnchor) {
    AppPromoCanvas* canvas = AppPromoCanvas::instance.get();
    if (!canvas) return;
    canvas->ShowAd(where ? where : (canvas->*canvasAnchor).get());
}

void UiManager::HidePromo() {
    if (AppPromoCanvas* canvas = AppPromoCanvas::instance.get()) canvas->HideAd();
}

void UiManager::SendCrashed() { GameAnalytics::NewProgressionEvent(ProgressionStatus::Fail, LevelText(PlayingLevelNum(), "Crashed")); }

void UiManager::playUiFlashSound() {
    if (SoundManager* sound = SoundManager::instance.get()) SoundManager::PlaySfx(sound->Fx_UiFlash, 1);
}

void UiManager::LerpAchivement(float val) { SetFill(achivementStamp.get(), val); }

void UiManager::finishPointReached() {
    SoundManager* sound = SoundManager::instance.get();
    if (sound) {
        sound->fadeOutSound = false;
        SoundManager::SetMusicVolume(0);
        SoundManager::PlaySfx(sound->Fx_LevelCompleteFlash);
        SoundManager::StopMusic(sound->Bg1);
        sound->fadeInSound = true;
        SoundManager::PlayBgAudio(sound->FinishBGM);
    }
    Show(gameplayUI, false);
    Show(touchPad, false);
}

// ---- [SECTION] Level complete ---------------------------------------------------------------------------

void UiManager::showLevelCompleteUI(bool win, int starsEarned) {
    SoundManager* sound = SoundManager::instance.get();
    if (sound) SoundManager::StopSfx(sound->HeliFX);
    Prefs::SetInt("lossCount", 0);
    playerRank = win ? 1 : 0;
    ScoreManager* coins = ScoreManager::instance.get();
    SetText(coinsEarned.get(), std::to_string(coins ? coins->totalCoins : localScore));
    if (GameObject* coinPanel = ParentOf(coinsEarned)) coinPanel->SetActive(false);
    Show(startUI, false);
    Show(levelCompleteUI, true);

    const int level = PlayingLevelNum();
    LevelManager* levels = LevelManager::instance.get();
    if (win) {
        lossCount = 0;
        for (const Ref<GameObject>* o : {&LooseImage, &LooseText, &RetryImage, &ls_skipImage}) Show(*o, false);
        // The best stars of a level are kept; the map is told whether this run raised them.
        const int played = levels ? levels->CurrentLevel() : levelNum;
        const std::string key = keys::StarsOfLevel(played);
        if (starsEarned < Prefs::GetInt(key, 0)) {
            LP_PointerScript::starsIncreased = false;
        } else {
            Prefs::SetInt(key, starsEarned);
            LP_PointerScript::starsIncreased = true;
        }
        if (levels) levels->levelComplete();
        GameAnalytics::NewProgressionEvent(ProgressionStatus::Complete, LevelText(level, "Completed"));
    } else {
        ++lossCount;
        GameAnalytics::NewProgressionEvent(ProgressionStatus::Fail, LevelText(level, "Failed"));
        for (const Ref<GameObject>* o : {&winText, &firstRank, &secondRank, &thirdRank}) Show(*o, false);
        ShowPromo(gameLostTransform.get(), &AppPromoCanvas::gameLostTransform);
        Show(NextImage, false);
        AppAnalytics::LogEvent(AppAnalytics::kEventLevelUp, AppAnalytics::kParameterLevel,
                               levels ? levels->levelNum : levelNum);
    }
    StartRoutine(delayRankDisplay(win, starsEarned));
}

void UiManager::showLevelCompleteUI_2() { showLevelCompleteUI(true, 3); }

/// The level-complete screen builds up: set widgets at once, the palette after 1 s, the stamp and
/// the live buttons 1.2 s after that.
Routine UiManager::delayRankDisplay(bool win, int starsEarned) {
    // Step A: how far the set has come.
    const int s = levelSet > 0 ? levelSet : 1;
    const int level = PlayingLevelNum();
    const float v = static_cast<float>(level % s) / static_cast<float>(s);
    const float completion = v == 0 ? 100.0f : 100.0f * v;
    const float target = v == 0 ? 1.0f : 0.8f * v;
    const float startFill = target - 0.2f;
    SetFill(achivementStamp.get(), pervBarValue);
    const int c = level % s;
    for (int i = 0; i < c && i < static_cast<int>(locks.size()); ++i)
        if (Image* lock = locks[i].get()) lock->SetEnabled(false);
    // The next level of the set turns red; a completed set (c = 0) has none left to point at.
    if (c > 0 && c < static_cast<int>(levelsNumber.size()))
        if (Text* next = levelsNumber[c].get()) next->color = Color(1, 0, 0, 1);
    SetButtons(false);
    if (SoundManager* sound = SoundManager::instance.get()) SoundManager::StopSfx(sound->HeliFX);
    co_await wait_seconds(1);

    // Step B: the palette, the badge, the coins and the stamp filling.
    Ref<UiManager> self(this);
    auto flash = [self] {
        if (UiManager* ui = self.get()) ui->playUiFlashSound();
    };
    if (GameObject* palette = RankPallete.get()) {
        palette->SetActive(false);
        ComeIn(palette, kFromBelow, 1.25f, flash);
    }
    Show(achievementText, true);
    if (GameObject* coinText = ParentOf(score)) coinText->SetActive(false);
    GameObject* badge = nullptr;
    if (win) {
        levelCompleteFade = true;
        Show(winText, true);  // hidden since the level started; the loss side keeps it hidden
        badge = starsEarned == 3 ? firstRank.get() : starsEarned == 2 ? secondRank.get() : starsEarned == 1 ? thirdRank.get() : nullptr;
    } else {
        if (GameObject* loose = LooseImage.get()) {
            loose->SetActive(false);
            ComeIn(loose, kFromBelow, 1.25f);
        }
        badge = LooseText.get();
    }
    if (badge) ComeIn(badge, kFromBelow, 1.25f);
    Show(tapToContinue, true);
    if (GameObject* coinPanel = ParentOf(coinsEarned)) ComeIn(coinPanel, kFromRight, 1.0f, flash);
    TweenDef fill = Def(1.0f, EaseType::easeOutExpo, false);
    Tween::ValueTo(gameObject(), startFill, target, [self](float value) {
        if (UiManager* ui = self.get()) ui->LerpAchivement(value);
    }, fill);
    for (const Ref<GameObject>& o : achvStaff) Show(o, true);
    co_await wait_seconds(1.2f);

    // Step C: the completion stamp and the way on.
    if (SoundManager* sound = SoundManager::instance.get()) sound->fadeOutSound = true;
    levelCompleteFade = true;
    StartRoutine(showAd());
    if (Text* stamp = finishStamp.get()) {
        stamp->text = std::to_string(static_cast<int>(completion)) + "% Completed";
        GameObject* go = stamp->gameObject();
        go->SetActive(true);
        go->transform()->SetLocalScale(Vector3(6, 6, 6));
        Tween::ScaleTo(go, Vector3(1, 1, 1), Def(0.2f, EaseType::easeOutSine));
    }
    if (win) {
        ComeIn(NextImage.get(), kFromRight, 1);
        ShowPromo(gameWonTransform.get(), &AppPromoCanvas::gameWonTransform);
    } else {
        ComeIn(RetryImage.get(), kFromRight, 1);
        if (lossCount > lossesToSkip) Show(ls_skipImage, true);
    }
}

// ---- [SECTION] Crash screen ------------------------------------------------------------------------------

void UiManager::showGameOverUI(bool /*postOrPreDrift*/) {
    SetButtons(false);
    ++lossCount;
    for (const Ref<GameObject>* o : {&startUI, &gameplayUI, &helpUI}) Show(*o, false);
    Show(touchPad, false);
    Show(levelCompleteUI, false);
    SendCrashed();
    Show(crashMsg, false);
    Show(crashedImg, false);
    Show(crashTip2, false);
    Show(gameOverUI, true);
    StartRoutine(delayCrashScreenFade());
}

void UiManager::timeOutUI() {
    Show(startUI, false);
    Show(gameplayUI, false);
    Show(levelCompleteUI, false);
    SetSprite(crashedImg.get(), TimoutSprite);
    SetSprite(crashMsg.get(), TimoutInfoSprite);
    Show(crashTip2, false);
    Show(crashMsg, false);
    Show(crashedImg, false);
    Show(gameOverUI, true);
    StartRoutine(delayCrashScreenFade());
}

namespace {

/// Shows a picture growing (or widening) from `from` times its scale to its scale.
void GrowIn(Image* image, const Vector3& factor, TweenDef def) {
    if (!image) return;
    GameObject* go = image->gameObject();
    const Vector3 scale = go->transform()->localScale();
    Tween::ScaleFrom(go, Vector3(scale.x * factor.x, scale.y * factor.y, scale.z * factor.z), def);
    go->SetActive(true);
}

}  // namespace

/// The crash screen builds up over 3 s: the crash picture, the message, the tip, then the continue.
Routine UiManager::delayCrashScreenFade() {
    Show(crashedBtn, false);
    Haptics::Heavy();
    Haptics::Failure();
    co_await wait_seconds(0.5f);
    GrowIn(crashedImg.get(), Vector3(1.75f, 1.75f, 1), Def(1, EaseType::easeOutElastic));
    ShowPromo(gameCrashTransform.get(), &AppPromoCanvas::gameCrashTransform);
    co_await wait_seconds(1);
    GrowIn(crashMsg.get(), Vector3(0, 1, 1), TweenDef{});
    co_await wait_seconds(0.25f);
    GrowIn(crashTip2.get(), Vector3(0, 1, 1), TweenDef{});
    co_await wait_seconds(1.25f);

    crashFade = true;
    Time::timeScale = 1;
    SendCrashed();
    SoundManager::SetMusicVolume(0);
    StartRoutine(showAd());
    if (GameObject* btn = crashedBtn.get()) {
        btn->SetActive(false);
        ComeIn(btn, kFromRight, 0.5f);
    }
    if (lossCount > lossesToSkip) Show(go_skipImage, true);
}

// ---- [SECTION] Continue, restart, leaving ---------------------------------------------------------------

void UiManager::gameOverContinue() {
    TouchpadController::touching = false;
    Show(gameplayUI, true);
    crashFade = false;
    Show(gameOverUI, false);
    HidePromo();
    SetAlpha(gameOverUI.get(), 0);
    if (TweenController* race = TweenController::instance.get()) race->touchTimer = 0;
    if (Image* img = crashedImg.get()) img->transform()->SetLocalScale(Vector3(1, 1, 1));
    Show(crashedBtn, false);
    Show(go_skipImage, false);
    // With no trap recorded there is nothing to blast, and the racers come back all the same.
    BlastTrapAhead(false);
    StartRoutine(MoveAfterDelay());
}

/// The crashed racers drop back in from 100 above, and a second after the continue run again.
Routine UiManager::MoveAfterDelay() {
    co_await wait_seconds(0.5f);
    TouchpadController::touching = false;
    TweenController* race = TweenController::instance.get();
    std::vector<int> crashed;
    if (race)
        for (size_t i = 0; i < race->oppCars.size(); ++i) {
            CharStateScript* c = race->oppCars[i].charState.get();
            if (!c || !c->crashed) continue;
            crashed.push_back(static_cast<int>(i));
            if (GameObject* moving = c->movingCharacter.get()) {
                moving->SetActive(true);
                Tween::MoveFrom(moving, moving->transform()->localPosition() + Vector3(0, 100, 0),
                                Def(0.5f, EaseType::linear));
            }
            if (GameObject* effect = c->particleEff.get()) {
                effect->SetActive(false);
                effect->SetActive(true);
            }
        }
    if (SoundManager* sound = SoundManager::instance.get()) sound->MusicValue(1);
    co_await wait_seconds(0.5f);
    race = TweenController::instance.get();
    if (!race) co_return;
    for (int i : crashed) {
        if (i >= static_cast<int>(race->oppCars.size())) continue;
        TweenController::OppCar& racer = race->oppCars[i];
        if (CharStateScript* c = racer.charState.get()) c->crashed = false;
        race->allowOppMove(racer);
    }
    race->touchTimer = 0;
    Show(touchPad, true);
    TweenController::isCrashed = false;
}

void UiManager::gameOverRestart() {
    if (CamPathScript* cam = CamPathScript::instance.get()) cam->SetEnabled(false);
    if (TweenController* race = TweenController::instance.get()) race->SetEnabled(false);
    Time::timeScale = 1;
    Show(loading, true);
    if (Scene* active = SceneManager::GetActiveScene()) SceneManager::LoadScene(active->buildIndex);
    HidePromo();
    hurdleCrossCount = 0;
}

void UiManager::levelCompleteContinue() {
    if (SoundManager* sound = SoundManager::instance.get()) SoundManager::StopBgAudio(sound->FinishBGM);
    Show(startUI, false);
    Show(gameplayUI, false);
    Show(touchPad, false);
    Time::timeScale = 1;
    HidePromo();
    Show(loading, true);
    if (LevelManager* levels = LevelManager::instance.get()) levels->advanceToNextLevel();
}

void UiManager::OnRewardVideoClosed() {
    if (LevelManager* levels = LevelManager::instance.get()) levels->levelComplete();
    levelCompleteContinue();
}

}  // namespace hr::game
