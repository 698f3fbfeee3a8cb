// The per-frame step of every tween: waiting its delay, running, ending a run or a repetition, and
// writing the value of its kind into the object's transform. Callbacks run after a tween's step, in
// the order start, update, complete.
#include <algorithm>
#include "core/Status.h"
#include <cmath>

#include "core/Random.h"
#include "core/Time.h"
#include "tween/PathCurve.h"
#include "tween/TweenModule.h"
#include "tween/TweenStore.h"

namespace hr {
namespace tweens {
namespace {

// Slack on time comparisons: frame times summed in floats land a hair short of round numbers.
constexpr float kTimeEpsilon = 1e-4f;
// A looping tween with almost no time per repetition ends at most this many repetitions a frame.
constexpr int kMaxRepetitionsPerFrame = 8;

Vector3 V3(const Vector4& v) { return Vector3(v); }
Vector4 V4(const Vector3& v) { return Vector4(v, 0); }

bool IsRotation(Op op) { return op >= Op::RotateTo && op <= Op::RotateAdd; }
bool IsScale(Op op) { return op >= Op::ScaleTo && op <= Op::ScaleAdd; }
bool IsShakeOrPunch(Op op) { return op >= Op::ShakePosition && op <= Op::PunchScale; }

Vector3 PositionOf(const Transform* t, bool local) { return local ? t->localPosition() : t->position(); }
Quaternion RotationOf(const Transform* t, bool local) { return local ? t->localRotation() : t->rotation(); }
Vector3 EulerOf(const Transform* t, bool local) { return local ? t->localEulerAngles() : t->eulerAngles(); }

void SetPosition(Transform* t, bool local, const Vector3& p) {
    if (local) t->SetLocalPosition(p);
    else t->SetPosition(p);
}
void SetRotation(Transform* t, bool local, const Quaternion& q) {
    if (local) t->SetLocalRotation(q);
    else t->SetRotation(q);
}

/// `q` turned by Euler degrees about its own axes (local) or the world's.
Quaternion Turned(const Quaternion& q, const Vector3& degrees, bool local) {
    return local ? q * Euler(degrees) : Euler(degrees) * q;
}

/// Each angle of `to` as the nearest equivalent of itself to the matching angle of `from`.
Vector3 NearestAngles(const Vector3& from, const Vector3& to) {
    return from + Vector3(DeltaAngle(from.x, to.x), DeltaAngle(from.y, to.y), DeltaAngle(from.z, to.z));
}

Vector3 RandomOffset(const Vector3& amount) {
    return Vector3(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)) * amount;
}

Extras& ExtrasOf(const Record& r) { return *store().extras[r.extra]; }

void CapturePath(Record& r, Transform* t) {
    Extras& x = ExtrasOf(r);
    const Vector3 here = PositionOf(t, r.local);
    if (x.pathDef.moveToPath && !Equal(here, x.path.front())) {
        x.path.insert(x.path.begin(), here);
        x.prepended = true;
    }
    if (x.pathDef.speed > 0) r.time = PathLength(x.path) / x.pathDef.speed;
}

/// The fraction of the run written at progress p (0..1) of the present leg.
float Fraction(const Record& r, float p) {
    if (IsShakeOrPunch(r.op)) return p;  // their own fade and swing, the same on every leg
    return Ease(r.ease, r.backward ? 1.0f - p : p);
}

/// Which end a finished leg stops on: the far end, or the start after the return leg of a ping-pong.
At LegEnd(const Record& r) { return r.backward ? At::Start : At::Finish; }

struct StepEvents {
    bool started = false;   ///< the first run began this frame
    bool moved = false;     ///< a value was written
    bool finished = false;  ///< a tween without loops ended
    int completions = 0;    ///< runs or legs that ended this frame
};

/// Moves one tween on by dt seconds: waits, runs and repetitions, with leftover time carried over.
StepEvents Advance(Record& r, Transform* t, float dt) {
    StepEvents ev;
    float budget = dt;
    for (;;) {
        if (r.phase == Phase::Waiting) {
            r.elapsed += budget;
            budget = 0;
            if (r.elapsed < r.delay - kTimeEpsilon) return ev;
            budget = std::max(0.0f, r.elapsed - r.delay);
            r.elapsed = 0;
            r.phase = Phase::Running;
        }
        if (!r.captured) Capture(r, t);
        if (!r.started) r.started = ev.started = true;
        r.elapsed += budget;
        budget = 0;
        if (r.elapsed < r.time - kTimeEpsilon) {
            Write(r, t, Fraction(r, r.elapsed / r.time), At::Between);
            ev.moved = true;
            return ev;
        }
        budget = std::max(0.0f, r.elapsed - r.time);
        Write(r, t, 1, LegEnd(r));
        ev.moved = true;
        ++ev.completions;
        if (r.loop == LoopType::none) {
            ev.finished = true;
            return ev;
        }
        if (r.loop == LoopType::pingPong) r.backward = !r.backward;
        r.elapsed = 0;
        r.phase = r.delay > 0 ? Phase::Waiting : Phase::Running;
        if (budget <= 0 || r.time + r.delay <= kTimeEpsilon || ev.completions >= kMaxRepetitionsPerFrame) return ev;
    }
}

void ReportValue(const Record& r, const Extras& x) {
    switch (r.op) {
        case Op::ValueFloat:
            if (x.onFloat) x.onFloat(r.current.x);
            break;
        case Op::ValueVector3:
            if (x.onVector3) x.onVector3(V3(r.current));
            break;
        case Op::ValueColor:
            if (x.onColor) x.onColor(Color(r.current.x, r.current.y, r.current.z, r.current.w));
            break;
        default: break;
    }
}

/// Runs the callbacks of one step. The record may move while they run (they may start tweens), so
/// it is looked up again after each; a tween stopped by a callback gets no further calls.
void Notify(size_t i, const StepEvents& ev) {
    Store& s = store();
    Extras& x = ExtrasOf(s.records[i]);  // boxed: stays put even if the table grows
    auto stillOn = [&] { return ev.finished || !s.records[i].dead; };
    if (ev.started && x.onStart) {
        x.onStart();
        if (!stillOn()) return;
    }
    if (ev.moved) {
        ReportValue(s.records[i], x);
        if (!stillOn()) return;
        if (x.onUpdate) {
            x.onUpdate();
            if (!stillOn()) return;
        }
    }
    for (int c = 0; c < ev.completions && x.onComplete; ++c) {
        x.onComplete(x.completeArg);
        if (!stillOn()) return;
    }
}

void Step(size_t i, float scaled, float unscaled) {
    Record& r = store().records[i];
    GameObject* go = r.target.get();
    if (!go) {
        Kill(i);  // the object is gone, and its tweens with it
        return;
    }
    if (!go->activeInHierarchy()) return;
    Transform* t = go->transform();
    const float dt = r.ignoreTimeScale ? unscaled : scaled;
    const StepEvents ev = Advance(r, t, dt);
    if (ev.finished) Kill(i);
    if (r.extra < 0) return;
    if (ev.moved && ClaimOf(r.op) == Claim::Position && ExtrasOf(r).HasLook()) Look(r, t, dt);  // moves only
    Notify(i, ev);
}

}  // namespace

// ---- taking start values and writing values ------------------------------------------------------

void Capture(Record& r, Transform* t) {
    r.captured = true;
    const Vector3 asked = V3(r.asked);
    switch (r.op) {
        case Op::MoveTo: r.from = V4(PositionOf(t, r.local)), r.to = r.asked; break;
        case Op::MoveFrom: r.from = r.asked, r.to = V4(PositionOf(t, r.local)); break;
        case Op::MoveAdd: r.from = V4(PositionOf(t, r.local)), r.to = r.from + r.asked; break;
        case Op::MoveBy: {
            const Vector3 along = hr::Rotate(RotationOf(t, r.local), asked);
            r.from = V4(PositionOf(t, r.local)), r.to = r.from + V4(along);
            break;
        }
        case Op::MovePath: CapturePath(r, t); break;
        case Op::RotateTo: {
            const Vector3 now = EulerOf(t, r.local);
            r.from = V4(now), r.to = V4(NearestAngles(now, asked));
            r.rotFrom = RotationOf(t, r.local), r.rotTo = Euler(asked);
            break;
        }
        case Op::RotateFrom:
            r.from = r.asked, r.to = V4(NearestAngles(asked, EulerOf(t, r.local)));
            r.rotFrom = Euler(asked), r.rotTo = RotationOf(t, r.local);
            break;
        case Op::RotateBy:
        case Op::RotateAdd:
            r.rotFrom = RotationOf(t, r.local);
            r.to = r.op == Op::RotateBy ? r.asked * 360.0f : r.asked;
            r.rotTo = Turned(r.rotFrom, V3(r.to), r.local);
            break;
        case Op::ScaleTo: r.from = V4(t->localScale()), r.to = r.asked; break;
        case Op::ScaleFrom: r.from = r.asked, r.to = V4(t->localScale()); break;
        case Op::ScaleBy: r.from = V4(t->localScale()), r.to = r.from * r.asked; break;
        case Op::ScaleAdd: r.from = V4(t->localScale()), r.to = r.from + r.asked; break;
        case Op::ShakePosition:
        case Op::PunchPosition: r.from = V4(PositionOf(t, r.local)), r.to = r.asked; break;
        case Op::ShakeRotation:
        case Op::PunchRotation: r.rotFrom = RotationOf(t, r.local), r.to = r.asked; break;
        case Op::ShakeScale:
        case Op::PunchScale: r.from = V4(t->localScale()), r.to = r.asked; break;
        case Op::ValueFloat:
        case Op::ValueVector3:
        case Op::ValueColor: break;
    }
}

namespace {

void WritePath(Record& r, Transform* t, float e, At at) {
    const std::vector<Vector3>& path = ExtrasOf(r).path;
    // Curves that overshoot (back, elastic) stop at the path's ends rather than run off them.
    const float f = at == At::Between ? Clamp01(e) : (at == At::Start ? 0.0f : 1.0f);
    r.current.x = f;
    const Vector3 p = at == At::Between ? PointOnPath(path, f) : (at == At::Start ? path.front() : path.back());
    SetPosition(t, r.local, p);
}

void WriteShakeOrPunch(Record& r, Transform* t, float p, At at) {
    const bool shake = r.op <= Op::ShakeScale;
    const Vector3 amount = V3(r.to);
    Vector3 offset = vec3::zero;  // both ends sit exactly on the start value
    if (at == At::Between) offset = shake ? RandomOffset(amount) * (1.0f - p) : amount * PunchSwing(p);
    if (r.op == Op::ShakeRotation || r.op == Op::PunchRotation)
        SetRotation(t, r.local, at == At::Between ? Turned(r.rotFrom, offset, r.local) : r.rotFrom);
    else if (r.op == Op::ShakeScale || r.op == Op::PunchScale)
        t->SetLocalScale(V3(r.from) + offset);
    else
        SetPosition(t, r.local, V3(r.from) + offset);
}

}  // namespace

void Write(Record& r, Transform* t, float e, At at) {
    auto mix = [&] { return at == At::Between ? r.from + (r.to - r.from) * e : (at == At::Start ? r.from : r.to); };
    if (r.op <= Op::MoveBy) {
        SetPosition(t, r.local, V3(mix()));
    } else if (r.op == Op::MovePath) {
        WritePath(r, t, e, at);
    } else if (r.op <= Op::RotateFrom) {
        const Quaternion q = at == At::Between ? Euler(V3(r.from + (r.to - r.from) * e)) : (at == At::Start ? r.rotFrom : r.rotTo);
        SetRotation(t, r.local, q);
    } else if (IsRotation(r.op)) {
        const Quaternion q = at == At::Between ? Turned(r.rotFrom, V3(r.to) * e, r.local) : (at == At::Start ? r.rotFrom : r.rotTo);
        SetRotation(t, r.local, q);
    } else if (IsScale(r.op)) {
        t->SetLocalScale(V3(mix()));
    } else if (IsShakeOrPunch(r.op)) {
        WriteShakeOrPunch(r, t, e, at);
    } else {
        r.current = mix();
    }
}

// ---- facing ------------------------------------------------------------------------------------

void Look(Record& r, Transform* t, float dt) {
    Extras& x = ExtrasOf(r);
    // Each frame turns its share of what is left of the look time, so a still target is faced
    // exactly when the look time is up; after that the object keeps facing it.
    const float left = x.lookTime - x.lookElapsed;
    const float share = left > dt ? dt / left : 1.0f;
    x.lookElapsed += dt;
    if (GameObject* target = x.lookTarget.get()) {
        const Vector3 dir = target->transform()->position() - t->position();
        if (SqrMagnitude(dir) < 1e-10f) return;
        t->SetRotation(Slerp(t->rotation(), LookRotation(dir), share));
        return;
    }
    // Along the path: face a point a little further on in the direction of travel.
    const std::vector<Vector3>& path = x.path;
    float ahead = r.current.x + (r.backward ? -x.pathDef.lookAhead : x.pathDef.lookAhead);
    ahead = Equal(path.front(), path.back()) ? ahead - std::floor(ahead) : Clamp01(ahead);
    const Vector3 dir = PointOnPath(path, ahead) - PositionOf(t, r.local);
    if (SqrMagnitude(dir) < 1e-10f) return;
    SetRotation(t, r.local, Slerp(RotationOf(t, r.local), LookRotation(dir), share));
}

}  // namespace tweens

// ---- the frame hook --------------------------------------------------------------------------------

void UpdateTweens() {
    using namespace tweens;
    Store& s = store();
    HR_ASSERT(!s.updating, "UpdateTweens called from a tween callback");
    Compact();
    s.updating = true;
    const float scaled = Time::deltaTime, unscaled = Time::unscaledDeltaTime;
    // Tweens started by callbacks land past `count` and first move next frame.
    const size_t count = s.records.size();
    for (size_t i = 0; i < count; ++i)
        if (!s.records[i].dead) Step(i, scaled, unscaled);
    s.updating = false;
    Compact();
}

}  // namespace hr
