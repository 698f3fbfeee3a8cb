// The level map: modes from the saved progress, marker states, the rig's placement, the departure
// sequence, scrolling and the taps.
#include "game/levels/LevelProgressionHandler.h"

#include <algorithm>

#include "audio/AudioSource.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "game/audio/SoundManager.h"
#include "game/levels/LP_PointerScript.h"
#include "game/levels/LevelManager.h"
#include "game/levels/SavedKeys.h"
#include "game/race/TouchpadHorizontal.h"
#include "platform/Prefs.h"
#include "reflect/Registry.h"
#include "render/MeshRenderer.h"
#include "render/TextMesh.h"
#include "tween/Tween.h"

namespace hr::game {
namespace {

constexpr float kRigZ = -16;      // the rig's distance in front of the map while browsing
constexpr float kFlyInZ = -5;     // how close the camera flies to the next marker
constexpr float kSpring = 0.75f;  // seconds of the spring back past either end of the map

void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

// ---- wake and placement ------------------------------------------------------------------------

void LevelProgressionHandler::Awake() {
    instance = this;
    // Has to come before the first read below, or this wake would still run on the old progress.
    if (deletePrefs) Prefs::DeleteAll();
    if (auto* music = GetComponent<AudioSource>(); music && SoundManager::instance)
        music->SetEnabled(!SoundManager::IsMusicOff());

    // Built before anything looks up a marker, because PointerAt and the height functions work on
    // this joined list. The extra markers follow the playable ones, so with 48 of those, index 48
    // is the first extra.
    allPointers = LP_Pointers;
    allPointers.insert(allPointers.end(), extra_LP_Pointers.begin(), extra_LP_Pointers.end());

    currentLevelNumber = Prefs::GetInt(keys::SelectedLevel, 1);
    // Both flags are read once and then cleared, so a completion or a request for level selection
    // counts for this opening of the map only.
    levelChanged = Prefs::GetInt(keys::isLevelComplete, 0) != 0;
    Prefs::SetInt(keys::isLevelComplete, 0);
    selectableLevels = Prefs::GetInt(keys::levelSelection, 0) == 1;
    Prefs::SetInt(keys::levelSelection, 0);

    // Level 5 gives marker 4 and previous marker 3. Level 1 has no marker before it, so the
    // previous one wraps to the last playable marker. In selection mode the last played level
    // takes over, falling back to the current level when the key is absent.
    pointerNumber = currentLevelNumber - 1;
    if (selectableLevels) pointerNumber = Prefs::GetInt(keys::lastPlayedLevel, currentLevelNumber) - 1;
    previousPointerNum = pointerNumber == 0 ? static_cast<int>(LP_Pointers.size()) - 1 : pointerNumber - 1;

    if (!firstTime) ShowSplash(true);  // nothing sets firstTime: the splash shows at every wake
    Show(popLockedDialog, false);
    touchValue = 0;
    camFocusPointer = pointerNumber;
    Show(backButton, selectableLevels);
    if (touchPad) touchPad->gameObject()->SetActive(selectableLevels);
    // A default for this visit: levelTabClicked and backButtonPressed write the key again for the
    // level they load.
    Prefs::SetInt(keys::playingFromLS, selectableLevels ? 1 : 0);

    // The order matters: SetMarkerStates puts the rig at a height near the current level, then
    // PlaceRig overrides that height close to either end of the map.
    SetMarkerStates();
    PlaceRig();
}

// Levels below the current one are completed, those above it are locked, and the current one is
// neither. At level 5, markers 1 to 4 are completed, 5 is open and 6 onwards are locked.
void LevelProgressionHandler::SetMarkerStates() {
    for (size_t i = 0; i < allPointers.size(); ++i) {
        LP_PointerScript* marker = allPointers[i].get();
        if (!marker) continue;
        const int n = static_cast<int>(i) + 1;
        if (marker->locationLevelNumber) marker->locationLevelNumber->text = std::to_string(n);
        marker->isCompleted = n < currentLevelNumber;
        marker->isLocked = n > currentLevelNumber;
        // Index currentLevelNumber is the marker after the current level's, so level 5 takes the
        // height of marker 6. If the list ends before that index, the rig is not moved here.
        if (static_cast<int>(i) == currentLevelNumber) SetRigHeight(PictureHeight(currentLevelNumber));
    }
    if (!levelChanged) return;
    // The two markers the completion animates start in their old states.
    if (LP_PointerScript* next = PointerAt(pointerNumber)) {
        next->isCompleted = false;
        next->isLocked = true;
    }
    if (LP_PointerScript* done = PointerAt(previousPointerNum)) {
        done->isCompleted = false;
        done->isLocked = false;
    }
    SetRigHeight(PictureHeight(currentLevelNumber));
}

// Levels 1 to 3 pin the rig at height 0, and the last levels pin it at the bottom bound: with 50
// markers that means level 48 and up. In between, the height set by SetMarkerStates stands.
void LevelProgressionHandler::PlaceRig() {
    const int count = static_cast<int>(allPointers.size());
    if (currentLevelNumber < 4)
        SetRigHeight(0);
    else if (currentLevelNumber > count - 3)
        SetRigHeight(BottomBound());
}

// Sets the whole position, not just the height: x returns to 0 and z to the browsing distance.
void LevelProgressionHandler::SetRigHeight(float y) {
    if (camHolder) camHolder->transform()->SetPosition({0, y, kRigZ});
}

// Index -1 yields the first marker and an index past the end yields the last. The empty list is
// handled first because std::clamp needs a lower limit no greater than the upper one. The entry
// itself can still be null, so callers test the result.
LP_PointerScript* LevelProgressionHandler::PointerAt(int index) const {
    if (allPointers.empty()) return nullptr;
    return allPointers[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(allPointers.size()) - 1))].get();
}

// Falls back from the marker's picture to the marker itself, and to the origin when there is no
// marker.
Vector3 LevelProgressionHandler::PicturePosition(int index) const {
    LP_PointerScript* marker = PointerAt(index);
    if (!marker) return {0, 0, 0};
    return marker->locationPic ? marker->locationPic->transform()->position() : marker->transform()->position();
}

float LevelProgressionHandler::PictureHeight(int index) const { return PicturePosition(index).y; }

// With 50 markers this averages indices 47 and 48: heights of -90 and -94 give -92. On very short
// lists PointerAt clamps the indices, so the result stays defined.
float LevelProgressionHandler::BottomBound() const {
    const int count = static_cast<int>(allPointers.size());
    return (PictureHeight(count - 3) + PictureHeight(count - 2)) / 2;
}

void LevelProgressionHandler::ShowSplash(bool on) { Show(splashScreen, on); }

// ---- the start routine and the departure ---------------------------------------------------------

void LevelProgressionHandler::Start() { StartRoutine(StartSequence()); }

// levelCompleteTransition is started, not awaited, so it runs alongside the waits here. After a
// completion the flight begins at 1.5 + (5 - 3) = 3.5 s, which is 1 s after the next marker starts
// to unlock at 2.5 s. Shortening departureWait would make the camera leave during the marker
// animations.
Routine LevelProgressionHandler::StartSequence() {
    float departureWait = 1;
    if (!selectableLevels && levelChanged) {
        StartRoutine(levelCompleteTransition());
        departureWait = 5;
    }
    co_await wait_seconds(1.5f);
    ShowSplash(false);
    if (!selectableLevels) {
        StartRoutine(goToLevel(departureWait));
    } else if (levelChanged) {
        co_await wait_seconds(1);
        if (LP_PointerScript* marker = PointerAt(pointerNumber)) marker->transitionToCompleted();
    }
}

Routine LevelProgressionHandler::levelCompleteTransition() {
    co_await wait_seconds(1);
    if (LP_PointerScript* done = PointerAt(previousPointerNum)) done->transitionToCompleted();
    co_await wait_seconds(1.5f);
    // At level 49 there is no further level to unlock, so only the finished marker is animated.
    if (currentLevelNumber <= LevelManager::kGameplayLevels)
        if (LP_PointerScript* next = PointerAt(pointerNumber)) next->transitionToUnlocked();
}

Routine LevelProgressionHandler::goToLevel(float waitBeforeLoadingLevel) {
    // The caller's figure is reduced by 3: 5 waits 2 s, while 1 gives -2, which adds no delay to
    // the departure.
    co_await wait_seconds(waitBeforeLoadingLevel - 3);
    moveCamToPointerAndLoadLevel(camFocusPointer, 0);
    co_await wait_seconds(0);
    // The flight above already has its target, so this step back does not redirect it.
    if (currentLevelNumber > LevelManager::kGameplayLevels) camFocusPointer -= 1;
    shakePointer(camFocusPointer, 0);
}

// Despite its name it loads nothing: it only flies the rig to the picture. The load comes at the
// end of the chain shakePointer, camShake2, loadScene, which goes on even when there is no rig to
// fly.
void LevelProgressionHandler::moveCamToPointerAndLoadLevel(int pointerIndex, float delay) {
    if (SoundManager* sm = SoundManager::instance.get()) sm->MusicValue(0);
    if (!camHolder) return;
    const Vector3 pic = PicturePosition(pointerIndex);
    TweenDef def;
    def.delay = delay;
    def.time = 2;
    def.easeType = EaseType::easeInCirc;
    Tween::MoveTo(camHolder.get(), {pic.x, pic.y, kFlyInZ}, def);
}

// Second link of the departure. Each path has to reach camShake2, because the scene load hangs on
// it; a missing marker or picture therefore skips the bump and not the rest.
void LevelProgressionHandler::shakePointer(int pointerIndex, float delay) {
    LP_PointerScript* marker = PointerAt(pointerIndex);
    if (currentLevelNumber > LevelManager::kGameplayLevels || !marker || !marker->locationPic) {
        camShake2();  // nothing to bump past the last level
        return;
    }
    GameObject* pic = marker->locationPic->gameObject();
    const Vector3 p = pic->transform()->position();
    Ref<LevelProgressionHandler> self(this);
    TweenDef def;
    def.delay = delay;
    def.time = 2;
    def.easeType = EaseType::easeInCirc;
    def.onComplete = [self](const std::any&) {
        if (self) self->camShake2();
    };
    // Moves the picture 2.5 towards the camera's side and back to where it was. The 2 s match the
    // flight's 2 s, so with equal delays the bump ends as the camera arrives.
    Tween::MoveOnPath(pic, {p, p + Vector3(0, 0, -2.5f), p}, PathDef{}, def);
}

// Last link before loading: the load starts when the 0.5 s shake ends, or at once if there is no
// camera to shake.
void LevelProgressionHandler::camShake2() {
    if (!mainCamTransform) {
        StartRoutine(loadScene());
        return;
    }
    Ref<LevelProgressionHandler> self(this);
    TweenDef def;
    def.time = 0.5f;
    def.onComplete = [self](const std::any&) {
        if (self) self->StartRoutine(self->loadScene());
    };
    Tween::ShakePosition(mainCamTransform.get(), {0.3f, 0.2f, 0.2f}, def);
}

Routine LevelProgressionHandler::loadScene() {
    co_await wait_seconds(0.2f);
    // Runs before the choice below, which reads "currentLevel" back: after the wrap it is 1, and 1
    // % 3 = 1 leads to the upgrade screen.
    if (currentLevelNumber > LevelManager::kGameplayLevels) {
        // The game starts again from level 1 after the last; the map focuses there too.
        Prefs::SetInt(keys::currentLevel, 1);
        Prefs::SetInt(keys::SelectedLevel, 1);
        currentLevelNumber = 1;
    }
    ShowSplash(true);
    // Saved levels 1, 4, 7 and so on open the upgrade screen; with 5 or 6 saved the level loads
    // directly.
    if (Prefs::GetInt(keys::currentLevel, 1) % 3 == 1)
        SceneManager::LoadScene("Character_Upgrade");
    else
        LoadLevel(currentLevelNumber);
}

void LevelProgressionHandler::LoadLevel(int level) {
    SceneManager::LoadScene("Level" + std::to_string(LevelManager::PlayableLevelOrFirst(level)));
}

// MoveFrom treats the given point as the start, so the rig begins 6 to the right and rolls back to
// where it stands now.
void LevelProgressionHandler::rollFromFrontToCurrent(float delay) {
    if (!camHolder) return;
    TweenDef def;
    def.delay = delay;
    def.time = 3;
    def.easeType = EaseType::easeInOutExpo;
    Tween::MoveFrom(camHolder.get(), camHolder->transform()->position() + Vector3(6, 0, 0), def);
}

void LevelProgressionHandler::camShake() {
    if (!mainCamTransform) return;
    TweenDef def;
    def.time = 1;
    Tween::ShakePosition(mainCamTransform.get(), {4, 3, 3}, def);
}

// ---- scrolling ---------------------------------------------------------------------------------

void LevelProgressionHandler::Update() {
    // Scrolling is limited to selection mode; in automatic advance it would move the rig while the
    // departure flight is moving it too.
    if (!selectableLevels || !touchPad) return;
    ScrollMap(touchPad->HorizontalValue(), touchPad->IsPressed());
}

void LevelProgressionHandler::ScrollMap(float padValue, bool padPressed) {
    if (!camHolder) return;
    Transform* rig = camHolder->transform();
    const float dt = Time::deltaTime;
    // Follows the pad gradually: a 0.02 s frame closes 4% of the gap, so the map eases in and
    // glides on after release.
    touchValue = Lerp(touchValue, padValue, 2 * dt);

    // The drag may only push the rig back towards the map once it is past an end.
    const Vector3 at = rig->position();
    const float bottom = BottomBound();
    float lo = -100, hi = 100;
    // Heights fall towards the bottom of the map. Above the top, lo = 0 leaves only values that
    // lower the rig, since c is subtracted from the height.
    if (at.y > initYValue) {
        if (at.y < bottom)
            hi = 0;
        else
            lo = 0;
    }
    const float c = std::clamp(touchValue, lo, hi);
    // The target lies c below the rig and dt is the blend factor, so the height changes by c * dt:
    // c = 10 over 0.02 s lowers it by 0.2. The same blend draws x back to 0.
    rig->SetPosition(Lerp(at, Vector3(0, at.y - c, at.z), dt));

    const Vector3 now = rig->position();
    TweenDef spring;
    spring.time = kSpring;
    spring.easeType = EaseType::easeOutElastic;
    // The spring at the top waits until the pad is released, so it does not pull against a finger;
    // the one at the bottom does not look at the press.
    if (now.y >= initYValue + 0.1f && !padPressed)
        Tween::MoveTo(camHolder.get(), {now.x, initYValue + 0.1f, now.z}, spring);
    else if (now.y < bottom)
        Tween::MoveTo(camHolder.get(), {now.x, bottom, now.z}, spring);
}

// ---- taps and buttons --------------------------------------------------------------------------

// Bound to no control by name: markers call it with two arguments.
void LevelProgressionHandler::levelTabClicked(int levelNumber, bool isLocked) {
    // Taps count only in selection mode, so they cannot cut into an automatic departure, and an
    // open dialog blocks the markers behind it.
    if (!selectableLevels || (popLockedDialog && popLockedDialog->activeSelf())) return;
    if (levelNumber < 1) return;  // a marker without a number
    if (!isLocked && levelNumber <= LevelManager::kGameplayLevels) {
        // With "currentLevel" at 7, tapping 7 stores 0 and its win advances the progress, while
        // tapping 3 stores 1 and its win leaves the progress alone.
        Prefs::SetInt(keys::playingFromLS, levelNumber != Prefs::GetInt(keys::currentLevel, 0) ? 1 : 0);
        LoadLevel(levelNumber);
        return;
    }
    if (!popLockedDialog) return;
    popLockedDialog->SetActive(true);
    // The dialog widens from x = 0.5 to the scale it has at this moment, so that scale must be the
    // full one when it opens.
    const Vector3 scale = popLockedDialog->transform()->localScale();
    TweenDef def;
    def.time = 1;
    def.isLocal = true;
    Tween::ScaleFrom(popLockedDialog.get(), {0.5f, scale.y, scale.z}, def);
}

void LevelProgressionHandler::turnOffDialog() {
    if (!popLockedDialog) return;
    // The tween is stopped before the scale is reset, otherwise it could go on changing it.
    // Without the reset, a dialog closed halfway, say at x = 0.7, would open to only 0.7 the next
    // time.
    Tween::StopAll(popLockedDialog.get());
    popLockedDialog->SetActive(false);
    popLockedDialog->transform()->SetLocalScale({1, 1, 1});
}

void LevelProgressionHandler::backButtonPressed() {
    // The level manager of the level we came from is gone with its scene; what it was playing is
    // saved. Going back to an older level is a free replay like a tap on its marker, so its win
    // cannot move the progress back.
    const int level = LevelManager::PlayableLevelOrFirst(Prefs::GetInt(keys::lastPlayedLevel, currentLevelNumber));
    Prefs::SetInt(keys::playingFromLS, level != Prefs::GetInt(keys::currentLevel, 1) ? 1 : 0);
    ShowSplash(true);
    LoadLevel(level);
}

void LevelProgressionHandler::OnDestroy() {
    // Clears the shared reference only while it still points here, so a handler that woke later
    // keeps its own registration.
    if (instance.get() == this) instance = nullptr;
}

void LevelProgressionHandler::Bind(TypeBuilder<LevelProgressionHandler>& b) {
    b.Static("instance", &LevelProgressionHandler::instance)
        .Static("firstTime", &LevelProgressionHandler::firstTime)
        .Field("camHolder", &LevelProgressionHandler::camHolder)
        .Field("mainCamTransform", &LevelProgressionHandler::mainCamTransform)
        .Field("LP_Pointers", &LevelProgressionHandler::LP_Pointers)
        .Field("extra_LP_Pointers", &LevelProgressionHandler::extra_LP_Pointers)
        .Field("unlockedLevelPic", &LevelProgressionHandler::unlockedLevelPic)
        .Field("lockedLevelPic", &LevelProgressionHandler::lockedLevelPic)
        .Field("splashScreen", &LevelProgressionHandler::splashScreen)
        .Field("touchPad", &LevelProgressionHandler::touchPad)
        .Field("backButton", &LevelProgressionHandler::backButton)
        .Field("popLockedDialog", &LevelProgressionHandler::popLockedDialog)
        .Field("deletePrefs", &LevelProgressionHandler::deletePrefs)
        .Field("initYValue", &LevelProgressionHandler::initYValue)
        .HiddenField("allPointers", &LevelProgressionHandler::allPointers)
        .Field("currentLevelNumber", &LevelProgressionHandler::currentLevelNumber)
        .Field("pointerNumber", &LevelProgressionHandler::pointerNumber)
        .Field("previousPointerNum", &LevelProgressionHandler::previousPointerNum)
        .Field("camFocusPointer", &LevelProgressionHandler::camFocusPointer)
        .Field("levelChanged", &LevelProgressionHandler::levelChanged)
        .Field("selectableLevels", &LevelProgressionHandler::selectableLevels)
        .Field("touchValue", &LevelProgressionHandler::touchValue)
        .Method("backButtonPressed", &LevelProgressionHandler::backButtonPressed)
        .Method("turnOffDialog", &LevelProgressionHandler::turnOffDialog)
        .Method("goToLevel", &LevelProgressionHandler::goToLevel)
        .Method("levelCompleteTransition", &LevelProgressionHandler::levelCompleteTransition)
        .Method("loadScene", &LevelProgressionHandler::loadScene)
        .Method("camShake2", &LevelProgressionHandler::camShake2)
        .Method("camShake", &LevelProgressionHandler::camShake)
        .Method("rollFromFrontToCurrent", &LevelProgressionHandler::rollFromFrontToCurrent)
        .Method("delayShakeSound2", &LevelProgressionHandler::delayShakeSound2);
}

}  // namespace hr::game
