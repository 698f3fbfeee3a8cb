// A level marker: its state from the saved stars, its two animations and its tap.
#include "game/levels/LP_PointerScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "game/audio/SoundManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelProgressionHandler.h"
#include "game/levels/SavedKeys.h"
#include "game/race/TouchpadHorizontal.h"
#include "platform/Prefs.h"
#include "reflect/Registry.h"
#include "render/MeshRenderer.h"
#include "render/TextMesh.h"
#include "tween/Tween.h"

namespace hr::game {
namespace {

constexpr float kStarStep = 0.5f;     // seconds between the stars flying in
// Longer than kStarStep, so each star sets off 0.25 s before the one ahead of it has landed.
constexpr float kFlyTime = 0.75f;     // seconds of one star's (and the stamp's) flight
constexpr float kButtonRest = 0.5f;   // seconds a marker ignores taps after one
// Compared with the size of the map's touchValue: at 0.05 a click counts as a tap, at -0.3 it does
// not.
constexpr float kDragThreshold = 0.1f;

void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Reads the number back from the marker's text, with 0 standing for "no usable number".
int ParseLevelNumber(const TextMesh* text) {
    // The handler writes plain decimal numbers; anything else (a marker nobody numbered) is 0.
    if (!text || text->text.empty()) return 0;
    char* end = nullptr;
    const long n = std::strtol(text->text.c_str(), &end, 10);
    // The whole text must be digits strtol could use: "12" gives 12, while "12a" stops at the 'a'
    // and gives 0. The upper bound also rejects the huge value strtol returns on overflow and
    // keeps the cast to int in range.
    return *end == '\0' && n > 0 && n < 100000 ? static_cast<int>(n) : 0;
}

}  // namespace

// Settles the flags in a fixed order, later rules overriding earlier ones: saved stars, then the
// level just played, then the end of the playable levels. The objects are set only after that.
// With no stars saved and neither later rule met, isLocked and isCompleted keep the values they
// had before Start.
void LP_PointerScript::Start() {
    LevelProgressionHandler* map = LevelProgressionHandler::instance.get();
    buttonActive = true;
    levelNum = ParseLevelNumber(locationLevelNumber.get());
    starsEarned = Prefs::GetInt(keys::StarsOfLevel(levelNum), 0);
    if (starsEarned > 0) {
        isCompleted = true;
        isLocked = false;
    }
    // This has to follow the star check, because a level just won already has stars saved and
    // would otherwise appear completed before its animation. With pointerNumber 4, the marker of
    // level 5 is the one held back.
    if (map && map->selectableLevels && levelNum == map->pointerNumber + 1) {
        isCompleted = false;  // the level just played, shown open and ready for its animation
        isLocked = false;
    }
    // There is nothing to play past the last level, whatever the store says.
    if (levelNum > LevelManager::kGameplayLevels) {
        isCompleted = false;
        isLocked = true;
    }

    Show(unLockImg, false);
    // Clears every star first, since only the completed branch below turns any on again.
    ShowStars(0);
    ShowPicture(isCompleted);
    if (isCompleted) {
        ShowStars(starsEarned);
        Show(completeStamp, true);
        Show(lockImg, false);
        isLocked = false;
    } else {
        Show(completeStamp, false);
        Show(lockImg, isLocked);
        if (isLocked && locationLevelNumber) locationLevelNumber->color = Color::White();
    }
}

// Leaves the picture as it is when the map, the renderer or the wanted material is absent.
void LP_PointerScript::ShowPicture(bool completed) {
    LevelProgressionHandler* map = LevelProgressionHandler::instance.get();
    if (!map || !locationPic) return;
    const MaterialPtr& pic = completed ? map->unlockedLevelPic : map->lockedLevelPic;
    if (pic) locationPic->SetSharedMaterial(pic);
}

// Shows the first count stars and hides the rest, so 0 or less hides them all.
void LP_PointerScript::ShowStars(int count) {
    for (size_t i = 0; i < stars.size(); ++i) Show(stars[i], static_cast<int>(i) < count);
}

// Start point of the flights: the map's camera holder, or the marker's own position if there is
// none, in which case the flights begin at the marker itself.
Vector3 LP_PointerScript::RigPosition() const {
    LevelProgressionHandler* map = LevelProgressionHandler::instance.get();
    if (map && map->camHolder) return map->camHolder->transform()->position();
    return transform()->position();
}

// Schedules the whole sequence at once through tween delays and returns; the flags at the end are
// therefore set before anything has landed. The picture changes later, when the stamp's flight
// ends in playStampSound.
void LP_PointerScript::transitionToCompleted() {
    const Vector3 from = RigPosition();
    Ref<LP_PointerScript> self(this);
    // Limits the count to the stars the marker has, so a saved value of 5 with three objects flies
    // three, and a negative one flies none.
    const int shown = std::min<int>(std::max(starsEarned, 0), static_cast<int>(stars.size()));
    for (int i = 0; i < shown; ++i) {
        GameObject* star = stars[static_cast<size_t>(i)].get();
        if (!star) continue;
        TweenDef def;
        def.delay = float(i) * kStarStep;
        def.time = kFlyTime;
        def.easeType = EaseType::easeInCirc;
        // Runs after this call has returned, so the reference is tested before the marker is used.
        def.onComplete = [self](const std::any&) {
            if (self) self->slightShake();
        };
        star->SetActive(true);
        Tween::MoveFrom(star, from, def);
    }
    // With 3 stars, they leave at 0, 0.5 and 1.0 s and land at 0.75, 1.25 and 1.75 s; the stamp
    // leaves at 2.0 s and lands at 2.75 s.
    const float stampDelay = float(starsEarned + 1) * kStarStep;
    if (completeStamp) {
        TweenDef def;
        def.delay = stampDelay;
        def.time = kFlyTime;
        def.easeType = EaseType::easeInCirc;
        def.onComplete = [self](const std::any&) {
            if (self) self->playStampSound();
        };
        completeStamp->SetActive(true);
        Tween::MoveFrom(completeStamp.get(), from, def);
    }
    if (locationPic) {
        TweenDef shake;
        // Just past the stamp's 0.75 s flight, so the picture shakes 0.05 s after the landing.
        shake.delay = stampDelay + 0.8f;
        shake.time = 0.5f;
        Tween::ShakePosition(locationPic->gameObject(), {0.5f, 0, 0.5f}, shake);
    }
    Show(lockImg, false);
    isLocked = false;
    isCompleted = true;
}

// The 0.25 s shake is over before the next star lands, as landings are 0.5 s apart.
void LP_PointerScript::slightShake() {
    if (SoundManager* sm = SoundManager::instance.get()) SoundManager::PlayConeSfx(sm->Fx_starShot, 1);
    if (!locationPic) return;
    TweenDef shake;
    shake.time = 0.25f;
    Tween::ShakePosition(locationPic->gameObject(), {0.2f, 0, 0.2f}, shake);
}

void LP_PointerScript::playStampSound() {
    // The stamp lands on the picture, which now shows the level as done.
    ShowPicture(true);
    if (SoundManager* sm = SoundManager::instance.get()) SoundManager::PlaySfx(sm->Fx_Stamp, 0.5f);
}

// Does nothing on a marker that is already open, so a second call cannot restart the fade. The
// flag and padlock change even when there is no opening padlock to animate.
void LP_PointerScript::transitionToUnlocked() {
    if (!isLocked || levelNum > LevelManager::kGameplayLevels) return;
    Show(lockImg, false);
    isLocked = false;
    if (!unLockImg) return;
    unLockImg->SetActive(true);
    auto* pic = unLockImg->GetComponent<MeshRenderer>();
    // The fade starts from the material's own alpha, or from 1 when there is no material to read;
    // the number's colour is still animated then.
    const float alpha = pic && pic->sharedMaterial() ? pic->material()->color().a : 1.0f;
    Ref<LP_PointerScript> self(this);
    TweenDef def;
    def.time = 1;
    def.easeType = EaseType::linear;
    Tween::ValueTo(
        gameObject(), alpha, 0.0f,
        [self](float p) {
            if (self) self->setUnlockColor(p);
        },
        def);
}

// Called repeatedly by the tween with a value falling to 0.
void LP_PointerScript::setUnlockColor(float percentage) {
    if (unLockImg) {
        if (auto* pic = unLockImg->GetComponent<MeshRenderer>(); pic && pic->sharedMaterial()) {
            Color c = pic->material()->color();
            c.a = percentage;
            pic->material()->SetColor(c);
        }
    }
    if (locationLevelNumber) {
        // Each call blends from the colour the last one left, so the steps add up. The share
        // shrinks with the fade: half of the remaining way at 1, a tenth at 0.2, none at 0.
        locationLevelNumber->color = Lerp(locationLevelNumber->color, Color(1, 0, 0, 1), percentage * 0.5f);
    }
}

void LP_PointerScript::OnPointerClick(const PointerEventData&) {
    LevelProgressionHandler* map = LevelProgressionHandler::instance.get();
    // A drag either way is a scroll, not a tap.
    if (!map || std::abs(map->touchValue) > kDragThreshold || !buttonActive) return;
    // Cleared before the map is told, so further clicks are dropped until ReactivateButton sets it
    // again. A locked marker reports its tap too, and passes isLocked along with the number.
    buttonActive = false;
    map->levelTabClicked(ParseLevelNumber(locationLevelNumber.get()), isLocked);
    StartRoutine(ReactivateButton());
}

Routine LP_PointerScript::ReactivateButton() {
    co_await wait_seconds(kButtonRest);
    buttonActive = true;
}

namespace {
// Gives the map's drag pad only while it is active and enabled; otherwise the three handlers below
// drop the event.
TouchpadHorizontal* ActivePad() {
    LevelProgressionHandler* map = LevelProgressionHandler::instance.get();
    TouchpadHorizontal* pad = map ? map->touchPad.get() : nullptr;
    return pad && pad->isActiveAndEnabled() ? pad : nullptr;
}
}  // namespace

void LP_PointerScript::OnPointerDown(const PointerEventData& e) {
    if (TouchpadHorizontal* pad = ActivePad()) pad->OnPointerDown(e);
}

void LP_PointerScript::OnPointerUp(const PointerEventData& e) {
    if (TouchpadHorizontal* pad = ActivePad()) pad->OnPointerUp(e);
}

void LP_PointerScript::OnDrag(const PointerEventData& e) {
    if (TouchpadHorizontal* pad = ActivePad()) pad->OnDrag(e);
}

void LP_PointerScript::Bind(TypeBuilder<LP_PointerScript>& b) {
    b.Static("starsIncreased", &LP_PointerScript::starsIncreased)
        .Field("locationPic", &LP_PointerScript::locationPic)
        .Field("locationLevelNumber", &LP_PointerScript::locationLevelNumber)
        .Field("completeStamp", &LP_PointerScript::completeStamp)
        .Field("lockImg", &LP_PointerScript::lockImg)
        .Field("unLockImg", &LP_PointerScript::unLockImg)
        .Field("stars", &LP_PointerScript::stars)
        .Field("starsEarned", &LP_PointerScript::starsEarned)
        .Field("isCompleted", &LP_PointerScript::isCompleted)
        .Field("isLocked", &LP_PointerScript::isLocked)
        .Field("levelNum", &LP_PointerScript::levelNum)
        .Field("buttonActive", &LP_PointerScript::buttonActive)
        .Method("transitionToCompleted", &LP_PointerScript::transitionToCompleted)
        .Method("transitionToUnlocked", &LP_PointerScript::transitionToUnlocked)
        .Method("slightShake", &LP_PointerScript::slightShake)
        .Method("playStampSound", &LP_PointerScript::playStampSound)
        .Method("setUnlockColor", &LP_PointerScript::setUnlockColor)
        .Method("PlayEff", &LP_PointerScript::PlayEff);
}

}  // namespace hr::game
