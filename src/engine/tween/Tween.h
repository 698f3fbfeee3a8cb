// Tweens: timed movements of an object's position, rotation or scale, and animated values handed to
// a callback, advanced by the frame loop right after Update.
//
// How tweens live together:
// - A tween belongs to an object (the moved object, or the owner of a value tween) and dies with it:
//   once the object is destroyed the tween is dropped at its next update, without callbacks.
// - While its object is inactive in the hierarchy a tween is paused (no time passes for it).
// - Several tweens may run on one object at once. A new tween of the same kind on the same property
//   replaces the older one: moves (to, from, add, by, path) share the position, rotations share the
//   rotation, scales share the scale, and each of shake and punch has one per property. The replaced
//   tween stops where it is, without completing. Value tweens never replace one another.
// - Asking for a tween identical to the one running in its slot (same target values, timing, easing,
//   loop, space and look settings) keeps the running one and returns its id, so code that asks for
//   a tween every frame gets one steady tween that arrives. Callbacks are not compared: the running
//   tween keeps its own.
// - A "from" tween jumps to its start value when it is created, even if it has a delay.
// - The delay is waited before the first run and again before every repetition of a looping or
//   ping-pong tween; during every wait the tween reports itself as not running. A repetition of a
//   loop jumps back to the start value when its wait is over; a ping-pong tween runs each leg over
//   the full time, the return leg being the outward one played backwards.
// - Callbacks: onStart once, when the first run begins; onUpdate on every frame the tween moves
//   (after the new value is written); onComplete at the end with onCompleteArg. Looping and
//   ping-pong tweens never end, so they call onComplete at the end of every repetition or leg.
//   Callbacks may start and stop tweens freely; tweens started by a callback first move next frame,
//   while a tween started earlier in the frame (in Update, say) makes its first move this frame.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Math.h"
#include "core/Object.h"
#include "tween/Easing.h"

namespace hr {

class GameObject;

/// How a tween repeats.
enum class LoopType : int32_t {
    none,      ///< 0: runs once
    loop,      ///< 1: restarts from the beginning for ever
    pingPong,  ///< 2: runs out and back for ever
};

/// A tween's handle: a slot and a generation; zero is null, a finished or stopped tween's id goes stale.
struct TweenId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const TweenId&) const = default;
};

/// Settings shared by every tween.
struct TweenDef {
    float time = 1;                             ///< seconds for one run (one leg of a ping-pong)
    float delay = 0;                            ///< seconds waited before the run and every repetition
    EaseType easeType = EaseType::easeOutExpo;  ///< curve of the run (shake and punch use their own)
    LoopType loopType = LoopType::none;
    bool isLocal = false;                       ///< local position / rotation; world values otherwise
    bool ignoreTimeScale = false;               ///< advance in unscaled time (runs at time scale 0)
    Ref<GameObject> lookTarget;                 ///< moves: keep turning towards this object
    float lookTime = 0;                         ///< moves: seconds to turn towards the look target or along the path (0 snaps)
    std::function<void()> onStart;              ///< once, when the first run begins
    std::function<void()> onUpdate;             ///< every frame the tween moves
    std::function<void(const std::any&)> onComplete;  ///< at the end (every repetition when looping)
    std::any onCompleteArg;                     ///< handed to onComplete
};

/// Settings of a move along a path.
struct PathDef {
    float speed = 0;           ///< units per second on average; when above 0 it sets the time from the curve's length
    bool moveToPath = false;   ///< start the curve from the present position, leading into the first point
    bool orientToPath = false; ///< turn to face along the path (over TweenDef::lookTime)
    float lookAhead = 0.05f;   ///< fraction of the path ahead of the object that it faces
};

class Tween final {
public:
    Tween() = delete;

    // ---- position (world, or local with isLocal) ----
    static TweenId MoveTo(GameObject* go, const Vector3& point, TweenDef def = {});    ///< to a point
    static TweenId MoveFrom(GameObject* go, const Vector3& point, TweenDef def = {});  ///< jump to a point, come back
    static TweenId MoveAdd(GameObject* go, const Vector3& amount, TweenDef def = {});  ///< along the world (local: parent's) axes
    static TweenId MoveBy(GameObject* go, const Vector3& amount, TweenDef def = {});   ///< along the object's own axes at the start
    /// Along the path curve through `points` (world, or local with isLocal); at least two points
    /// (with moveToPath, one will do). Otherwise nothing starts and the id is null.
    static TweenId MoveOnPath(GameObject* go, std::vector<Vector3> points, const PathDef& path, TweenDef def = {});

    // ---- rotation as Euler degrees (world, or local with isLocal) ----
    static TweenId RotateTo(GameObject* go, const Vector3& euler, TweenDef def = {});    ///< each angle the short way round
    static TweenId RotateFrom(GameObject* go, const Vector3& euler, TweenDef def = {});  ///< jump to the angles, turn back
    static TweenId RotateBy(GameObject* go, const Vector3& turns, TweenDef def = {});    ///< full turns (x 360 degrees)
    static TweenId RotateAdd(GameObject* go, const Vector3& degrees, TweenDef def = {}); ///< degrees
    // By and Add turn about the object's own axes with isLocal, about the world's axes otherwise.

    // ---- local scale (isLocal does not matter) ----
    static TweenId ScaleTo(GameObject* go, const Vector3& scale, TweenDef def = {});
    static TweenId ScaleFrom(GameObject* go, const Vector3& scale, TweenDef def = {});
    static TweenId ScaleBy(GameObject* go, const Vector3& factor, TweenDef def = {});  ///< multiplies per axis
    static TweenId ScaleAdd(GameObject* go, const Vector3& amount, TweenDef def = {});

    // ---- values: `onValue` gets the current value every frame the tween moves ----
    static TweenId ValueTo(GameObject* owner, float from, float to, std::function<void(float)> onValue, TweenDef def = {});
    static TweenId ValueTo(GameObject* owner, const Vector3& from, const Vector3& to,
                           std::function<void(const Vector3&)> onValue, TweenDef def = {});
    static TweenId ValueTo(GameObject* owner, const Color& from, const Color& to,
                           std::function<void(const Color&)> onValue, TweenDef def = {});

    // ---- shake: random offsets up to the amount per axis, fading to none; ends on the start value ----
    static TweenId ShakePosition(GameObject* go, const Vector3& amount, TweenDef def = {});
    static TweenId ShakeRotation(GameObject* go, const Vector3& degrees, TweenDef def = {});  ///< own axes with isLocal
    static TweenId ShakeScale(GameObject* go, const Vector3& amount, TweenDef def = {});

    // ---- punch: a damped swing of amount times PunchSwing(t); ends on the start value ----
    static TweenId PunchPosition(GameObject* go, const Vector3& amount, TweenDef def = {});
    static TweenId PunchRotation(GameObject* go, const Vector3& degrees, TweenDef def = {});  ///< own axes with isLocal
    static TweenId PunchScale(GameObject* go, const Vector3& amount, TweenDef def = {});

    // ---- control ----
    static void Stop(TweenId id);                 ///< ends it where it is, without completing
    static void StopAll(GameObject* go);          ///< every tween of the object, left where they are
    static bool IsAlive(TweenId id);              ///< not yet finished, stopped or left without its object
    static bool IsRunning(TweenId id);            ///< alive and moving (false while waiting a delay)
    static bool HasRunningTween(GameObject* go);  ///< some tween of the object is moving
    static TweenId Find(GameObject* go);          ///< the object's oldest live tween, or null
    static size_t Count();                        ///< live tweens in the world
};

}  // namespace hr
