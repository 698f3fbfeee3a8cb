// The motion of one moving trap part, set up entirely in the scene: after its start delay it launches
// one tween (a move along an axis or a path, a rotation or a scale), or a ping-pong chain of moves
// with pauses between legs that may also turn the part before each leg. Trap scripts read
// moveDistance, startDelay and tweenDelay to know where the travel ends and when it pauses.
//
// The ping-pong chain: movePing moves the part by v after pingDelay, and its completion calls
// movePong, which moves it back by v after pongDelay and calls movePing again, until stopItweeen.
// With isTurnablee each leg is preceded by a 0.2 s turn to _startAngle (out) or _endAngle (back)
// during the last 0.2 s of its pause; from the second leg on every pause is 0.2 s longer.
#pragma once

#include <cstdint>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Routine.h"
#include "tween/Easing.h"
#include "tween/Tween.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class TrapTweenScript : public Behaviour {
public:
    enum class TweenType : int32_t { move = 0, rotate = 1, scale = 2 };
    enum class MoveType : int32_t { up = 0, down = 1, right = 2, left = 3, forward = 4, reverse = 5, onPath = 6 };
    enum class RotateType : int32_t { constantRotation = 0, toAnAngle = 1, fromAnAngle = 2, RotateBy = 3 };

    TweenType tweenType = TweenType::move;
    float tweenTime = 0;            ///< seconds of one tween; ping-pong moves: one trip out and back
    float tweenSpeed = 0;           ///< units per second along a path (onPath)
    float startDelay = 0;           ///< seconds after start before the motion is launched
    float tweenDelay = 0;           ///< delay given to the launched tween (before every repetition)
    float pingDelay = 0;            ///< ping-pong: pause before each outward leg, seconds
    float pongDelay = 0;            ///< ping-pong: pause before each return leg, seconds
    EaseType tweenEaseType = EaseType::linear;
    LoopType loopTween = LoopType::none;
    Ref<GameObject> tweenPathParent;  ///< onPath: its descendants, in hierarchy order, are the points
    bool orientToPath = false;
    MoveType moveType = MoveType::up;
    float moveDistance = 0;         ///< length of a move along an axis
    RotateType rotationType = RotateType::constantRotation;
    float x_RotateBy = 0, y_RotateBy = 0, z_RotateBy = 0;              ///< full turns (RotateBy)
    float xRotationSpeed = 0, yRotationSpeed = 0, zRotationSpeed = 0;  ///< full turns per 50 s
    float angle_X = 0, angle_Y = 0, angle_Z = 0;  ///< degrees (toAnAngle, fromAnAngle)
    float scale_X = 0, scale_Y = 0, scale_Z = 0;  ///< the size a scale motion starts from
    bool IsLocal = true;            ///< axis moves in local coordinates
    bool IsLocal_Rotation = true;   ///< rotations about the part's own axes
    bool isTurnablee = false;       ///< ping-pong: turn about the vertical axis before each leg
    float _startAngle = 0;          ///< local y angle before each outward leg, degrees
    float _endAngle = 0;            ///< local y angle before each return leg, degrees
    float moveDelay = 0;            ///< seconds of one ping-pong leg; tweenTime / 2 at start
    bool stopItweeen = false;       ///< ends the ping-pong chain at its next leg

    void Start() override;

    /// Launches the configured motion (the start routine calls it once).
    void playTween();
    /// Starts the ping-pong chain along the axis of `type`.
    void pingPongMoveTween(MoveType type);
    /// Outward leg by v, then movePong.
    void movePing(Vector3 movementVector);
    /// Return leg by -v, then movePing.
    void movePong(Vector3 movementVector);
    /// Turns to _startAngle during the last 0.2 s of the pause before an outward leg.
    void InitialAngle();
    /// Turns to _endAngle during the last 0.2 s of the pause before a return leg.
    void ReverseAngle();

    /// The movement vector of a ping-pong move of `type` (zero for onPath and unknown values).
    static Vector3 MovementVector(MoveType type, float distance);

    static void Bind(TypeBuilder<TrapTweenScript>& b);

private:
    Routine StartMotion();
    /// Time, delay, easing and loop mode as configured.
    TweenDef ConfiguredDef() const;
    void MoveAlongPath();
    void MoveFromOffset();
    void Rotate();
    void ScaleFromSize();
    void TurnTo(float yAngle, float pause);
    TweenDef LegDef(float pause, void (TrapTweenScript::*next)(Vector3), const Vector3& v);
};

}  // namespace hr::game
