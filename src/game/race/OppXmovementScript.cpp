/*
 * Slides a racer's character between its formation offset and the path's centre line with short
 * tweens. Start captures the offset that SeperateOpponent and InitialZvalue later return to, so it
 * has to run before either of them. The moves differ only in target and duration, and all go
 * through MoveLocal.
 */
#include "game/race/OppXmovementScript.h"

#include "core/GameObject.h"
#include "reflect/Registry.h"
#include "tween/Tween.h"

namespace hr::game {

void OppXmovementScript::Bind(TypeBuilder<OppXmovementScript>& b) {
    b.Field("oppCar", &OppXmovementScript::oppCar)
        .Field("initXpos", &OppXmovementScript::initXpos)
        .Field("initYpos", &OppXmovementScript::initYpos)
        .Field("initZPos", &OppXmovementScript::initZPos)
        .Field("dir", &OppXmovementScript::dir)
        .Field("initialDir", &OppXmovementScript::initialDir)
        .Field("xPos", &OppXmovementScript::xPos)
        .Field("initLocalPos", &OppXmovementScript::initLocalPos)
        .Field("toPoint", &OppXmovementScript::toPoint)
        .Field("seperateOpp", &OppXmovementScript::seperateOpp)
        .Method("MergeOpponent", &OppXmovementScript::MergeOpponent)
        .Method("SeperateOpponent", &OppXmovementScript::SeperateOpponent)
        .Method("SetZValueZero", &OppXmovementScript::SetZValueZero)
        .Method("InitialZvalue", &OppXmovementScript::InitialZvalue)
        .Method("ResetTransform", &OppXmovementScript::ResetTransform);
}

void OppXmovementScript::Start() {
    // Added by the race controller after it has set the formation offsets, so this reads them.
    Vector3 p = transform()->localPosition();
    initXpos = xPos = p.x;
    initZPos = p.z;
    // An offset of exactly 0 counts as left: x = 1.5 gives 1, x = 0 gives -1.
    dir = initialDir = p.x > 0 ? 1 : -1;
    initLocalPos = toPoint = p;
}

void OppXmovementScript::MoveLocal(const Vector3& to, float seconds) {
    TweenDef def;
    def.time = seconds;
    def.easeType = EaseType::linear;
    // The target is relative to the parent, so the character shifts sideways while the parent
    // carries it along the path.
    def.isLocal = true;
    Tween::MoveTo(gameObject(), to, def);
}

void OppXmovementScript::MergeOpponent() { MoveLocal(vec3::zero, 0.25f); }

void OppXmovementScript::SeperateOpponent() { MoveLocal(Vector3(initXpos, initYpos, initZPos), 0.5f); }

// Keeps the x and y found at the moment of the call: from (1.5, 0.2, -2) it heads for (1.5, 0.2,
// 0).
void OppXmovementScript::SetZValueZero() {
    Vector3 p = transform()->localPosition();
    MoveLocal(Vector3(p.x, p.y, 0), 0.1f);
}

void OppXmovementScript::InitialZvalue() {
    Vector3 p = transform()->localPosition();
    MoveLocal(Vector3(p.x, p.y, initZPos), 0.25f);
}

// Unlike MergeOpponent, this keeps the current height instead of pulling y to 0.
void OppXmovementScript::ResetTransform() {
    Vector3 p = transform()->localPosition();
    MoveLocal(Vector3(0, p.y, 0), 0.5f);
}

}  // namespace hr::game
