// Private to the tween module: the flat table of tween records, their optional extras (callbacks,
// look settings, path points) and the id slots that map handles to records.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/GameObject.h"
#include "tween/Tween.h"

namespace hr::tweens {

/// What a tween does. The order groups the kinds by the value they write.
enum class Op : uint8_t {
    MoveTo, MoveFrom, MoveAdd, MoveBy, MovePath,
    RotateTo, RotateFrom, RotateBy, RotateAdd,
    ScaleTo, ScaleFrom, ScaleBy, ScaleAdd,
    ShakePosition, ShakeRotation, ShakeScale,
    PunchPosition, PunchRotation, PunchScale,
    ValueFloat, ValueVector3, ValueColor,
};

/// The property a tween claims on its object; a new tween in a taken slot replaces the old one.
enum class Claim : uint8_t {
    Position, Rotation, Scale,
    ShakePosition, ShakeRotation, ShakeScale,
    PunchPosition, PunchRotation, PunchScale,
    None,  ///< value tweens claim nothing
};

enum class Phase : uint8_t { Waiting, Running };

/// One tween. The meaning of the value fields depends on the kind:
///   moves and scales (not paths): from -> to, the positions or scales at the two ends
///   rotate to / from:  from -> to as Euler degrees (to = from + each short way round), and
///                      rotFrom / rotTo the exact rotations at the two ends
///   rotate by / add:   rotFrom the start rotation, to.xyz the degrees to turn, rotTo the end rotation
///   shake / punch:     from.xyz (position, scale) or rotFrom (rotation) the start value, to.xyz the amount
///   values:            from -> to (x; xyz; rgba), current the value last reported
///   paths:             the points are in the extras; current.x the fraction last written
struct Record {
    Ref<GameObject> target;
    Vector4 from{0}, to{0};
    Quaternion rotFrom{1, 0, 0, 0}, rotTo{1, 0, 0, 0};
    Vector4 asked{0};     ///< the point, amount or value pair asked for (to tell identical requests)
    Vector4 current{0};
    float time = 0;       ///< seconds per run
    float askedTime = 0;  ///< TweenDef::time as asked (paths by speed compute their own)
    float delay = 0;
    float elapsed = 0;    ///< seconds into the present wait or run
    uint32_t slot = 0;    ///< index of the id slot
    int32_t extra = -1;   ///< index into the extras, or -1
    Op op = Op::MoveTo;
    EaseType ease = EaseType::linear;
    LoopType loop = LoopType::none;
    Phase phase = Phase::Waiting;
    bool local = false;
    bool ignoreTimeScale = false;
    bool captured = false;  ///< the start values have been taken from the object
    bool started = false;   ///< onStart has run
    bool backward = false;  ///< on the return leg of a ping-pong
    bool dead = false;
};

/// What only some tweens need, kept off the hot table.
struct Extras {
    std::function<void()> onStart, onUpdate;
    std::function<void(const std::any&)> onComplete;
    std::any completeArg;
    std::function<void(float)> onFloat;
    std::function<void(const Vector3&)> onVector3;
    std::function<void(const Color&)> onColor;
    Ref<GameObject> lookTarget;
    float lookTime = 0;
    float lookElapsed = 0;      ///< seconds spent turning so far
    std::vector<Vector3> path;  ///< the curve's points (with the start position first when prepended)
    PathDef pathDef;
    bool prepended = false;     ///< moveToPath put the present position in front of the points

    bool HasLook() const { return lookTarget.get() != nullptr || pathDef.orientToPath; }
    void Clear();
};

struct IdSlot {
    uint32_t record = 0;
    uint32_t generation = 1;
};

/// The world's tweens. Records stay in creation order; dead ones are flagged and squeezed out after
/// the frame's update, so callbacks may add and stop tweens while the table is walked.
struct Store {
    std::vector<Record> records;
    std::vector<uint64_t> keys;  ///< per record: its object's handle (index and generation), 0 when dead
    std::vector<IdSlot> slots{IdSlot{}};  // slot 0 is the null id
    std::vector<uint32_t> freeSlots;
    std::vector<std::unique_ptr<Extras>> extras;  // boxed so a running callback never moves
    std::vector<int32_t> freeExtras;
    size_t live = 0;
    bool anyDead = false;
    bool updating = false;
};

Store& store();
uint64_t KeyOf(const GameObject* go);
Claim ClaimOf(Op op);
/// The live record of an id, or null.
Record* Lookup(TweenId id);
TweenId IdOf(const Record& r);
void Kill(size_t index);
void Compact();
void KillAll();
/// Kills every tween and forgets every id handed out (engine reset).
void ResetStore();
/// Where in a run a value is written: on the way (at an eased fraction) or exactly at one end.
enum class At : uint8_t { Between, Start, Finish };

/// Writes the tween's value at eased fraction e (At::Between) or its exact end value.
void Write(Record& r, Transform* t, float e, At at);
/// Takes the start values from the object (when the first run begins, or at creation for "from").
void Capture(Record& r, Transform* t);
/// Turns a moving object towards its look target or along its path.
void Look(Record& r, Transform* t, float dt);

}  // namespace hr::tweens
