/*
 * Drives a character's animator and body material from game code. Each action call raises a named
 * animator switch, and OffAllAnimation lowers a list of them together and sets the character
 * moving again. A path transform is tracked twice, in the field animTransforming and in the
 * animator switch of the same name; Update reports the action as over once the switch is down
 * while the field is still true. Trigger contacts run a separate fade cycle: fadingFlag decides
 * who may start, tweens move the alpha, and ChangeRenderMode swaps the blend mode around them. The
 * fades need the material that Start fetches and do nothing without it.
 */
#include "game/character/CharacterAnimController.h"

#include <any>
#include <iterator>

#include "anim/Animator.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "game/character/CharStateScript.h"
#include "game/race/CarPositionStatus.h"
#include "game/race/RacerRef.h"
#include "game/setpieces/GunManManager.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"
#include "render/Renderer.h"
#include "tween/Tween.h"

namespace hr::game {

namespace {

constexpr float kFadedAlpha = 0.65f;   // how far a racer fades while it overlaps another
constexpr float kFadeOutSeconds = 0.5f;
constexpr float kFadeInDelay = 1;
constexpr float kFadeInSeconds = 0.65f;

/// One row of the blend-mode table: blend factors (0 zero, 1 one, 5 source alpha, 10 one minus
/// source alpha), depth writes, the three keywords and the render queue (-1: the shader's own).
struct BlendRow {
    int src, dst, zWrite;
    bool alphaTest, alphaBlend, alphaPremultiply;
    int renderQueue;
};

// Indexed by the numeric value of BlendMode, so the rows must stay in the order of that enum. In
// the Fade row the factors 5 and 10 mix by alpha: at 0.65 the pixel is 65 % racer and 35 %
// background.
constexpr BlendRow kBlendRows[] = {
    {1, 0, 1, false, false, false, -1},     // Opaque
    {1, 0, 1, true, false, false, 2450},    // Cutout
    {5, 10, 0, false, true, false, 3000},   // Fade
    {1, 10, 0, false, false, true, 3000},   // Transparent
};

void SetKeyword(Material* m, const char* keyword, bool on) {
    if (on)
        m->EnableKeyword(keyword);
    else
        m->DisableKeyword(keyword);
}

// A missing state script or racer counts as not finished, so such a character may still fade.
bool FinishReached(const CharStateScript* state) {
    const TweenController::TweenCar* racer = state ? state->tweenCar.get() : nullptr;
    return racer && racer->finishReached;
}

}  // namespace

void CharacterAnimController::Bind(TypeBuilder<CharacterAnimController>& b) {
    using T = CharacterAnimController;
    // The strings are the names under which the registry knows the members; renaming a C++ member
    // does not change them.
    b.Field("charAnimator", &T::charAnimator)
        .Field("charState", &T::charState)
        .Field("currentState", &T::currentState)
        .Field("animTransforming", &T::animTransforming)
        .Field("_body", &T::_body)
        .Field("flying_body", &T::flying_body)
        .Field("_material", &T::_material)
        .Field("fadingFlag", &T::fadingFlag)
        .Field("pervStats", &T::pervStats)
        .Method("setCharAnimState", &T::setCharAnimState)
        .Method("setPervCharAnimState", &T::setPervCharAnimState)
        .Method("moveChar", &T::moveChar)
        .Method("stopChar", &T::stopChar)
        .Method("jumpChar", &T::jumpChar)
        .Method("stepUpChar", &T::stepUpChar)
        .Method("hangMoveOn_Xaxis", &T::hangMoveOn_Xaxis)
        .Method("SetOfClimbX", &T::SetOfClimbX)
        .Method("hangClimbLadder", &T::hangClimbLadder)
        .Method("hangClimbWall", &T::hangClimbWall)
        .Method("hangHopRight", &T::hangHopRight)
        .Method("hangHopLeft", &T::hangHopLeft)
        .Method("hangHopUp", &T::hangHopUp)
        .Method("climbOutOfHangToRun", &T::climbOutOfHangToRun)
        .Method("dropToFreeHang", &T::dropToFreeHang)
        .Method("dropOutOfHangToRun", &T::dropOutOfHangToRun)
        .Method("dropOutOfFreeHang", &T::dropOutOfFreeHang)
        .Method("dropOutOfBracedHang", &T::dropOutOfBracedHang)
        .Method("wallRun", &T::wallRun)
        .Method("vaultJumpChar", &T::vaultJumpChar)
        .Method("animTransformStart", &T::animTransformStart)
        .Method("TransformWithoutAnim", &T::TransformWithoutAnim)
        .Method("ManuallyAnimOff", &T::ManuallyAnimOff)
        .Method("animTransformComplete", &T::animTransformComplete)
        .Method("OffAllAnimation", &T::OffAllAnimation)
        .Method("raceFinishAnim", &T::raceFinishAnim)
        .Method("FadeOut", &T::FadeOut)
        .Method("FadeIn", &T::FadeIn)
        .Method("ResetFadeFlag", &T::ResetFadeFlag)
        .Method("changeMotionBlur", &T::changeMotionBlur);
}

void CharacterAnimController::Start() {
    // 0 is AnimStates::RUN. Animator and currentState have to start out equal, because
    // setCharAnimState sends nothing when the requested state matches the field.
    if (Animator* a = charAnimator.get()) a->SetInteger("stateNum", 0);
    currentState = AnimStates::RUN;
    animTransforming = false;
    if (Renderer* body = _body.get()) _material = body->material();
    // Both models share the one material, so a fade acts on whichever is shown.
    if (Renderer* flyer = flying_body.get(); flyer && _material) flyer->SetMaterial(_material);
}

/// The animator switch "animTransforming" goes off when the action's state hook (or the trigger's
/// early stop) ends the path transform; the character hears of it here.
void CharacterAnimController::Update() {
    // The field is cleared before the call, so each transform is reported once and a new transform
    // started from within actionComplete keeps its flag. Without an animator GetBool gives false,
    // and a pending transform ends at the next frame.
    if (animTransforming && !GetBool("animTransforming")) {
        animTransforming = false;
        animTransformComplete();
    }
}

void CharacterAnimController::SetBool(const std::string& name, bool on) {
    if (Animator* a = charAnimator.get()) a->SetBool(name, on);
}

bool CharacterAnimController::GetBool(const std::string& name) const {
    Animator* a = charAnimator.get();
    return a && a->GetBool(name);
}

// ---- basic state ---------------------------------------------------------------------------------

void CharacterAnimController::setCharAnimState(AnimStates animState) {
    // State triggers call this for as long as a runner stays inside them; the comparison keeps
    // those repeats from reaching the animator.
    if (animState != currentState) SendState(animState);
}

void CharacterAnimController::setPervCharAnimState(AnimStates stats) { SendState(stats); }

// The field is updated even when there is no animator, so later comparisons go by the last state
// requested.
void CharacterAnimController::SendState(AnimStates state) {
    currentState = state;
    if (Animator* a = charAnimator.get()) a->SetInteger("stateNum", static_cast<int>(state));
}

void CharacterAnimController::moveChar() { SetBool("moveChar", true); }
void CharacterAnimController::stopChar() { SetBool("moveChar", false); }

// ---- actions ----------------------------------------------------------------------------------------

void CharacterAnimController::jumpChar() { SetBool("jumpChar", true); }
void CharacterAnimController::stepUpChar() { SetBool("stepUp", true); }
void CharacterAnimController::hangMoveOn_Xaxis() { SetBool("climbX", true); }
void CharacterAnimController::SetOfClimbX() { SetBool("climbX", false); }

void CharacterAnimController::hangClimbLadder() {
    // climbX goes down first so that it is not left up beside the new action's switch. The wall
    // climb, both side hops and the drop to a run do the same.
    SetBool("climbX", false);
    SetBool("climbLadder", true);
}

void CharacterAnimController::hangClimbWall() {
    SetBool("climbX", false);
    SetBool("climbWall", true);
}

void CharacterAnimController::hangHopRight() {
    SetBool("climbX", false);
    SetBool("hangHopRight", true);
}

void CharacterAnimController::hangHopLeft() {
    SetBool("climbX", false);
    SetBool("hangHopLeft", true);
}

void CharacterAnimController::hangHopUp() { SetBool("hangHopUp", true); }
void CharacterAnimController::climbOutOfHangToRun() { SetBool("climbOutOfHang", true); }
void CharacterAnimController::dropToFreeHang() { SetBool("dropToFreeHang", true); }

void CharacterAnimController::dropOutOfHangToRun() {
    SetBool("climbX", false);
    SetBool("dropOutOfHang", true);
}

void CharacterAnimController::dropOutOfFreeHang() { SetBool("dropOutOfFreeHang", true); }
void CharacterAnimController::dropOutOfBracedHang() { SetBool("dropOutOfBracedHang", true); }
void CharacterAnimController::wallRun() { SetBool("wallRun", true); }
// The name is passed on unchecked, so it has to match a bool parameter of the animator exactly.
void CharacterAnimController::vaultJumpChar(const std::string& animName) { SetBool(animName, true); }

void CharacterAnimController::SetAnimWithSpeed(float distance, const std::string& animName, float spdMultiplier) {
    CharStateScript* state = charState.get();
    TweenController::TweenCar* racer = state ? state->tweenCar.get() : nullptr;
    float speed = 0;
    if (racer) {
        if (CarPositionStatus* status = racer->carPos.get()) status->jumpNow = true;
        // The unscaled speed is saved before the multiplication, since carSpeed is overwritten in
        // place. With carSpeed 10 and a multiplier of 1.5, actualSpeed keeps 10 and carSpeed
        // becomes 15.
        racer->actualSpeed = racer->carSpeed;
        racer->carSpeed *= spdMultiplier;
        speed = racer->carSpeed;
        // Marks on the state script that carSpeed now holds a scaled value, with the earlier one
        // in actualSpeed.
        state->speedActionPending = true;
    }
    // For example, speed 15 over distance 9 takes 0.6 s, and 0.9 * 15 / 9 gives 1.5: a one-second
    // clip played at 1.5 is 90 % through after 0.6 s.
    SetBool(animName, true);
    // 0.9 / (distance / speed), written so that a distance of 0 cannot divide by zero.
    const float multiplier = distance > 0 ? 0.9f * speed / distance : 1.0f;
    if (Animator* a = charAnimator.get()) a->SetFloat("speedMultiplier", multiplier);
}

// ---- the action's path transform --------------------------------------------------------------------

void CharacterAnimController::animTransformStart(bool stats) {
    // The action clock goes back to 0 before the switch changes, so a new action does not begin
    // with the time of the last one. Passing false clears field and switch together, and Update
    // then has no completion to report.
    if (Animator* a = charAnimator.get()) a->SetFloat("currentActionTime", 0);
    animTransforming = stats;
    SetBool("animTransforming", stats);
}

void CharacterAnimController::TransformWithoutAnim() {
    if (Animator* a = charAnimator.get()) a->SetFloat("currentActionTime", 0);
    // Only the field is set. If the animator switch is down when Update next runs, the action is
    // completed there and then.
    animTransforming = true;
}

// Leaves the field true on purpose: that difference is what Update looks for, and clearing both
// here would mean actionComplete is never called for this transform.
void CharacterAnimController::ManuallyAnimOff() { SetBool("animTransforming", false); }

void CharacterAnimController::animTransformComplete() {
    if (CharStateScript* state = charState.get()) state->actionComplete();
}

void CharacterAnimController::OffAllAnimation() {
    static const char* const kActionFlags[] = {
        "animTransforming", "stepUp", "hangHopRight", "hangHopLeft", "jumpChar", "dropToFreeHang", "climbOutOfHang",
        "climbX", "dropOutOfBracedHang", "dropOutOfFreeHang", "dropOutOfHang", "wallRun", "vaultJump", "hangHopUp",
        "highJump", "slide", "vaultJump2", "vaultJump3", "moveChar"};
    // The field animTransforming is not touched, so a transform still running when its switch is
    // lowered here is completed by the next Update.
    for (const char* flag : kActionFlags) SetBool(flag, false);
    // moveChar is in the list as well and has just been lowered, so it must be raised after the
    // loop, not before it.
    moveChar();
    CharStateScript* state = charState.get();
    // climbXFlag is a one-time request: it puts climbX back up after the loop lowered it, then
    // returns to 0 so that the next reset leaves the ledge.
    if (state && state->climbXFlag == 1) {
        SetBool("climbX", true);
        state->climbXFlag = 0;
    }
}

void CharacterAnimController::raceFinishAnim() {
    // Runs before the GunManManager check, so the actions are lowered for either kind of finish.
    // raceFinish is not in the list of lowered flags, so a later reset leaves it up.
    OffAllAnimation();
    if (GunManManager::instance) return;  // the shooting or carrying finish poses the runner instead
    SetBool("raceFinish", true);
    if (Animator* a = charAnimator.get()) a->SetInteger("danceNumber", Random::Range(0, 6));
}

// ---- fading -------------------------------------------------------------------------------------------

void CharacterAnimController::OnTriggerEnter(Collider* other) { ContactBegins(other); }
// Stay counts as contact too, so racers that still overlap when a cycle has ended can begin
// another one.
void CharacterAnimController::OnTriggerStay(Collider* other) { ContactBegins(other); }

/// Of two overlapping racers the first to react fades; the other stays opaque.
void CharacterAnimController::ContactBegins(Collider* other) {
    if (!other || FinishReached(charState.get())) return;
    GameObject* them = other->gameObject();
    if (gameObject()->tag != "opponent" || them->tag != "opponent" || fadingFlag != 0) return;
    CharacterAnimController* theirs = them->GetComponent<CharacterAnimController>();
    // If racer A reacts first its flag is 1, so B finds it here and stays opaque with its own flag
    // at 0.
    if (theirs && theirs->fadingFlag != 0) return;
    // Set before the fade starts, so that neither this racer's next contact nor the other racer's
    // check can start a second one.
    fadingFlag = 1;
    FadeOut();
}

void CharacterAnimController::OnTriggerExit(Collider* other) {
    if (!other || gameObject()->tag != "opponent" || other->gameObject()->tag != "opponent") return;
    // Only the racer that faded has anything to undo. Moving on to 2 makes further exits return
    // here, and as 2 is not 0, new contacts are held off as well until ResetFadeFlag.
    if (fadingFlag != 1) return;
    fadingFlag = 2;
    FadeIn();
}

float CharacterAnimController::Alpha() const { return _material ? _material->color().a : 1.0f; }

void CharacterAnimController::FadeOut() {
    if (!_material) return;
    // The blend mode has to change before the alpha moves: the Opaque row uses factors 1 and 0,
    // under which alpha has no effect on the picture.
    ChangeRenderMode(_material.get(), BlendMode::Fade);
    Ref<CharacterAnimController> self(this);
    TweenDef def;
    def.time = kFadeOutSeconds;
    def.easeType = EaseType::linear;
    // The callbacks run later, so they hold a Ref and test it each time instead of capturing the
    // bare pointer. Completion leads straight into FadeIn, even if the contact has not ended.
    def.onComplete = [self](const std::any&) {
        if (CharacterAnimController* c = self.get()) c->FadeIn();
    };
    Tween::ValueTo(
        gameObject(), Alpha(), kFadedAlpha,
        [self](float v) {
            if (CharacterAnimController* c = self.get()) c->changeMotionBlur(v);
        },
        def);
}

void CharacterAnimController::FadeIn() {
    if (!_material) return;
    Ref<CharacterAnimController> self(this);
    TweenDef def;
    def.time = kFadeInSeconds;
    def.delay = kFadeInDelay;
    def.easeType = EaseType::linear;
    // The return to Opaque waits for the end of the tween, when alpha is 1 again; switching
    // earlier would make the racer jump to solid.
    def.onComplete = [self](const std::any&) {
        if (CharacterAnimController* c = self.get()) c->ResetFadeFlag();
    };
    Tween::ValueTo(
        gameObject(), Alpha(), 1.0f,
        [self](float v) {
            if (CharacterAnimController* c = self.get()) c->changeMotionBlur(v);
        },
        def);
}

void CharacterAnimController::ResetFadeFlag() {
    fadingFlag = 0;
    ChangeRenderMode(_material.get(), BlendMode::Opaque);
}

void CharacterAnimController::changeMotionBlur(float newValue) {
    if (!_material) return;
    Color c = _material->color();
    c.a = newValue;
    _material->SetColor(c);
}

void CharacterAnimController::ChangeRenderMode(Material* standardShaderMaterial, BlendMode blendMode) {
    const int mode = static_cast<int>(blendMode);
    // The range check protects the table lookup from a value cast to BlendMode from outside the
    // enum.
    if (!standardShaderMaterial || mode < 0 || mode >= static_cast<int>(std::size(kBlendRows))) return;
    const BlendRow& row = kBlendRows[mode];
    Material* m = standardShaderMaterial;
    m->SetInt("_SrcBlend", row.src);
    m->SetInt("_DstBlend", row.dst);
    m->SetInt("_ZWrite", row.zWrite);
    // All three keywords are written each time, on or off, so none is left over from the previous
    // mode.
    SetKeyword(m, "_ALPHATEST_ON", row.alphaTest);
    SetKeyword(m, "_ALPHABLEND_ON", row.alphaBlend);
    SetKeyword(m, "_ALPHAPREMULTIPLY_ON", row.alphaPremultiply);
    m->SetRenderQueue(row.renderQueue);
}

}  // namespace hr::game
