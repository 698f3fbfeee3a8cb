/*
 * Raises and ends the two hints by switching UiManager's widgets, the time scale and the help
 * camera. Starting a hint sets showHelp, which blocks a second start, and then helpRunning, which
 * hands the time scale to FollowPedal until an end method clears it. OnEnable opens the race
 * controller's drift flag and Start then narrows it by saved progress, so Start has to come
 * second. The drift ending runs through delayEndHelp into resetHelpUI, which arms the drift hint
 * again; the flip hint ends at once.
 */
#include "game/flow/HelpHandler.h"

#include "anim/Animator.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "game/character/CharStateScript.h"
#include "game/flow/FlowWidgets.h"
#include "game/race/CamPathScript.h"
#include "game/flow/UiManager.h"
#include "game/race/TouchpadController.h"
#include "game/race/TweenController.h"
#include "platform/Prefs.h"
#include "reflect/Registry.h"

namespace hr::game {

using namespace flow;

namespace {

UiManager* Ui() { return UiManager::instance.get(); }
TweenController* Race() { return TweenController::instance.get(); }

// The pointer to member names which hint of the current UiManager to switch; without a UiManager
// nothing happens.
void ShowHint(Ref<GameObject> UiManager::*hint, bool on) {
    if (UiManager* ui = Ui()) Show(ui->*hint, on);
}

bool HintShown(Ref<GameObject> UiManager::*hint) {
    UiManager* ui = Ui();
    return ui && Shown(ui->*hint);
}

// Asks the race's own touchpad when there is one and otherwise falls back to the static touch
// flag, so the hints still follow the pedal without a race controller.
bool PedalHeld() {
    TweenController* race = Race();
    TouchpadController* pad = race ? race->touchpad.get() : nullptr;
    return pad ? pad->Touching() : TouchpadController::touching;
}

// Leaves helpUI and helpBG alone; callers that want the overlay or its background gone must hide
// them separately.
void HideDriftHints() {
    for (auto hint : {&UiManager::preDriftHelp, &UiManager::inZoneHelp, &UiManager::driftHelpFinger,
                      &UiManager::incompleteDriftHelp, &UiManager::postDriftHelp})
        ShowHint(hint, false);
}

// Null when the manager, the finger object or its Animator is absent; FollowPedal accepts that.
Animator* AnimatorOf(Ref<GameObject> UiManager::*finger) {
    UiManager* ui = Ui();
    GameObject* go = ui ? (ui->*finger).get() : nullptr;
    return go ? go->GetComponent<Animator>() : nullptr;
}

}  // namespace

// Registers the hint entry points under the names that level content calls them by, so a renamed
// string breaks those calls. The delayed routines are not registered and run only through these
// methods.
void HelpHandler::Bind(TypeBuilder<HelpHandler>& b) {
    using T = HelpHandler;
    b.Static("instance", &T::instance)
        .Field("showHelp", &T::showHelp)
        .Field("helpRunning", &T::helpRunning)
        .Field("isFirstDrift", &T::isFirstDrift)
        .Field("driftHelpCount", &T::driftHelpCount)
        .Field("driftFingerAnim", &T::driftFingerAnim)
        .Field("flipFingerAnim", &T::flipFingerAnim)
        .Field("deletePrefs", &T::deletePrefs);
    b.Method("incompleteDriftHelp", &T::incompleteDriftHelp)
        .Method("driftInstructions", &T::driftInstructions)
        .Method("helpBeforeDriftZone", &T::helpBeforeDriftZone)
        .Method("endDriftHelp", &T::endDriftHelp)
        .Method("resetHelpUI", &T::resetHelpUI)
        .Method("flipInstructions", &T::flipInstructions)
        .Method("endFlipInstructions", &T::endFlipInstructions);
}

// A handler under a UiManager takes over only if that manager is already UiManager::instance, so
// the manager has to set its instance before this runs. One with no UiManager above it takes over
// directly.
void HelpHandler::Awake() {
    // Part of a second set of shared screens, which removes itself: the first one stays in charge.
    if (UiManager* ui = gameObject()->GetComponentInParent<UiManager>(); ui && UiManager::instance.get() != ui) return;
    instance = this;
    if (deletePrefs) Prefs::DeleteAll();
    driftHelpCount = 0;
}

void HelpHandler::OnDestroy() {
    // Only the registered handler clears the singleton; a duplicate being destroyed must not
    // unhook the one in charge.
    if (instance.get() == this) instance = nullptr;
}

// Puts the drift hint back to its unused state, but leaves driftHelpCount as it is. Without a race
// controller not even the widgets are touched.
void HelpHandler::OnEnable() {
    TweenController* race = Race();
    if (!race) return;
    HideDriftHints();
    showHelp = false;
    race->driftHelpEnabled = true;
    isFirstDrift = true;
}

/// The drift hint belongs to the first level played, the flip hint to the second.
void HelpHandler::Start() {
    Prefs::GetInt("firstDrift", 1);
    isFirstDrift = true;
    TweenController* race = Race();
    if (race) race->driftHelpEnabled = race->flipHelpEnabled = true;
    helpRunning = false;
    driftFingerAnim = AnimatorOf(&UiManager::driftHelpFinger);
    flipFingerAnim = AnimatorOf(&UiManager::flipHelpFinger);
    // Level 1 keeps the drift hint only. Level 2 with 0 losses keeps the flip hint only, and this
    // handler is disabled.
    const int displayLevel = Prefs::GetInt("DisplayLevel", 1);
    const int losses = Prefs::GetInt("lossCount", 0);
    if (displayLevel != 2 && race) race->flipHelpEnabled = false;
    // More than two recorded losses keep the drift hint on at any level: level 5 with 3 losses has
    // it, with 2 losses it does not.
    if (displayLevel != 1 && losses <= 2) {
        SetEnabled(false);
        if (race) race->driftHelpEnabled = false;
    }
}

/// Held pedal: the game runs and the finger rests; released: the game freezes and the finger moves.
void HelpHandler::FollowPedal(Animator* finger) {
    const bool held = PedalHeld();
    if (finger) finger->SetEnabled(!held);
    Time::timeScale = held ? 1.0f : 0.0f;
}

// With waitForTouch the player first gets 0.6 s to press unprompted, and a pedal held at the end
// of that time cancels the hint. Without it the hint comes up with no delay, whatever the pedal
// does.
Routine HelpHandler::delayDriftInstructions(bool waitForTouch) {
    // Set before the wait, so that driftInstructions, called every frame, does not start another
    // routine meanwhile. It stays set if the hint is cancelled below, which holds off further
    // hints until a reset.
    showHelp = true;
    if (waitForTouch) co_await wait_seconds(0.6f);
    // helpRunning is tested after the wait because another call may have raised a hint in the
    // meantime.
    if (helpRunning || (waitForTouch && PedalHeld())) co_return;
    isFirstDrift = false;
    helpRunning = true;
    Prefs::SetInt("firstDrift", 0);
    ShowHint(&UiManager::preDriftHelp, false);
    ShowHint(&UiManager::inZoneHelp, true);
    ShowHint(&UiManager::driftHelpFinger, true);
    ShowHint(&UiManager::helpBG, true);
    // Freezing comes after the wait, since a wait in scaled time makes no progress at scale 0.
    // From here FollowPedal has to release the game.
    Time::timeScale = 0;
    if (CamPathScript* cam = CamPathScript::instance.get()) cam->showHelpCam();
    ShowHint(&UiManager::helpUI, true);
}

// Requests the drift hint without the waiting time and swaps the in-zone text for the
// incomplete-drift one. If a hint is already running, the routine backs out and the swap of texts
// is what remains.
void HelpHandler::incompleteDriftHelp() {
    StartRoutine(delayDriftInstructions(false));
    ShowHint(&UiManager::incompleteDriftHelp, true);
    ShowHint(&UiManager::inZoneHelp, false);
}

// The first pass starts the hint whatever the pedal does; later ones start it only with the pedal
// released, and after the grace time.
void HelpHandler::driftInstructions() {
    if (!showHelp && driftHelpCount <= 3) {
        if (driftHelpCount == 0)
            StartRoutine(delayDriftInstructions(false));
        else if (!PedalHeld())
            StartRoutine(delayDriftInstructions(true));
        // Counts each pass through this branch, even one that starts no routine because the pedal
        // is held. Counts 0 to 3 get through, so there are at most four passes after Awake zeroes
        // it.
        ++driftHelpCount;
    }
    if (helpRunning) FollowPedal(driftFingerAnim.get());
}

void HelpHandler::helpBeforeDriftZone() {
    if (driftHelpCount > 13) {
        endDriftHelp();
        return;
    }
    // The visible text doubles as the guard against a second slow-down while one is still running.
    if (!HintShown(&UiManager::preDriftHelp)) StartRoutine(beforeDriftZone());
}

/// A second of real time at quarter speed with the "drift ahead" text.
Routine HelpHandler::beforeDriftZone() {
    ShowHint(&UiManager::helpUI, true);
    ShowHint(&UiManager::preDriftHelp, true);
    Time::timeScale = 0.25f;
    co_await wait_seconds(0.25f);
    Time::timeScale = 1;
    ShowHint(&UiManager::preDriftHelp, false);
}

void HelpHandler::endDriftHelp() {
    // A visible post-drift text means the ending is already under way; repeated calls must not
    // start a second delayEndHelp.
    if (HintShown(&UiManager::postDriftHelp)) return;
    // Cleared before the time scale is set, because a running hint would let FollowPedal overwrite
    // the quarter speed with 0 or 1.
    helpRunning = false;
    for (auto hint : {&UiManager::inZoneHelp, &UiManager::incompleteDriftHelp, &UiManager::driftHelpFinger,
                      &UiManager::helpBG})
        ShowHint(hint, false);
    Time::timeScale = 0.25f;
    ShowHint(&UiManager::helpUI, true);
    ShowHint(&UiManager::postDriftHelp, true);
    StartRoutine(delayEndHelp());
}

Routine HelpHandler::delayEndHelp() {
    // Scaled time at quarter speed: 0.2 s here lasts about 0.8 s for the player.
    co_await wait_seconds(0.2f);
    if (TweenController* race = Race()) race->driftHelpEnabled = false;
    CamPathScript* camera = CamPathScript::instance.get();
    if (camera) camera->helpEnabled = false;
    Time::timeScale = 1;
    if (camera) camera->stopHelpCam();
    // With the pedal held the closing text stays for another half second, now at normal speed.
    if (PedalHeld()) co_await wait_seconds(0.5f);
    // A crashed player racer keeps the overlay for its crash screen; a level without a player
    // racer has no crash to wait for.
    TweenController* race = Race();
    CharStateScript* player = race ? race->playerCar.charState.get() : nullptr;
    // Leaving here skips resetHelpUI, so showHelp stays set and driftHelpEnabled stays false.
    if (player && player->crashed) co_return;
    ShowHint(&UiManager::helpUI, false);
    resetHelpUI();
}

// Arms the drift hint for the next zone. driftHelpCount is kept, so the limit in driftInstructions
// holds across resets; helpRunning and the time scale are not touched, so a running hint has to be
// ended first.
void HelpHandler::resetHelpUI() {
    HideDriftHints();
    showHelp = false;
    if (TweenController* race = Race()) race->driftHelpEnabled = true;
    isFirstDrift = true;
}

// Shares showHelp and helpRunning with the drift hint, so it raises its own hint only when no
// other has been started and not reset. The setup runs once; later calls just follow the pedal.
void HelpHandler::flipInstructions() {
    if (!showHelp) {
        showHelp = true;
        ShowHint(&UiManager::helpBG, true);
        ShowHint(&UiManager::flipHelpFinger, true);
        helpRunning = true;
        Time::timeScale = 0;
        ShowHint(&UiManager::helpUI, true);
    }
    if (helpRunning) FollowPedal(flipFingerAnim.get());
}

void HelpHandler::endFlipInstructions() {
    // The visible finger proves that the flip hint is up; without this test a stray call would set
    // the time scale to 1 during another effect.
    if (!HintShown(&UiManager::flipHelpFinger)) return;
    helpRunning = false;
    ShowHint(&UiManager::helpBG, false);
    ShowHint(&UiManager::flipHelpFinger, false);
    Time::timeScale = 1;
    ShowHint(&UiManager::helpUI, false);
    // showHelp is left set, so flipInstructions does not raise the hint again unless something
    // resets it.
    if (TweenController* race = Race()) race->flipHelpEnabled = false;
}

}  // namespace hr::game
