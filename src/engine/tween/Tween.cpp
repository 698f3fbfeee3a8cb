// Starting and controlling tweens: the store's bookkeeping (id slots, extras, squeezing out the
// dead), the replacement rule and the public calls.
#include "tween/Tween.h"

#include <algorithm>

#include "core/GameObject.h"
#include "tween/TweenStore.h"

namespace hr {
namespace tweens {

// Keeps all tweens in one store and lets callers start, find and stop them. Records and keys are
// parallel arrays sharing an index, while an id names a slot that holds the record's current index
// and a generation. Transform and path tweens first pass the replacement rule in ResolveClaim and
// are then added; value tweens are added directly. Stopping only marks a record dead and makes its
// id stale. Compact later removes dead records, returns their extras to the pool and repoints the
// slots, but not while an update is running.
void Extras::Clear() {
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    completeArg.reset();
    onFloat = nullptr;
    onVector3 = nullptr;
    onColor = nullptr;
    lookTarget = nullptr;
    lookTime = 0;
    lookElapsed = 0;
    path.clear();  // keeps its capacity for the next path
    pathDef = {};
    prepended = false;
}

// Built on first use. ResetStore assigns over this same object, so references to the store itself
// stay valid.
Store& store() {
    static Store s;
    return s;
}

// Index in the high half, generation in the low: index 5 with generation 2 gives 0x500000002. An
// object that reuses an index under a new generation therefore does not match its predecessor's
// tweens. The object must not be null.
uint64_t KeyOf(const GameObject* go) {
    return (static_cast<uint64_t>(go->handleIndex()) << 32) | go->handleGeneration();
}

Claim ClaimOf(Op op) {
    // These range tests depend on the order of Op: moves, rotations, scales, then shakes and
    // punches. A new operation has to be inserted inside its group, or it will claim the wrong
    // slot.
    if (op <= Op::MovePath) return Claim::Position;
    if (op <= Op::RotateAdd) return Claim::Rotation;
    if (op <= Op::ScaleAdd) return Claim::Scale;
    // Shakes and punches: each has its own slot, in the same order in both enumerations.
    if (op <= Op::PunchScale) return static_cast<Claim>(static_cast<int>(Claim::ShakePosition) +
                                                        (static_cast<int>(op) - static_cast<int>(Op::ShakePosition)));
    return Claim::None;
}

// Resolves an id to its live record, or null for a null, unknown or stale id. The pointer goes
// into the records array, so adding a tween or compacting can invalidate it.
Record* Lookup(TweenId id) {
    Store& s = store();
    if (id.index == 0 || id.index >= s.slots.size()) return nullptr;
    const IdSlot& slot = s.slots[id.index];
    // Tested before slot.record is used, because a freed slot still holds the index of a record
    // that may have moved or gone.
    if (slot.generation != id.generation) return nullptr;
    Record& r = s.records[slot.record];
    return r.dead ? nullptr : &r;
}

// Meant for live records: once Kill has run, the slot already carries the next generation.
TweenId IdOf(const Record& r) { return {r.slot, store().slots[r.slot].generation}; }

// Marks the record dead without removing it, so the indices of other records hold and loops over
// the arrays may call this. Callbacks and path stay in the extras until Compact, so no callback is
// destroyed here.
void Kill(size_t index) {
    Store& s = store();
    Record& r = s.records[index];
    // A second pass would lower the live count again and free the slot twice, giving two later
    // tweens the same slot.
    if (r.dead) return;
    r.dead = true;
    // Scans by object compare keys, so a zeroed key takes the dead record out of them.
    s.keys[index] = 0;
    --s.live;
    s.anyDead = true;
    ++s.slots[r.slot].generation;  // the id goes stale at once
    s.freeSlots.push_back(r.slot);
}

// Squeezes out dead records in one pass and keeps the others in order, which Find relies on. With
// A, dead B and C, C moves from index 2 to 1, its slot is set to 1, and both arrays shrink to 2.
void Compact() {
    Store& s = store();
    // Moving records would change the indices an update in progress works with, so dead ones wait
    // for a later call.
    if (!s.anyDead || s.updating) return;
    size_t w = 0;
    for (size_t i = 0; i < s.records.size(); ++i) {
        Record& r = s.records[i];
        if (r.dead) {
            if (r.extra >= 0) {
                // Cleared before it is pooled, so NewExtras can hand it out without leftovers such
                // as an old callback or the prepended flag.
                s.extras[r.extra]->Clear();
                s.freeExtras.push_back(r.extra);
            }
            continue;
        }
        if (w != i) {
            s.records[w] = std::move(r);
            s.keys[w] = s.keys[i];
        }
        // Reads the record at its new place, since r may have just been moved from. Without this,
        // ids would resolve to the wrong record.
        s.slots[s.records[w].slot].record = static_cast<uint32_t>(w);
        ++w;
    }
    s.records.resize(w);
    s.keys.resize(w);
    s.anyDead = false;
}

void KillAll() {
    Store& s = store();
    // Indices hold throughout because Kill removes nothing. During an update the Compact below
    // returns at once and the dead records remain for the time being.
    for (size_t i = 0; i < s.records.size(); ++i) Kill(i);
    Compact();
}

void ResetStore() {
    KillAll();
    // Generations start over too, so ids from before the reset must not be kept: they could match
    // new tweens.
    store() = Store{};  // ids start over, so a run after a reset hands out the same ones
}

}  // namespace tweens

using namespace tweens;

namespace {

Vector4 V4(const Vector3& v) { return Vector4(v, 0); }

int32_t NewExtras(Store& s) {
    if (!s.freeExtras.empty()) {
        int32_t e = s.freeExtras.back();
        s.freeExtras.pop_back();
        return e;
    }
    // Each Extras is allocated separately, so pointers to it survive growth of this array; Add
    // hands such a pointer to its caller.
    s.extras.push_back(std::make_unique<Extras>());
    return static_cast<int32_t>(s.extras.size() - 1);
}

uint32_t NewSlot(Store& s) {
    if (!s.freeSlots.empty()) {
        uint32_t slot = s.freeSlots.back();
        s.freeSlots.pop_back();
        return slot;
    }
    // Index 0 means a null id, so the slot list must already have an entry there before the first
    // tween is added.
    s.slots.push_back(IdSlot{});
    return static_cast<uint32_t>(s.slots.size() - 1);
}

// NaN also fails the comparison and becomes 0.
float NonNegative(float v) { return v > 0 ? v : 0; }

/// A path asked for again: the same points (not counting a prepended start) and path settings.
bool SamePath(const Extras& x, const std::vector<Vector3>& points, const PathDef& p) {
    const size_t skip = x.prepended ? 1 : 0;
    // Three requested points plus a prepended start are stored as four, and 4 - 1 matches 3. The
    // sizes must agree before std::equal, which reads as many stored points as were asked for.
    if (x.path.size() - skip != points.size()) return false;
    if (!std::equal(points.begin(), points.end(), x.path.begin() + static_cast<std::ptrdiff_t>(skip))) return false;
    return x.pathDef.speed == p.speed && x.pathDef.moveToPath == p.moveToPath &&
           x.pathDef.orientToPath == p.orientToPath && x.pathDef.lookAhead == p.lookAhead;
}

/// The running tween `r` is what the caller asks for again.
bool Identical(const Record& r, Op op, const Vector4& asked, const TweenDef& def,
               const std::vector<Vector3>* points, const PathDef* path) {
    // Time is compared as it was asked, delay as it is stored. A time of -1 is kept as -1 in
    // askedTime beside a working time of 0, so asking again still matches; a negative delay is
    // stored as 0 and must be clamped here as well.
    if (r.op != op || r.asked != asked || r.askedTime != def.time || r.delay != NonNegative(def.delay) ||
        r.ease != def.easeType || r.loop != def.loopType || r.local != def.isLocal ||
        r.ignoreTimeScale != def.ignoreTimeScale)
        return false;
    const Extras* x = r.extra >= 0 ? store().extras[r.extra].get() : nullptr;
    const Ref<GameObject> look = x ? x->lookTarget : Ref<GameObject>();
    const float lookTime = x ? x->lookTime : 0;
    if (!(look == def.lookTarget) || lookTime != def.lookTime) return false;
    // Only path moves pass points, and they must pass the path settings with them.
    return !points || (x && SamePath(*x, *points, *path));
}

/// Applies the replacement rule for a new tween of `op` on `go`. Returns the id of an identical
/// running tween to keep, or null after stopping whatever held the slot.
TweenId ResolveClaim(GameObject* go, Op op, const Vector4& asked, const TweenDef& def,
                     const std::vector<Vector3>* points, const PathDef* path) {
    const Claim claim = ClaimOf(op);
    if (claim == Claim::None) return {};
    Store& s = store();
    const uint64_t key = KeyOf(go);
    for (size_t i = 0; i < s.keys.size(); ++i) {
        if (s.keys[i] != key || ClaimOf(s.records[i].op) != claim) continue;
        // The new request is dropped here along with its callbacks.
        if (Identical(s.records[i], op, asked, def, points, path)) return IdOf(s.records[i]);
        // The freed slot goes to the back of the free list, where Add takes it next: replacing id
        // {3, 4} yields {3, 5}, and the old id no longer resolves.
        Kill(i);  // one live tween per slot, so nothing else can match
        return {};
    }
    return {};
}

bool WantsExtras(const TweenDef& def) {
    // An onCompleteArg by itself does not count; without extras it is not stored.
    return def.onStart || def.onUpdate || def.onComplete || def.lookTarget.get() != nullptr;
}

/// Adds a record for `go` from the settings; `x` receives the extras when the tween needs them
/// (callbacks, look settings, or `forceExtras` for paths and values).
Record& Add(GameObject* go, Op op, const Vector4& asked, TweenDef& def, bool forceExtras, Extras** x) {
    // Appends one record and its key. Callbacks are moved out of def, so the caller cannot use
    // them afterwards. The returned reference lasts only until the records array next grows or is
    // compacted.
    Store& s = store();
    Record r;
    r.target = go;
    r.op = op;
    r.asked = asked;
    r.askedTime = def.time;
    r.time = NonNegative(def.time);
    r.delay = NonNegative(def.delay);
    r.ease = def.easeType;
    r.loop = def.loopType;
    r.local = def.isLocal;
    r.ignoreTimeScale = def.ignoreTimeScale;
    // Without a delay the tween counts as running from this moment, before its first update.
    r.phase = r.delay > 0 ? Phase::Waiting : Phase::Running;
    r.slot = NewSlot(s);
    *x = nullptr;
    if (forceExtras || WantsExtras(def)) {
        r.extra = NewExtras(s);
        Extras& e = *s.extras[r.extra];
        e.onStart = std::move(def.onStart);
        e.onUpdate = std::move(def.onUpdate);
        e.onComplete = std::move(def.onComplete);
        e.completeArg = std::move(def.onCompleteArg);
        e.lookTarget = def.lookTarget;
        e.lookTime = def.lookTime;
        *x = &e;
    }
    // The size before the push is the index the record is about to get. Records and keys must then
    // grow together, since they are read by the same index.
    s.slots[r.slot].record = static_cast<uint32_t>(s.records.size());
    s.records.push_back(std::move(r));
    s.keys.push_back(KeyOf(go));
    ++s.live;
    return s.records.back();
}

bool IsFrom(Op op) { return op == Op::MoveFrom || op == Op::RotateFrom || op == Op::ScaleFrom; }

/// Starts a tween of a transform property.
TweenId Launch(GameObject* go, Op op, const Vector3& asked, TweenDef& def) {
    if (!go) return {};
    // Leaving here also skips the jump to the start value below, so a from tween requested every
    // frame is not thrown back each time.
    if (TweenId same = ResolveClaim(go, op, V4(asked), def, nullptr, nullptr)) return same;
    Extras* x;
    Record& r = Add(go, op, V4(asked), def, false, &x);
    if (IsFrom(op)) {
        // A from tween shows its start value at once, even while it waits its delay.
        Capture(r, go->transform());
        Write(r, go->transform(), 0, At::Start);
    }
    return IdOf(r);
}

/// Starts a value tween: from and to as given, reported through the extras' value callback.
template <class Fill>
TweenId LaunchValue(GameObject* owner, Op op, const Vector4& from, const Vector4& to, TweenDef& def, Fill fill) {
    if (!owner) return {};
    Extras* x;
    // No claim is resolved, so value tweens of one owner run side by side, and the asked value can
    // be a plain zero. Extras are forced because fill needs somewhere to put the callback.
    Record& r = Add(owner, op, Vector4(0), def, true, &x);
    r.from = from;
    r.to = to;
    r.current = from;
    // Both ends were given by the caller, so nothing has to be read from the object.
    r.captured = true;
    fill(*x);
    return IdOf(r);
}

}  // namespace

// ---- starting ---------------------------------------------------------------------------------

TweenId Tween::MoveTo(GameObject* go, const Vector3& point, TweenDef def) { return Launch(go, Op::MoveTo, point, def); }
TweenId Tween::MoveFrom(GameObject* go, const Vector3& point, TweenDef def) { return Launch(go, Op::MoveFrom, point, def); }
TweenId Tween::MoveAdd(GameObject* go, const Vector3& amount, TweenDef def) { return Launch(go, Op::MoveAdd, amount, def); }
TweenId Tween::MoveBy(GameObject* go, const Vector3& amount, TweenDef def) { return Launch(go, Op::MoveBy, amount, def); }

TweenId Tween::MoveOnPath(GameObject* go, std::vector<Vector3> points, const PathDef& path, TweenDef def) {
    // A single point is accepted only with moveToPath, where the present position supplies the
    // other end.
    if (!go || points.empty() || (points.size() < 2 && !path.moveToPath)) return {};
    const Vector4 asked(path.speed, path.lookAhead, 0, 0);
    // Compares the points before they are moved into the extras below.
    if (TweenId same = ResolveClaim(go, Op::MovePath, asked, def, &points, &path)) return same;
    Extras* x;
    Record& r = Add(go, Op::MovePath, asked, def, true, &x);
    x->path = std::move(points);
    x->pathDef = path;
    return IdOf(r);
}

TweenId Tween::RotateTo(GameObject* go, const Vector3& euler, TweenDef def) { return Launch(go, Op::RotateTo, euler, def); }
TweenId Tween::RotateFrom(GameObject* go, const Vector3& euler, TweenDef def) { return Launch(go, Op::RotateFrom, euler, def); }
// Turns are passed on as given; the conversion to degrees is not done here.
TweenId Tween::RotateBy(GameObject* go, const Vector3& turns, TweenDef def) { return Launch(go, Op::RotateBy, turns, def); }
TweenId Tween::RotateAdd(GameObject* go, const Vector3& degrees, TweenDef def) { return Launch(go, Op::RotateAdd, degrees, def); }

TweenId Tween::ScaleTo(GameObject* go, const Vector3& scale, TweenDef def) { return Launch(go, Op::ScaleTo, scale, def); }
TweenId Tween::ScaleFrom(GameObject* go, const Vector3& scale, TweenDef def) { return Launch(go, Op::ScaleFrom, scale, def); }
TweenId Tween::ScaleBy(GameObject* go, const Vector3& factor, TweenDef def) { return Launch(go, Op::ScaleBy, factor, def); }
TweenId Tween::ScaleAdd(GameObject* go, const Vector3& amount, TweenDef def) { return Launch(go, Op::ScaleAdd, amount, def); }

TweenId Tween::ValueTo(GameObject* owner, float from, float to, std::function<void(float)> onValue, TweenDef def) {
    // All value types travel as a Vector4: a float uses x, a vector the first three components and
    // a colour all four.
    return LaunchValue(owner, Op::ValueFloat, Vector4(from, 0, 0, 0), Vector4(to, 0, 0, 0), def,
                       [&](Extras& x) { x.onFloat = std::move(onValue); });
}
TweenId Tween::ValueTo(GameObject* owner, const Vector3& from, const Vector3& to,
                       std::function<void(const Vector3&)> onValue, TweenDef def) {
    return LaunchValue(owner, Op::ValueVector3, V4(from), V4(to), def,
                       [&](Extras& x) { x.onVector3 = std::move(onValue); });
}
TweenId Tween::ValueTo(GameObject* owner, const Color& from, const Color& to,
                       std::function<void(const Color&)> onValue, TweenDef def) {
    return LaunchValue(owner, Op::ValueColor, Vector4(from.r, from.g, from.b, from.a), Vector4(to.r, to.g, to.b, to.a),
                       def, [&](Extras& x) { x.onColor = std::move(onValue); });
}

TweenId Tween::ShakePosition(GameObject* go, const Vector3& amount, TweenDef def) { return Launch(go, Op::ShakePosition, amount, def); }
TweenId Tween::ShakeRotation(GameObject* go, const Vector3& degrees, TweenDef def) { return Launch(go, Op::ShakeRotation, degrees, def); }
TweenId Tween::ShakeScale(GameObject* go, const Vector3& amount, TweenDef def) { return Launch(go, Op::ShakeScale, amount, def); }
TweenId Tween::PunchPosition(GameObject* go, const Vector3& amount, TweenDef def) { return Launch(go, Op::PunchPosition, amount, def); }
TweenId Tween::PunchRotation(GameObject* go, const Vector3& degrees, TweenDef def) { return Launch(go, Op::PunchRotation, degrees, def); }
TweenId Tween::PunchScale(GameObject* go, const Vector3& amount, TweenDef def) { return Launch(go, Op::PunchScale, amount, def); }

// ---- control ----------------------------------------------------------------------------------

void Tween::Stop(TweenId id) {
    // Kill takes an index rather than a pointer, so the slot is read again for it. A stale id does
    // nothing.
    if (Record* r = Lookup(id)) Kill(store().slots[r->slot].record);
}

void Tween::StopAll(GameObject* go) {
    if (!go) return;
    Store& s = store();
    const uint64_t key = KeyOf(go);
    // Stopped records stay in the arrays until the next Compact, but the live count and their ids
    // change at once.
    for (size_t i = 0; i < s.keys.size(); ++i)
        if (s.keys[i] == key) Kill(i);
}

bool Tween::IsAlive(TweenId id) {
    const Record* r = Lookup(id);
    // A record can outlive its object until it is dropped, so the target is checked as well.
    return r && r->target.get() != nullptr;
}

bool Tween::IsRunning(TweenId id) {
    const Record* r = Lookup(id);
    return r && r->phase == Phase::Running && r->target.get() != nullptr;
}

bool Tween::HasRunningTween(GameObject* go) {
    if (!go) return false;
    Store& s = store();
    const uint64_t key = KeyOf(go);
    for (size_t i = 0; i < s.keys.size(); ++i)
        if (s.keys[i] == key && s.records[i].phase == Phase::Running) return true;
    return false;
}

TweenId Tween::Find(GameObject* go) {
    if (!go) return {};
    Store& s = store();
    const uint64_t key = KeyOf(go);
    // New records are appended and Compact keeps their order, so the first match is the oldest.
    // Tweens waiting out a delay are found too.
    for (size_t i = 0; i < s.keys.size(); ++i)
        if (s.keys[i] == key) return IdOf(s.records[i]);
    return {};
}

// Uses the counter because the records array may still hold dead entries.
size_t Tween::Count() { return store().live; }

}  // namespace hr
