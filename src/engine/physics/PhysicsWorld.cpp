// The physics world's bookkeeping: registration of colliders and bodies, keeping shapes and
// broadphase boxes in step with the transforms, queries, and sending the queued contact messages.
// The step itself is in PhysicsStep.cpp.
#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "physics/Collision.h"

namespace hr::phys {

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld* world = new PhysicsWorld();  // lives for the process; Clear empties it
    return *world;
}

// ---- shapes -------------------------------------------------------------------------------------

Shape MakeShape(const Collider::LocalShape& local, const Transform& t) {
    Vector3 scale = glm::abs(t.lossyScale());
    Quaternion q = t.rotation();
    Shape s;
    s.center = t.TransformPoint(local.center);
    for (int i = 0; i < 3; ++i) {
        Vector3 e(0);
        e[i] = 1;
        s.axes[i] = hr::Rotate(q, e);
    }
    s.p0 = s.p1 = s.center;
    switch (local.kind) {
        case Collider::LocalShape::Box:
            s.kind = ShapeKind::Box;
            s.half = glm::abs(local.size) * scale * 0.5f;
            break;
        case Collider::LocalShape::Sphere:
            s.kind = ShapeKind::Sphere;
            s.radius = std::fabs(local.radius) * std::max(scale.x, std::max(scale.y, scale.z));
            break;
        case Collider::LocalShape::Capsule: {
            int axis = local.direction;
            s.kind = ShapeKind::Capsule;
            s.radius = std::fabs(local.radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            float halfSegment = std::max(0.0f, 0.5f * std::fabs(local.height) * scale[axis] - s.radius);
            s.p0 = s.center - s.axes[axis] * halfSegment;
            s.p1 = s.center + s.axes[axis] * halfSegment;
            break;
        }
    }
    return s;
}

namespace {

// Each 64-bit word is multiplied by its own odd constant (a one-to-one map, so a change in any
// single word always changes the hash) and the products are combined without a serial chain, so
// hashing costs a few cycles next to the memory reads.
constexpr uint64_t kMul[6] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                              0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull};

// The words are read straight from the values' bytes (no float registers on the way).
inline uint64_t Bytes8(const void* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint64_t Bytes4(const void* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint64_t Word(const float& a, const float& b) { return (Bytes4(&b) << 32) | Bytes4(&a); }

inline uint64_t Chain(uint64_t h, uint64_t link) { return ((h << 23) | (h >> 41)) * kMul[5] ^ link; }

uint64_t MixLink(uint64_t h, const Transform* t) {
    // All 40 bytes of the local values, in five words.
    const Vector3& p = t->localPosition();
    const Quaternion& q = t->localRotation();
    const Vector3& s = t->localScale();
    static_assert(sizeof(Vector3) == 12 && sizeof(Quaternion) == 16);
    uint64_t link = Bytes8(&p) * kMul[0] ^ Bytes8(&q) * kMul[1] ^
                    Bytes8(reinterpret_cast<const char*>(&q) + 8) * kMul[2] ^ Bytes8(&s) * kMul[3] ^
                    Word(p.z, s.z) * kMul[4];
    return Chain(h, link);
}
}  // namespace

int TransformChain::Compare(const Transform* t) const {
    uint64_t h = 0x243F6A8885A308D3ull;
    int i = 0;
    for (; t; t = t->parent(), ++i) {
        if (i >= size_ || (i < kInline ? links_[i] : deeper_[i - kInline]) != t) return 2;
        h = MixLink(h, t);
    }
    if (i != size_) return 2;
    return h == hash_ ? 0 : 1;
}

void TransformChain::Capture(const Transform* t) {
    uint64_t h = 0x243F6A8885A308D3ull;
    size_ = 0;
    deeper_.clear();
    for (; t; t = t->parent(), ++size_) {
        if (size_ < kInline)
            links_[size_] = t;
        else
            deeper_.push_back(t);
        h = MixLink(h, t);
    }
    hash_ = h;
}

uint64_t ShapeKey(const Collider::LocalShape& s) {
    uint64_t tail = (static_cast<uint64_t>(static_cast<uint32_t>(s.direction)) << 8) | s.kind;
    return Word(s.center.x, s.center.y) * kMul[0] ^ Word(s.center.z, s.size.x) * kMul[1] ^
           Word(s.size.y, s.size.z) * kMul[2] ^ Word(s.radius, s.height) * kMul[3] ^ tail * kMul[4];
}

namespace {
/// Asks for the two cache lines at `p` (the local values of a transform, the fields of a collider).
inline void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    if (!p) return;
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + 64);
#else
    (void)p;
#endif
}
}  // namespace

// ---- registration -------------------------------------------------------------------------------

int PhysicsWorld::AllocateColliderSlot() {
    if (!freeColliders_.empty()) {
        int slot = freeColliders_.back();
        freeColliders_.pop_back();
        return slot;
    }
    colliders_.emplace_back();
    sync_.emplace_back();
    return static_cast<int>(colliders_.size()) - 1;
}

Rigidbody* PhysicsWorld::FindBody(const Collider* c) const {
    for (Transform* t = c->transform(); t; t = t->parent())
        for (Component* comp : t->gameObject()->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp); rb && rb->slot_ >= 0) return rb;
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->slot_ >= 0) return;
    int slot = AllocateColliderSlot();
    ColliderEntry& e = colliders_[slot];
    e.collider = c;
    ++e.serial;
    e.body = -1;
    e.proxy = -1;
    e.moving = false;
    e.movingIndex = -1;
    sync_[slot].moved = true;
    sync_[slot].mobile = false;
    sync_[slot].fresh = true;
    sync_[slot].stillSteps = 0;
    e.nearby.clear();
    e.nearbyVersion = 0;
    sync_[slot].collider = c;
    sync_[slot].trigger = c->isTrigger;
    sync_[slot].chain.Capture(c->transform());
    sync_[slot].shapeKey = ShapeKey(c->localShape());
    c->slot_ = slot;
    RefreshShape(slot);
    Rigidbody* rb = FindBody(c);
    SetColliderBody(slot, rb ? rb->slot_ : -1);
    PlaceProxy(slot, Vector3(0));
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    int slot = c->slot_;
    if (slot < 0) return;
    ColliderEntry& e = colliders_[slot];
    if (e.moving)
        RemoveMoving(slot);
    else
        DestroyProxy(e);
    e.moving = false;
    if (e.body >= 0) {
        auto& list = bodies_[e.body].colliders;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
    }
    e.body = -1;
    e.collider = nullptr;
    sync_[slot].collider = nullptr;
    ++e.serial;  // contacts and events holding the old serial are dropped without an exit
    ++removals_;
    c->slot_ = -1;
    freeColliders_.push_back(slot);
}

void PhysicsWorld::SetColliderBody(int slot, int body) {
    ColliderEntry& e = colliders_[slot];
    if (e.body != body) {
        if (e.body >= 0) {
            auto& list = bodies_[e.body].colliders;
            list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        }
        e.body = body;
        if (body >= 0) bodies_[body].colliders.push_back(slot);
        e.nearbyVersion = 0;
    }
    UpdateMembership(slot);
}

void PhysicsWorld::DestroyProxy(ColliderEntry& e) {
    if (e.proxy < 0) return;
    staticTree_.Destroy(e.proxy);
    ++staticVersion_;
    e.proxy = -1;
}

void PhysicsWorld::AddMoving(int slot) {
    const ColliderEntry& e = colliders_[slot];
    colliders_[slot].movingIndex = static_cast<int>(moving_.size());
    moving_.push_back({e.aabb, e.aabb, slot, e.body});
}

void PhysicsWorld::RemoveMoving(int slot) {
    int i = colliders_[slot].movingIndex;
    moving_[i] = moving_.back();
    colliders_[moving_[i].slot].movingIndex = i;
    moving_.pop_back();
    colliders_[slot].movingIndex = -1;
}

void PhysicsWorld::UpdateMembership(int slot) {
    // Colliders that move are in the moving set, swept against each other every step; the static
    // tree holds the ones at rest, whose neighbours the body colliders may cache.
    ColliderEntry& e = colliders_[slot];
    bool wantMoving = e.body >= 0 || sync_[slot].mobile;
    if (e.moving && wantMoving) {
        moving_[e.movingIndex].body = e.body;
        return;
    }
    if (!e.moving && !wantMoving && e.proxy >= 0) return;
    if (e.moving)
        RemoveMoving(slot);
    else
        DestroyProxy(e);
    e.moving = wantMoving;
    if (!e.collider) return;
    if (wantMoving)
        AddMoving(slot);
    else
        PlaceProxy(slot, Vector3(0));
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (rb->slot_ >= 0) return;
    int slot;
    if (!freeBodies_.empty()) {
        slot = freeBodies_.back();
        freeBodies_.pop_back();
    } else {
        bodies_.emplace_back();
        slot = static_cast<int>(bodies_.size()) - 1;
    }
    uint32_t serial = bodies_[slot].serial + 1;
    bodies_[slot] = BodyEntry{};
    bodies_[slot].rb = rb;
    bodies_[slot].serial = serial;
    bodies_[slot].chain.Capture(rb->transform());
    rb->slot_ = slot;
    rb->sleeping_ = false;
    rb->sleepTimer_ = 0;
    ReattachSubtree(rb);
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    int slot = rb->slot_;
    if (slot < 0) return;
    rb->slot_ = -1;  // FindBody now skips it
    std::vector<int> attached = bodies_[slot].colliders;
    for (int c : attached) {
        Rigidbody* other = FindBody(colliders_[c].collider);
        SetColliderBody(c, other ? other->slot_ : -1);
    }
    bodies_[slot].rb = nullptr;
    bodies_[slot].colliders.clear();
    freeBodies_.push_back(slot);
}

void PhysicsWorld::ReattachSubtree(const Rigidbody* rb) {
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true)) {
        if (c->slot_ < 0) continue;
        Rigidbody* nearest = FindBody(c);
        SetColliderBody(c->slot_, nearest ? nearest->slot_ : -1);
    }
}

void PhysicsWorld::Clear() {
    for (ColliderEntry& e : colliders_)
        if (e.collider) e.collider->slot_ = -1;
    for (BodyEntry& b : bodies_)
        if (b.rb) b.rb->slot_ = -1;
    colliders_.clear();
    sync_.clear();
    freeColliders_.clear();
    bodies_.clear();
    freeBodies_.clear();
    staticTree_.Clear();
    moving_.clear();
    ++staticVersion_;
    contacts_.clear();
    next_.clear();
    triggers_.clear();
    lastTriggers_.clear();
    events_.clear();
    reports_.clear();
    ++clears_;
    ++removals_;
    syncEpoch_ = 0;
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider* c) const {
    if (c->slot_ < 0) return c->gameObject()->GetComponentInParent<Rigidbody>();
    int body = colliders_[c->slot_].body;
    return body >= 0 ? bodies_[body].rb : nullptr;
}

Vector3 PhysicsWorld::WorldCenterOfMass(const Rigidbody* rb) const {
    if (rb->slot_ < 0) return rb->transform()->position();
    const BodyEntry& b = bodies_[rb->slot_];
    return rb->transform()->position() + hr::Rotate(rb->transform()->rotation(), b.comLocal);
}

// ---- keeping shapes current ---------------------------------------------------------------------

void PhysicsWorld::RefreshShape(int slot) {
    ColliderEntry& e = colliders_[slot];
    e.shape = MakeShape(e.collider->localShape(), *e.collider->transform());
    e.aabb = e.shape.Bounds();
    e.stamp = nextStamp_++;
    sync_[slot].moved = true;
    if (e.moving) moving_[e.movingIndex].aabb = e.aabb;
}

void PhysicsWorld::PlaceProxy(int slot, const Vector3& displacement) {
    ColliderEntry& e = colliders_[slot];
    if (e.moving) return;  // the moving set reads the box itself
    bool changed = true;
    if (e.proxy < 0)
        e.proxy = staticTree_.Create(e.aabb, slot, kFatMargin);
    else
        changed = staticTree_.Move(e.proxy, e.aabb, displacement, kFatMargin);
    if (changed) ++staticVersion_;
}

void PhysicsWorld::CollectNearby(ColliderEntry& e, const Aabb& query, const Vector3& displacement) {
    // Cover a few steps of the motion ahead; look again when the collider leaves that box, when the
    // box has grown much larger than needed (after a jump), or when the static tree changed.
    bool kept = e.nearbyVersion == staticVersion_ && e.nearbyBox.Contains(query);
    // The box wanted holds the query grown by the margin, so a kept box no larger than twice that
    // one's area is no larger than twice the wanted one's either (for any sane motion; a wild one
    // takes the full test).
    if (kept && glm::dot(displacement, displacement) < 1e12f &&
        e.nearbyArea <= 2 * query.Expanded(kNearbyMargin).SurfaceArea())
        return;
    Vector3 ahead = ClampMagnitude(displacement * kNearbyAhead, 4.0f);
    Aabb want = query.Swept(ahead).Expanded(kNearbyMargin);
    if (kept && e.nearbyArea <= 2 * want.SurfaceArea()) return;
    e.nearbyBox = want;
    e.nearbyArea = want.SurfaceArea();
    e.nearbyVersion = staticVersion_;
    e.nearby.clear();
    staticTree_.Query(e.nearbyBox, [&](int o) {
        e.nearby.push_back({colliders_[o].aabb, o});
        return true;
    });
}

void PhysicsWorld::SyncColliders() {
    constexpr int kAhead = 16;  // the comparisons wait on scattered transforms: ask for them early
    for (int slot = 0, n = static_cast<int>(sync_.size()); slot < n; ++slot) {
        if (slot + kAhead < n) {
            Prefetch(sync_[slot + kAhead].chain.self());
            Prefetch(sync_[slot + kAhead].collider);
        }
        SyncSlot& s = sync_[slot];
        if (!s.collider) continue;
        s.trigger = s.collider->isTrigger;
        int chain = s.chain.Compare(s.chain.self());
        uint64_t key = ShapeKey(s.collider->localShape());
        bool placing = s.fresh;  // set up after it was added (sized, positioned): not a move
        s.fresh = false;
        if (chain == 0 && key == s.shapeKey) {
            s.moved = false;
            if (s.mobile && ++s.stillSteps > kStillSteps) {  // settled again: back among the statics
                s.mobile = false;
                UpdateMembership(slot);
            }
            continue;
        }
        ColliderEntry& e = colliders_[slot];
        if (chain != 0) s.chain.Capture(s.collider->transform());
        if (chain == 2) {  // re-parented: the nearest body may be another one
            Rigidbody* rb = FindBody(s.collider);
            SetColliderBody(slot, rb ? rb->slot_ : -1);
        }
        s.shapeKey = key;
        if (chain != 0 && !placing && e.body < 0) {  // a static collider on the move
            s.stillSteps = 0;
            if (!s.mobile) {
                s.mobile = true;
                UpdateMembership(slot);
            }
        }
        RefreshShape(slot);
        PlaceProxy(slot, Vector3(0));
    }
    syncEpoch_ = Transform::changeEpoch();
}

void PhysicsWorld::SyncIfStale() {
    if (syncEpoch_ != Transform::changeEpoch()) SyncColliders();
}

// ---- queries ------------------------------------------------------------------------------------

namespace {
bool Queryable(const ColliderEntry& e, int layerMask) {
    if (!e.collider) return false;
    if (e.collider->isTrigger && !Physics::queriesHitTriggers) return false;
    return (layerMask & (1 << (e.collider->gameObject()->layer & 31))) != 0;
}
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int layerMask,
                           RaycastHit* nearest, std::vector<RaycastHit>* all) {
    float len = glm::length(dir);
    if (!(len > 1e-9f) || !(maxDistance >= 0)) return false;
    SyncIfStale();
    Vector3 u = dir / len;
    bool any = false;
    RaycastHit best;
    best.distance = maxDistance;
    auto visit = [&](int slot, float limit) {
        const ColliderEntry& e = colliders_[slot];
        if (!Queryable(e, layerMask)) return limit;
        float t = 0;
        Vector3 n;
        if (!RayCast(e.shape, origin, u, limit, &t, &n)) return limit;
        any = true;
        RaycastHit h;
        h.point = origin + u * t;
        h.normal = n;
        h.distance = t;
        h.collider = e.collider;
        if (all) {
            all->push_back(h);
            return limit;
        }
        best = h;
        return t;  // only nearer hits from here on
    };
    staticTree_.RayQuery(origin, u, maxDistance, visit);
    Vector3 inv(1.0f / u.x, 1.0f / u.y, 1.0f / u.z);
    float limit = all ? maxDistance : best.distance;
    for (const SweepItem& it : moving_)
        if (detail::RayEnter(colliders_[it.slot].aabb, origin, inv, limit) >= 0) limit = visit(it.slot, limit);
    if (all)
        std::sort(all->begin(), all->end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    if (nearest && any) *nearest = best;
    return any;
}

void PhysicsWorld::Overlap(const Shape& shape, int layerMask, std::vector<Collider*>& out) {
    SyncIfStale();
    Aabb box = shape.Bounds();
    auto visit = [&](int slot) {
        const ColliderEntry& e = colliders_[slot];
        if (Queryable(e, layerMask) && e.aabb.Overlaps(box) && phys::Overlap(shape, e.shape)) out.push_back(e.collider);
        return true;
    };
    staticTree_.Query(box, visit);
    for (const SweepItem& it : moving_) visit(it.slot);
}

// ---- sending contact messages -------------------------------------------------------------------

bool PhysicsWorld::IsLive(int slot, uint32_t serial) const {
    return slot >= 0 && slot < static_cast<int>(colliders_.size()) && colliders_[slot].collider &&
           colliders_[slot].serial == serial;
}

namespace {
/// A handle made in line from the object's own index and generation.
struct BehaviourRef : Ref<Behaviour> {
    explicit BehaviourRef(Behaviour* b) {
        index_ = b->handleIndex();
        generation_ = b->handleGeneration();
    }
};
}  // namespace

template <class F>
void PhysicsWorld::SendTo(int slot, F&& call) {
    // Every behaviour on the collider's object, then, when its body is on another object, every one
    // there. Handlers may add components or switch objects off: the list is taken first and each
    // behaviour checked before use. Nothing a handler does sends contact messages, so the list
    // stays put while it is walked.
    receivers_.clear();
    const ColliderEntry& e = colliders_[slot];
    GameObject* go = e.collider->gameObject();
    for (Component* c : go->components())
        if (Behaviour* b = c->AsBehaviour()) receivers_.push_back(BehaviourRef(b));
    Rigidbody* rb = e.body >= 0 ? bodies_[e.body].rb : nullptr;  // AttachedBody of a registered collider
    if (rb && rb->gameObject() != go)
        for (Component* c : rb->gameObject()->components())
            if (Behaviour* b = c->AsBehaviour()) receivers_.push_back(BehaviourRef(b));
    for (const Ref<Behaviour>& r : receivers_)
        if (Behaviour* b = r.get()) call(b);  // disabled behaviours get contact messages too
}

namespace {

Collision MakeCollision(const ContactReport& c, Collider* self, Collider* other, bool selfIsA, Rigidbody* otherBody,
                        bool withContacts) {
    Collision out;
    out.collider = other;
    out.gameObject = other->gameObject();
    out.rigidbody = otherBody;
    out.thisCollider = self;
    float sign = selfIsA ? 1.0f : -1.0f;  // the stored data is from a's side looking at b
    out.relativeVelocity = c.relativeVelocity * sign;
    out.impulse = c.normal * (-sign * c.totalImpulse);
    if (!withContacts) return out;
    out.contactCount = c.count;
    for (int i = 0; i < c.count; ++i) {
        out.contacts[i].point = c.points[i].point;
        out.contacts[i].normal = c.normal * -sign;
        out.contacts[i].separation = c.points[i].separation;
    }
    return out;
}

}  // namespace

void PhysicsWorld::Deliver(const ContactEvent& ev, const ContactReport* report, bool toA) {
    // Both slots still hold the registrations the event was made for (Dispatch checked), so their
    // colliders are the ones it is about.
    int slot = toA ? ev.a : ev.b;
    Collider* self = colliders_[slot].collider;
    Collider* other = colliders_[toA ? ev.b : ev.a].collider;
    switch (ev.kind) {
        case EventKind::TriggerEnter: SendTo(slot, [&](Behaviour* b) { b->OnTriggerEnter(other); }); return;
        case EventKind::TriggerStay: SendTo(slot, [&](Behaviour* b) { b->OnTriggerStay(other); }); return;
        case EventKind::TriggerExit: SendTo(slot, [&](Behaviour* b) { b->OnTriggerExit(other); }); return;
        default: break;
    }
    bool exit = ev.kind == EventKind::CollisionExit;
    Collision col = MakeCollision(*report, self, other, toA, AttachedBody(other), !exit);
    SendTo(slot, [&](Behaviour* b) {
        if (!col.collider) return;  // the other side was destroyed by an earlier receiver
        if (ev.kind == EventKind::CollisionEnter)
            b->OnCollisionEnter(col);
        else if (ev.kind == EventKind::CollisionStay)
            b->OnCollisionStay(col);
        else
            b->OnCollisionExit(col);
    });
}

void PhysicsWorld::Dispatch() {
    if (events_.empty() || dispatching_) return;
    dispatching_ = true;
    std::vector<ContactEvent> events;
    std::vector<ContactReport> reports;
    events.swap(events_);
    reports.swap(reports_);
    uint32_t clears = clears_;
    for (const ContactEvent& ev : events) {
        if (clears_ != clears) break;  // a handler reset the world: its colliders are gone
        if (!IsLive(ev.a, ev.serialA) || !IsLive(ev.b, ev.serialB)) continue;
        const ContactReport* report = ev.report >= 0 ? &reports[ev.report] : nullptr;
        uint64_t removals = removals_;
        Deliver(ev, report, true);
        // Only a collider leaving the world changes a slot's serial: look again if one did.
        if (removals_ != removals && (!IsLive(ev.a, ev.serialA) || !IsLive(ev.b, ev.serialB))) continue;
        Deliver(ev, report, false);
    }
    dispatching_ = false;
    if (events_.empty()) {
        events.clear();
        reports.clear();
        events_.swap(events);  // keep the capacity
        reports_.swap(reports);
    }
}

}  // namespace hr::phys
