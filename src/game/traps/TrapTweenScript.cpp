// The motion of a moving trap part on the engine's tweening facility.
#include "game/traps/TrapTweenScript.h"

#include <vector>

#include "core/GameObject.h"
#include "reflect/Registry.h"

namespace hr::game {

namespace {

// Every descendant of `parent` in hierarchy order (depth first, parents before their children).
void CollectPathPoints(const Transform* parent, std::vector<Vector3>& out) {
    // A parent with children A and B, where A has a child A1, yields A, A1, B; the parent itself
    // is not a point. World positions are copied once, so moving a point object later does not
    // change a path already launched.
    for (const Transform* child : parent->children()) {
        out.push_back(child->position());
        CollectPathPoints(child, out);
    }
}

constexpr float kConstantRotationPeriod = 50;  // seconds for the rotation speeds' "full turns"
constexpr float kTurnTime = 0.2f;              // seconds of the turn before a ping-pong leg

}  // namespace

void TrapTweenScript::Start() { StartRoutine(StartMotion()); }

Routine TrapTweenScript::StartMotion() {
    // One trip out and back takes tweenTime, so each leg gets half: 3 s gives legs of 1.5 s. The
    // value is computed here, before playTween, because LegDef reads it; a value set earlier is
    // overwritten.
    moveDelay = tweenTime * 0.5f;
    co_await wait_seconds(startDelay);
    playTween();
    // The first leg has already taken its pause; the turns make every later pause 0.2 s longer.
    if (isTurnablee) {
        // This has to follow playTween, whose first movePing has already used the original
        // pingDelay. With both pauses at 0.5 s, the first outward leg waits 0.5 s, while the first
        // return and all later legs wait 0.7 s.
        pingDelay += kTurnTime;
        pongDelay += kTurnTime;
    }
}

void TrapTweenScript::playTween() {
    switch (tweenType) {
        case TweenType::move:
            // A path takes precedence over ping-pong: an onPath move with loopTween set to
            // pingPong still goes to MoveAlongPath, which passes the loop mode on to a single
            // tween instead of chaining legs.
            if (moveType == MoveType::onPath) MoveAlongPath();
            else if (loopTween == LoopType::pingPong) pingPongMoveTween(moveType);
            else MoveFromOffset();
            return;
        case TweenType::rotate: Rotate(); return;
        case TweenType::scale: ScaleFromSize(); return;
    }
}

// The ping-pong legs do not use this; LegDef builds their settings from moveDelay and the two
// pauses, so tweenDelay has no effect on them.
TweenDef TrapTweenScript::ConfiguredDef() const {
    TweenDef def;
    def.time = tweenTime;
    def.delay = tweenDelay;
    def.easeType = tweenEaseType;
    def.loopType = loopTween;
    return def;
}

void TrapTweenScript::MoveAlongPath() {
    // Without a path parent no tween is launched and the part stays where it is.
    if (!tweenPathParent) return;
    std::vector<Vector3> points;
    CollectPathPoints(tweenPathParent->transform(), points);
    PathDef path;
    path.speed = tweenSpeed;
    path.moveToPath = true;
    path.orientToPath = orientToPath;
    // tweenTime counts only when there is no tweenSpeed.
    Tween::MoveOnPath(gameObject(), std::move(points), path, ConfiguredDef());
}

void TrapTweenScript::MoveFromOffset() {
    Transform* t = transform();
    // The part ends where it stands now and starts from an offset on the opposite side. For up
    // with y at 5 and a distance of 2, from.y becomes 3 and the part rises from 3 to 5.
    Vector3 from = IsLocal ? t->localPosition() : t->position();
    switch (moveType) {
        case MoveType::up: from.y -= moveDistance; break;
        case MoveType::down: from.y += moveDistance; break;
        case MoveType::right: from.x -= moveDistance; break;
        case MoveType::left: from.x += moveDistance; break;
        case MoveType::forward: from.z -= moveDistance; break;
        case MoveType::reverse: from.z += moveDistance; break;
        // onPath and unknown values leave before any tween is made.
        default: return;
    }
    TweenDef def = ConfiguredDef();
    def.isLocal = IsLocal;
    Tween::MoveFrom(gameObject(), from, def);
}

void TrapTweenScript::Rotate() {
    TweenDef def;
    def.isLocal = IsLocal_Rotation;
    switch (rotationType) {
        case RotateType::constantRotation:
            // The speeds are turns per 50 s, so a yRotationSpeed of 25 is half a turn per second.
            // tweenTime, tweenDelay, the configured easing and the loop mode are ignored in this
            // case.
            def.time = kConstantRotationPeriod;
            def.easeType = EaseType::linear;
            def.loopType = LoopType::loop;
            Tween::RotateBy(gameObject(), {xRotationSpeed, yRotationSpeed, zRotationSpeed}, def);
            return;
        case RotateType::toAnAngle:
        case RotateType::fromAnAngle:
            // Replacing def discards the isLocal set at the top, so it has to be set again on the
            // next line.
            def = ConfiguredDef();
            def.isLocal = IsLocal_Rotation;
            if (rotationType == RotateType::toAnAngle)
                Tween::RotateTo(gameObject(), {angle_X, angle_Y, angle_Z}, def);
            else
                Tween::RotateFrom(gameObject(), {angle_X, angle_Y, angle_Z}, def);
            return;
        case RotateType::RotateBy:
            // Only the time and loop mode come from the configuration; the easing is fixed to
            // linear and tweenDelay is not applied.
            def.time = tweenTime;
            def.easeType = EaseType::linear;
            def.loopType = loopTween;
            Tween::RotateBy(gameObject(), {x_RotateBy, y_RotateBy, z_RotateBy}, def);
            return;
    }
}

void TrapTweenScript::ScaleFromSize() {
    Tween::ScaleFrom(gameObject(), {scale_X, scale_Y, scale_Z}, ConfiguredDef());
}

// The signs run against the names: up with a distance of 2 gives (0, -2, 0), so the outward leg
// goes down and the return leg goes up. This is the same offset that MoveFromOffset starts from,
// so both kinds of move cover the same stretch.
Vector3 TrapTweenScript::MovementVector(MoveType type, float distance) {
    switch (type) {
        case MoveType::up: return {0, -distance, 0};
        case MoveType::down: return {0, distance, 0};
        case MoveType::right: return {-distance, 0, 0};
        case MoveType::left: return {distance, 0, 0};
        case MoveType::forward: return {0, 0, -distance};
        case MoveType::reverse: return {0, 0, distance};
        default: return {0, 0, 0};
    }
}

void TrapTweenScript::pingPongMoveTween(MoveType type) { movePing(MovementVector(type, moveDistance)); }

// v is handed on unchanged from leg to leg; movePing adds it and movePong subtracts it, so neither
// may negate it before passing it here. isLocal is fixed to true because both legs compute their
// targets from localPosition, whatever IsLocal says.
TweenDef TrapTweenScript::LegDef(float pause, void (TrapTweenScript::*next)(Vector3), const Vector3& v) {
    TweenDef def;
    def.time = moveDelay;
    def.delay = pause;
    def.easeType = tweenEaseType;
    def.isLocal = true;
    def.onCompleteArg = v;
    // The tween outlives nothing but its object; the handle guards against this component going first.
    def.onComplete = [self = Ref<TrapTweenScript>(this), next](const std::any& arg) {
        // any_cast throws when the stored type differs, so onCompleteArg must stay a Vector3.
        if (TrapTweenScript* s = self.get()) (s->*next)(std::any_cast<Vector3>(arg));
    };
    return def;
}

void TrapTweenScript::movePing(Vector3 movementVector) {
    // The flag is read only between legs: a leg under way still finishes, and the part rests at
    // the end it reached. Clearing the flag afterwards does not revive the chain; it needs a new
    // call.
    if (stopItweeen) return;
    if (isTurnablee) InitialAngle();
    // The target is relative to the position at this moment, before the pause. With y at 5 and v.y
    // at -2 the leg goes to 3, and movePong then returns it to 5; if something else moves the part
    // between legs, the whole travel shifts with it.
    Vector3 to = transform()->localPosition() + movementVector;
    Tween::MoveTo(gameObject(), to, LegDef(pingDelay, &TrapTweenScript::movePong, movementVector));
}

void TrapTweenScript::movePong(Vector3 movementVector) {
    if (stopItweeen) return;
    if (isTurnablee) ReverseAngle();
    Vector3 to = transform()->localPosition() - movementVector;
    Tween::MoveTo(gameObject(), to, LegDef(pongDelay, &TrapTweenScript::movePing, movementVector));
}

void TrapTweenScript::TurnTo(float yAngle, float pause) {
    Vector3 euler = transform()->localEulerAngles();
    TweenDef def;
    def.time = kTurnTime;
    // The turn ends just as the leg begins: for a pause of 0.7 s it starts after 0.5 s and takes
    // 0.2 s.
    def.delay = pause - kTurnTime;
    def.easeType = EaseType::linear;
    def.isLocal = true;
    Tween::RotateTo(gameObject(), {euler.x, yAngle, euler.z}, def);
}

// Must use the same pause that movePing gives its leg, or the turn and the move fall out of step.
void TrapTweenScript::InitialAngle() { TurnTo(_startAngle, pingDelay); }

void TrapTweenScript::ReverseAngle() { TurnTo(_endAngle, pongDelay); }

void TrapTweenScript::Bind(TypeBuilder<TrapTweenScript>& b) {
    using T = TrapTweenScript;
    // moveDelay is bound like the rest, but StartMotion overwrites whatever it holds.
    b.Field("tweenType", &T::tweenType)
        .Field("tweenTime", &T::tweenTime)
        .Field("tweenSpeed", &T::tweenSpeed)
        .Field("startDelay", &T::startDelay)
        .Field("tweenDelay", &T::tweenDelay)
        .Field("pingDelay", &T::pingDelay)
        .Field("pongDelay", &T::pongDelay)
        .Field("tweenEaseType", &T::tweenEaseType)
        .Field("loopTween", &T::loopTween)
        .Field("tweenPathParent", &T::tweenPathParent)
        .Field("orientToPath", &T::orientToPath)
        .Field("moveType", &T::moveType)
        .Field("moveDistance", &T::moveDistance)
        .Field("rotationType", &T::rotationType)
        .Field("x_RotateBy", &T::x_RotateBy)
        .Field("y_RotateBy", &T::y_RotateBy)
        .Field("z_RotateBy", &T::z_RotateBy)
        .Field("xRotationSpeed", &T::xRotationSpeed)
        .Field("yRotationSpeed", &T::yRotationSpeed)
        .Field("zRotationSpeed", &T::zRotationSpeed)
        .Field("angle_X", &T::angle_X)
        .Field("angle_Y", &T::angle_Y)
        .Field("angle_Z", &T::angle_Z)
        .Field("scale_X", &T::scale_X)
        .Field("scale_Y", &T::scale_Y)
        .Field("scale_Z", &T::scale_Z)
        .Field("IsLocal", &T::IsLocal)
        .Field("IsLocal_Rotation", &T::IsLocal_Rotation)
        .Field("isTurnablee", &T::isTurnablee)
        .Field("_startAngle", &T::_startAngle)
        .Field("_endAngle", &T::_endAngle)
        .Field("moveDelay", &T::moveDelay)
        .Field("stopItweeen", &T::stopItweeen)
        .Method("playTween", &T::playTween)
        .Method("pingPongMoveTween", &T::pingPongMoveTween)
        .Method("InitialAngle", &T::InitialAngle)
        .Method("ReverseAngle", &T::ReverseAngle);
}

}  // namespace hr::game
