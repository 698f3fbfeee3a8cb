// The game-flow controller's in-race feedback: "+N" popups flying to the level's running total, the
// praise and near-miss texts, the fever bar that turns near misses into blast charges, and the blast
// and flying powers with their buttons.
//
// [SECTION] Score popups
// [SECTION] Praise and near-miss texts
// [SECTION] Fever bar and charges
// [SECTION] Blast power
// [SECTION] Flying power
// [SECTION] Power buttons
#include <algorithm>

#include "anim/Animator.h"
#include "core/Random.h"
#include "game/audio/SoundManager.h"
#include "game/character/CharStateScript.h"
#include "game/character/CharacterAnimController.h"
#include "game/flow/FlowWidgets.h"
#include "game/race/CamPathScript.h"
#include "game/flow/UiManager.h"
#include "game/levels/ScoreManager.h"
#include "game/race/CarPositionStatus.h"
#include "game/traps/TrapParentObject.h"
#include "physics/Collider.h"
#include "platform/Haptics.h"
#include "render/Camera.h"
#include "tween/Tween.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Outline.h"
#include "ui/Text.h"

namespace hr::game {

using namespace flow;

namespace {

/// Restarts an effect object (hide, show) so its particles play again.
void Restart(GameObject* effect) {
    if (!effect) return;
    effect->SetActive(false);
    effect->SetActive(true);
}

/// One of the race camera's effect objects, or null without a race camera.
GameObject* CameraEffect(Ref<GameObject> CamPathScript::*effect) {
    CamPathScript* cam = CamPathScript::instance.get();
    return cam ? (cam->*effect).get() : nullptr;
}

}  // namespace

// ---- [SECTION] Score popups ------------------------------------------------------------------------

void UiManager::SetScore(int scr) {
    if (scr <= 0) return;
    Text* popup = nullptr;
    for (const Ref<Text>& t : scoreTexts)
        if (t && !t->gameObject()->activeSelf()) {
            popup = t.get();
            break;
        }
    if (popup) {
        countTempScore += scr;
        if (!doubleScoreFlag) {
            popup->text = "+" + std::to_string(scr);
            GameObject* go = popup->gameObject();
            go->SetActive(true);
            if (Text* total = tempTotalScore.get()) {
                TweenDef def = Def(0.75f, EaseType::easeInOutSine, true, true);
                def.onComplete = [self = Ref<UiManager>(this), rt = Ref<GameObject>(go)](const std::any&) {
                    if (UiManager* ui = self.get()) ui->DeActive(rt.get());
                };
                Tween::MoveTo(go, total->transform()->localPosition(), def);
            }
        }
    }
    if (ScoreManager* coins = ScoreManager::instance.get()) coins->updateTotalScore(scr);
}

void UiManager::DeActive(GameObject* rt) {
    if (!doubleScoreFlag && countTempScore > 0 && tempTotalScore) {
        Show(tempTotalScore, true);
        tempTotalScore->text = "+" + std::to_string(countTempScore);
        ZoomIn(tempTotalScore->gameObject());
    }
    if (!rt) return;
    rt->SetActive(false);
    rt->transform()->SetLocalPosition(vec3::zero);
}

void UiManager::ZoomIn(GameObject* rt) {
    if (!rt) return;
    TweenDef def = Def(0.1f, EaseType::easeInBack, true, true);
    def.onComplete = [self = Ref<UiManager>(this), target = Ref<GameObject>(rt)](const std::any&) {
        if (UiManager* ui = self.get()) ui->ResetScale(target.get());
    };
    Tween::ScaleTo(rt, actualScale * 1.5f, def);
}

void UiManager::ResetScale(GameObject* rt) {
    if (rt) Tween::ScaleTo(rt, actualScale, Def(0.1f, EaseType::easeOutBack, true, true));
}

void UiManager::SetScoreOnce() {
    setScoreFlag = true;
    if (doubleScoreFlag)
        Invoke("SetScoreAfterDelay", 2);
    else
        SetScoreAfterDelay();
}

void UiManager::SetScoreAfterDelay() {
    if (!tempTotalScore || !score) return;
    Tween::MoveTo(tempTotalScore->gameObject(), score->transform()->localPosition(),
                  Def(0.85f, EaseType::easeInOutBounce, true, true));
}

void UiManager::DoubleScore() {
    if (countTempScore <= 0) return;
    for (const Ref<Text>& t : scoreTexts) Show(t, false);
    doubleScoreFlag = true;
    Show(tempTotalScore, true);
    SetText(tempTotalScore.get(), std::to_string(countTempScore) + "X 2");
    Invoke("ResetDoubleScore", 6);
}

void UiManager::ResetDoubleScore() {
    doubleScoreFlag = false;
    Show(tempTotalScore, false);
    for (const Ref<Text>& t : scoreTexts) Show(t, false);
}

// ---- [SECTION] Praise and near-miss texts -------------------------------------------------------------

namespace {

/// The pop: from twice the text's width and height back to its size, with an overshoot.
void PopIn(GameObject* go) {
    go->transform()->SetLocalScale(Vector3(1, 1, 1));
    Tween::ScaleFrom(go, Vector3(2, 2, 1), Def(0.6f, EaseType::easeOutBack));
}

void PlayPerfectSound() {
    if (SoundManager* sound = SoundManager::instance.get()) SoundManager::PlaySfx(sound->Fx_Perfect, 0.75f);
}

}  // namespace

void UiManager::popPerfect(int scoreValue) {
    StopRoutine(perfectHide_);
    Haptics::Heavy();
    Text* text = perfectText.get();
    if (!text) return;
    GameObject* go = text->gameObject();
    go->SetActive(false);
    PopIn(go);
    PlayPerfectSound();
    go->SetActive(true);
    if (scoreValue != 0) {
        Show(lvlCompleteHeading, true);
        text->text = "Bonus\n" + std::to_string(scoreValue);
        go->transform()->SetLocalScale(Vector3(2, 2, 1));
        if (GameObject* coinPanel = ParentOf(score)) coinPanel->SetActive(false);
    } else {
        if (!perfectStrings.empty())
            text->text = perfectStrings[Random::Range(0, static_cast<int>(perfectStrings.size()))];
        go->transform()->SetLocalScale(Vector3(1, 1, 1));
    }
    if (Outline* o = outline.get(); o && !perfectColors.empty())
        o->effectColor = perfectColors[Random::Range(0, static_cast<int>(perfectColors.size()))];
    perfectHide_ = StartRoutine(HidePop(go, scoreValue != 0));
}

void UiManager::popNearMiss() {
    StopRoutine(nearMissHide_);
    GameObject* go = nearMissText.get();
    if (!go) return;
    PopIn(go);
    PlayPerfectSound();
    go->SetActive(true);
    nearMissHide_ = StartRoutine(HidePop(go, false));
}

/// A popped text shakes, sets off the camera's flash, and goes after 1.5 s (unless it is kept).
Routine UiManager::HidePop(GameObject* text, bool keep) {
    Ref<GameObject> target(text);
    co_await wait_seconds(0.25f);
    if (GameObject* go = target.get()) Tween::ShakeRotation(go, Vector3(0, 0, 10), Def(0.25f, EaseType::linear));
    if (CamPathScript* cam = CamPathScript::instance.get()) cam->perfectDriftBlast();
    co_await wait_seconds(1.5f);
    GameObject* go = target.get();
    if (!go) co_return;
    if (!keep) go->SetActive(false);
    Tween::StopAll(go);
}

// ---- [SECTION] Fever bar and charges ---------------------------------------------------------------

void UiManager::FevefillBar() {
    SetFill(fevefillBar.get(), BlastPowerCount != 0 ? 1.0f : 0.0f);
    SetFill(fevefillBarIndicator.get(), feverModeValue > 0 ? hurdleCrossCount / feverModeValue : 0.0f);
    if (hurdleCrossCount >= feverModeValue) {
        increaseBlastPowerCount(1);
        hurdleCrossCount = 0;  // the indicator shows full until the next refresh
    }
}

void UiManager::increaseBlastPowerCount(int count) {
    Restart(CameraEffect(&CamPathScript::increaseBlastPowerEffect));
    SetFill(fevefillBar.get(), 1);
    BlastPowerCount += count;
    SetCountText(BlastPowerCountText.get(), BlastPowerCount);
}

void UiManager::increaseFlyingPowerCount(int count) {
    Restart(CameraEffect(&CamPathScript::increaseFlyingPowerEffect));
    FlyingPowerCount += count;
    SetCountText(FlyingPowerCountText.get(), FlyingPowerCount);
}

void UiManager::SetCountText(Text* text, int count) { SetText(text, std::to_string(count)); }

// ---- [SECTION] Blast power ---------------------------------------------------------------------------

void UiManager::ActivatePower() {
    if (!isBlastPowerEnabled) return;
    StartRoutine(BlastPowerGate());
    if (hurdleCrossCount < feverModeValue && BlastPowerCount <= 0) {
        BoostDisable();
        return;
    }
    if (CamPathScript* cam = CamPathScript::instance.get()) cam->perfectDriftBlast();
    Haptics::Heavy();
    --BlastPowerCount;
    SetCountText(BlastPowerCountText.get(), BlastPowerCount);
    if (BlastPowerCount <= 0) {
        SetFill(fevefillBar.get(), 0);
        SetFill(fevefillBarIndicator.get(), 0);
    }
    if (CamPathScript* cam = CamPathScript::instance.get()) cam->shakeDuration = 1;
    hurdleCrossCount = 0;
    if (TweenController* race = TweenController::instance.get()) race->fevermodeFlag = 2;
    if (Camera* cam = Camera::main())
        if (Transform* rig = cam->transform()->parent())
            Tween::ShakePosition(rig->gameObject(), Vector3(0.5f, 0.5f, 0.5f), Def(1, EaseType::linear, false));
    Show(tapIndicator, false);
    BlastTrapAhead(true);
    if (BlastPowerCount <= 0) BoostDisable();
}

/// A press closes the gate for 3 s, whether or not it fired.
Routine UiManager::BlastPowerGate() {
    isBlastPowerEnabled = false;
    co_await wait_seconds(3);
    isBlastPowerEnabled = true;
}

namespace {

Routine HideTrapLater(Ref<GameObject> trapParent, Ref<UiManager> ui) {
    co_await wait_seconds(0.3f);
    if (GameObject* t = trapParent.get()) t->SetActive(false);
    if (UiManager* u = ui.get()) u->hideJetPackButton();
}

}  // namespace

/// Blows up the trap the blast sensor met last. The sensor meets a trap's deadly part (a blade, a
/// gate, a row of spikes), which lies inside the trap: the trap is the part's nearest ancestor with
/// a trap root, or the part itself. With no trap there (a racer died on one the sensor had not
/// reached, or a loose hazard) nothing is blasted and the caller goes on.
void UiManager::BlastTrapAhead(bool delayed) {
    TweenController* race = TweenController::instance.get();
    GameObject* target = race ? race->TrapToBlast.get() : nullptr;
    TrapParentObject* trap = target ? target->GetComponentInParent<TrapParentObject>() : nullptr;
    if (!trap) return;
    trap->BlastEffect();
    if (GameObject* parent = trap->trapParent.get()) {
        if (SoundManager* sound = SoundManager::instance.get()) SoundManager::PlaySfx(sound->blastTrap, 0.2f);
        if (delayed) {
            StartRoutine(HideTrapLater(Ref<GameObject>(parent), Ref<UiManager>(this)));
        } else {
            parent->SetActive(false);
            hideJetPackButton();
        }
    }
    if (GameObject* effect = trap->blastTrapEffect.get()) effect->SetActive(true);
}

// ---- [SECTION] Flying power ---------------------------------------------------------------------------

namespace {

void SetBodyCollider(const CharStateScript* character, bool on) {
    if (auto* body = character->gameObject()->GetComponent<Collider>()) body->SetEnabled(on);
}

}  // namespace

void UiManager::ActivateFlyingPower() {
    TweenController* race = TweenController::instance.get();
    if (!race || race->oppCars.empty()) return;
    const int last = std::clamp(race->totalNumberOfPlayers - 1, 0, static_cast<int>(race->oppCars.size()) - 1);
    if (CharStateScript* c = race->oppCars[last].charState.get())
        if (c->FlyingCharacter && c->FlyingCharacter->activeSelf()) return;
    if (FlyingPowerCount <= 0) {
        JetPackDisable();
        return;
    }
    SoundManager* sound = SoundManager::instance.get();
    if (!isGoodluckOfficerPlaying && sound && !sound->CommanderFX.empty())
        SoundManager::PlaySfx(sound->CommanderFX[Random::Range(0, static_cast<int>(sound->CommanderFX.size()))], 1);
    --FlyingPowerCount;
    SetCountText(FlyingPowerCountText.get(), FlyingPowerCount);
    race->IncrementOpp();
    race->MoveOpponentToTarget();

    const int current = race->currentOpp;
    if (current >= 0 && current < static_cast<int>(race->oppCars.size()))
        if (CharStateScript* c = race->oppCars[current].charState.get()) {
            c->goDown = false;  // a new flight: only a landing zone met on this one restarts the racer
            // The flyer passes its stop point in the air and is counted in when a landing zone brings
            // it down. On a course without landing zones nothing would, so there it lands at the
            // next stop point like a runner and is counted there.
            c->flyingPower = GameObject::FindWithTag("goDown") != nullptr;
            Show(c->FlyingCharacter, true);
            Show(c->movingCharacter, false);
            SetBodyCollider(c, false);
            if (GameObject* flying = c->FlyingCharacter.get())
                Tween::MoveTo(flying, c->transform()->position() + Vector3(0, c->flyingHeight, 0),
                              Def(0.4f, EaseType::linear, false));
        }
    flyingPower = true;
    if (FlyingPowerCount <= 0) JetPackDisable();
}

void UiManager::DeActivateFlyingPower(TweenController::TweenCar& opp) {
    CharStateScript* c = opp.charState.get();
    // Only a racer in the air lands: every stop calls in here, flying or not.
    if (!c || !c->FlyingCharacter || !c->FlyingCharacter->activeSelf()) return;
    TweenDef def = Def(0.7f, EaseType::linear, false);
    def.onComplete = [self = Ref<UiManager>(this), character = Ref<CharStateScript>(c)](const std::any&) {
        UiManager* ui = self.get();
        CharStateScript* ch = character.get();
        if (!ui || !ch) return;
        if (TweenController::TweenCar* racer = ch->tweenCar.get()) ui->DeActivateFlyingPowerOnComplete(*racer);
    };
    Tween::MoveTo(c->FlyingCharacter.get(), c->transform()->position(), def);
    SetBodyCollider(c, true);
    flyingPower = false;
}

void UiManager::DeActivateFlyingPowerOnComplete(TweenController::TweenCar& opp) {
    CharStateScript* c = opp.charState.get();
    if (!c) return;
    Show(c->FlyingCharacter, false);
    Show(c->movingCharacter, true);
    // A landing zone brings the racer down running; a flight that ends at a stop point does not.
    if (c->goDown) {
        if (CharacterAnimController* anim = c->characterAnimController.get()) anim->moveChar();
        if (CarPositionStatus* status = opp.carPos.get()) status->allowMove = true;
    }
    if (c->flyingPower) {
        c->flyingPower = false;
        // Counted in at the stop point it flew over; the racer itself keeps its tag.
        if (TweenController* race = TweenController::instance.get()) race->CounOpponentReached(nullptr);
    }
}

// ---- [SECTION] Power buttons --------------------------------------------------------------------------

void UiManager::showJetPackButton() {
    Animator* anim = powerButtonAnim.get();
    if (anim && anim->GetBool("ShowBoostButton")) return;
    if (anim) anim->SetBool("ShowBoostButton", true);
    if (FlyingPowerCount > 0)
        EnableJetpack();
    else
        JetPackDisable();
    if (BlastPowerCount > 0)
        EnableBoost();
    else
        BoostDisable();
}

void UiManager::hideJetPackButton() {
    if (Animator* anim = powerButtonAnim.get()) anim->SetBool("ShowBoostButton", false);
}

/// Spent: the grey picture, still and turned on its side. Ready: the live picture, animated.
void UiManager::Look(Image* image, Animator* anim, const std::vector<Sprite>& sprites, bool ready) {
    SetSprite(image, sprites, ready ? 1 : 0);
    if (anim) anim->SetEnabled(ready);
    if (!ready && image) {
        Transform* t = image->transform();
        const Vector3 e = t->localEulerAngles();
        t->SetLocalEulerAngles(Vector3(e.x, e.y, 90));
    }
}

void UiManager::EnableBoost() { Look(boostImage.get(), boostAnim.get(), boostSprite, true); }
void UiManager::EnableJetpack() { Look(jetPackImage.get(), jetPackAnim.get(), jetpackSprite, true); }
void UiManager::BoostDisable() { Look(boostImage.get(), boostAnim.get(), boostSprite, false); }
void UiManager::JetPackDisable() { Look(jetPackImage.get(), jetPackAnim.get(), jetpackSprite, false); }

namespace {

Routine ShakeTwice(Ref<Button> button) {
    for (int i = 0; i < 2; ++i) {
        co_await wait_seconds(1);
        if (Button* b = button.get())
            if (Animator* anim = b->gameObject()->GetComponent<Animator>()) anim->SetTrigger("ShakeJetPack");
    }
}

}  // namespace

void UiManager::shakeJetPackButton() { StartRoutine(ShakeTwice(JetPackButton)); }

}  // namespace hr::game
