/*
 * Nods the neck by a tween and then brings it back to rest. Bobble cancels whatever is under way,
 * starts the tween and launches delayResetRotation, which raises resetRotation so that LateUpdate
 * eases the neck back. Start must have stored the rest pose before the first nod.
 */
#include "game/character/NeckScript.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "reflect/Registry.h"
#include "tween/Tween.h"

namespace hr::game {

void NeckScript::Bind(TypeBuilder<NeckScript>& b) {
    b.Static("instance", &NeckScript::instance)
        .Field("neck", &NeckScript::neck)
        .Field("initialLocalRotation", &NeckScript::initialLocalRotation)
        .Field("resetRotation", &NeckScript::resetRotation)
        .Method("bobbleAhead", &NeckScript::bobbleAhead)
        .Method("bobbleBehind", &NeckScript::bobbleBehind)
        .Method("stopReset", &NeckScript::stopReset);
}

void NeckScript::Awake() {
    instance = this;
    neck = transform();
}

void NeckScript::OnDestroy() {
    // Cleared only if it still points here, because a neck that woke later has taken the slot
    // over.
    if (instance.get() == this) instance = nullptr;
}

void NeckScript::Start() {
    initialLocalRotation = transform()->localRotation();
    resetRotation = false;
}

void NeckScript::bobbleAhead() { Bobble(20); }
void NeckScript::bobbleBehind() { Bobble(-20); }

/// The nod's angle is the x component of the present local rotation quaternion plus the swing, as
/// the bobble has always read it (a small number, so the nod is about the swing).
void NeckScript::Bobble(float degrees) {
    stopReset();
    Transform* t = neck.get();
    if (!t) return;
    TweenDef def;
    def.time = 0.5f;
    def.easeType = EaseType::easeOutElastic;
    def.isLocal = true;
    const Vector3 e = t->localEulerAngles();
    // A quaternion component lies between -1 and 1, so a swing of 20 gives an angle between 19 and
    // 21 degrees.
    Tween::RotateTo(t->gameObject(), Vector3(t->localRotation().x + degrees, e.y, e.z), def);
    resetRoutine_ = StartRoutine(delayResetRotation());
}

Routine NeckScript::delayResetRotation() {
    // Slightly longer than the 0.5 s nod, so tween and easing do not both turn the neck.
    co_await wait_seconds(0.55f);
    resetRotation = true;
    co_await wait_seconds(1);
    resetRotation = false;
    if (Transform* t = neck.get()) t->SetLocalRotation(initialLocalRotation);
}

void NeckScript::stopReset() {
    if (Transform* t = neck.get()) Tween::StopAll(t->gameObject());
    StopRoutine(resetRoutine_);
    resetRoutine_ = {};
    resetRotation = false;
}

void NeckScript::LateUpdate() {
    Transform* t = neck.get();
    // At 60 frames a second the step is 5 / 60, about 8 % of the remaining turn, which never quite
    // arrives; hence the final snap in the routine.
    if (resetRotation && t) t->SetLocalRotation(Slerp(t->localRotation(), initialLocalRotation, Time::deltaTime * 5));
}

}  // namespace hr::game
