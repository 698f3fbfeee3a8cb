// One physics step: bodies, broadphase pairs, solid contacts (solved in PhysicsSolver.cpp),
// integration (with the swept clamp of continuous bodies), trigger overlaps, sleep, and the
// enter/stay/exit diff.
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "physics/PhysicsWorld.h"

namespace hr::phys {

namespace {

// Carries the world through a step using slot-indexed arrays of bodies and colliders. Bodies get
// velocities and inverse masses first, the broadphase turns swept boxes into sorted pair keys, and
// the solver then changes velocities before positions are integrated and written to the
// transforms. Trigger overlaps are tested on the moved shapes. Key order ties the stages together:
// warm starting, the reuse of trigger tests and the final diff all rely on it, as they walk or
// search last step's lists beside this step's.
uint64_t PairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b);
}
// The smaller slot sits in the high half, so PairKey(7, 3) and PairKey(3, 7) are the same key,
// with KeyA 3 and KeyB 7.
int KeyA(uint64_t k) { return static_cast<int>(k >> 32); }
int KeyB(uint64_t k) { return static_cast<int>(k & 0xffffffffu); }

glm::mat3 Outer(const Vector3& a, const Vector3& b) {
    return glm::mat3(a * b.x, a * b.y, a * b.z);  // columns: a * b[j]
}

/// Inertia of one solid shape about its own centre, in the body's axes (`toBody` undoes the body's rotation).
glm::mat3 ShapeInertia(const Shape& s, float m, const Quaternion& toBody) {
    if (s.kind == ShapeKind::Sphere) return glm::mat3(0.4f * m * s.radius * s.radius);
    if (s.kind == ShapeKind::Box) {
        // With half extents the usual m/12 of full sizes becomes m/3: a unit cube has h2 = 0.25 on
        // each axis and gets m/3 * 0.5 = m/6.
        Vector3 h2 = s.half * s.half;
        glm::mat3 d(0.0f);
        d[0][0] = m / 3 * (h2.y + h2.z);
        d[1][1] = m / 3 * (h2.x + h2.z);
        d[2][2] = m / 3 * (h2.x + h2.y);
        glm::mat3 r(hr::Rotate(toBody, s.axes[0]), hr::Rotate(toBody, s.axes[1]), hr::Rotate(toBody, s.axes[2]));
        // Turns the diagonal tensor from the box's own axes into the body's, so shapes at
        // different angles can be summed.
        return r * d * glm::transpose(r);
    }
    // Capsules as a solid cylinder of the full length.
    Vector3 seg = hr::Rotate(toBody, s.p1 - s.p0);
    float len = glm::length(seg);
    // A capsule without a segment has no direction of its own; Y stands in to avoid dividing by
    // zero.
    Vector3 u = len > 1e-6f ? seg / len : Vector3(0, 1, 0);
    float total = len + 2 * s.radius;
    float axial = 0.5f * m * s.radius * s.radius;
    float across = m / 12 * (3 * s.radius * s.radius + total * total);
    // Along u this yields across + (axial - across) = axial, and at right angles to u it yields
    // across.
    return glm::mat3(across) + (axial - across) * Outer(u, u);
}

/// Whether two colliders may touch, and as a trigger pair or a solid one (the collider matrix): a
/// trigger pair when either is a trigger and either has a body (kinematic counts), a solid pair when
/// either has a dynamic body; parts of one body never touch. Body -1 is none.
inline bool MayTouch(int bodyA, bool triggerA, bool dynamicA, int bodyB, bool triggerB, bool dynamicB, bool* trigger) {
    // Two colliders without a body both carry -1, which must not count as sharing a body.
    if (bodyA >= 0 && bodyA == bodyB) return false;
    *trigger = triggerA || triggerB;
    if (*trigger) return bodyA >= 0 || bodyB >= 0;
    return dynamicA || dynamicB;
}

// Gives 0 for a frozen axis and 1 for a free one, to be multiplied into velocities and inverse
// masses.
Vector3 FreeAxes(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
    return {HasFlag(c, x) ? 0.0f : 1.0f, HasFlag(c, y) ? 0.0f : 1.0f, HasFlag(c, z) ? 0.0f : 1.0f};
}

}  // namespace

// ---- the step -----------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative steps. The flags
    // stop a step from starting inside another step or during dispatch.
    if (!(dt > 0) || stepping_ || dispatching_) return;
    stepping_ = true;
    dt_ = dt;
    SyncColliders();
    PrepareBodies(dt);
    FindPairs(dt);
    // contacts_ still holds last step's contacts here; warm starting and the diff read them while
    // next_ fills.
    next_.clear();
    BuildSolidContacts(dt);
    Solve();
    MarkTouching(dt);
    IntegratePositions(dt);
    FindTriggerContacts();
    UpdateSleep(dt);
    DiffContacts();
    // Taken after the step's own transform writes, whose shapes are already refreshed, so that
    // these do not count as outside changes.
    syncEpoch_ = Transform::changeEpoch();
    stepping_ = false;
}

// ---- bodies -------------------------------------------------------------------------------------

void PhysicsWorld::PrepareBodies(float dt) {
    for (int slot = 0, n = static_cast<int>(bodies_.size()); slot < n; ++slot) {
        BodyEntry& b = bodies_[slot];
        // Cleared for empty slots too. Only PrepareDynamic sets it again, and the solver applies
        // impulses to no body without it.
        b.solving = false;
        if (!b.rb) continue;
        b.dynamic = !b.rb->isKinematic;
        if (b.dynamic)
            PrepareDynamic(slot, dt);
        else
            PrepareKinematic(slot, dt);
    }
}

// Recaptures each collider's transform chain and rebuilds its shape before placing the proxy,
// which depends on that shape. Needed whenever this code moves a body, or its colliders would stay
// at the old place.
void PhysicsWorld::RefreshBodyColliders(int slot, const Vector3& displacement) {
    for (int c : bodies_[slot].colliders) {
        sync_[c].chain.Capture(colliders_[c].collider->transform());
        RefreshShape(c);
        PlaceProxy(c, displacement);
    }
}

void PhysicsWorld::PrepareKinematic(int slot, float dt) {
    BodyEntry& b = bodies_[slot];
    Rigidbody* rb = b.rb;
    Transform* t = rb->transform();
    if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
        t->SetPositionAndRotation(rb->hasMovePosition_ ? rb->movePosition_ : t->position(),
                                  rb->hasMoveRotation_ ? rb->moveRotation_ : t->rotation());
        rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
        RefreshBodyColliders(slot, Vector3(0));
    }
    // Forces do not act on a kinematic body; dropping them keeps them from bursting out if it
    // turns dynamic later.
    rb->acceleration_ = rb->velocityChange_ = rb->torque_ = rb->angularImpulse_ = Vector3(0);
    rb->angularAcceleration_ = rb->angularVelocityChange_ = Vector3(0);
    rb->sleeping_ = false;
    b.position = b.com = t->position();
    b.rotation = t->rotation();
    // Zero inverse mass makes the body immovable to contacts, while its velocity below still
    // enters their relative velocity.
    b.invMass = Vector3(0);
    b.invInertiaWorld = glm::mat3(0.0f);
    b.v = b.w = Vector3(0);
    if (b.hasPrevious) {
        // Kinematic bodies push with the speed they were moved at; a jump too far for one step
        // (a respawn, a wrap-around) is a teleport and pushes nothing.
        Vector3 moved = b.position - b.prevPosition;
        // A move of 0.1 in a step of 0.02 gives a speed of 5.
        if (glm::dot(moved, moved) <= kTeleportDistance * kTeleportDistance) b.v = moved / dt;
        Quaternion dq = Normalize(b.rotation * Inverse(b.prevRotation));
        // q and -q are the same turn; the one with w >= 0 goes the short way round, keeping the
        // angle within half a turn.
        if (dq.w < 0) dq = -dq;
        float s = std::sqrt(std::max(0.0f, 1 - dq.w * dq.w));
        float angle = 2 * std::acos(std::min(1.0f, dq.w));
        // s is the sine of the half angle and so the length of the vector part; dividing by it
        // gives the unit axis. A turn of 0.2 radians in 0.02 seconds becomes 10 radians per
        // second. A tiny s means no usable axis.
        if (s > 1e-6f && angle <= kTeleportAngle) b.w = Vector3(dq.x, dq.y, dq.z) / s * (angle / dt);
    }
    // The next step measures its speed from this pose. Without a previous pose, as on the first
    // kinematic step, the speed stays zero.
    b.prevPosition = b.position;
    b.prevRotation = b.rotation;
    b.hasPrevious = true;
    b.chain.Capture(t);
}

// Loads a dynamic body's state for the solver, and leaves a sleeping one at rest with solving off.
// WakeTouched calls it a second time within the step, once the body is awake, to give it its
// gravity, forces and masses.
void PhysicsWorld::PrepareDynamic(int slot, float dt) {
    BodyEntry& b = bodies_[slot];
    Rigidbody* rb = b.rb;
    Transform* t = rb->transform();
    // Forgets the kinematic pose, so that a later switch to kinematic does not measure a speed
    // from a stale place.
    b.hasPrevious = false;
    if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
        t->SetPositionAndRotation(rb->hasMovePosition_ ? rb->movePosition_ : t->position(),
                                  rb->hasMoveRotation_ ? rb->moveRotation_ : t->rotation());
        rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
        RefreshBodyColliders(slot, Vector3(0));
        rb->WakeUp();
    }
    if (b.chain.Compare(t) != 0) {  // moved by game code since the last step
        b.chain.Capture(t);
        rb->WakeUp();
    }
    if (rb->sleeping_ && (rb->velocity != Vector3(0) || rb->angularVelocity != Vector3(0))) rb->WakeUp();
    b.position = t->position();
    b.rotation = t->rotation();
    // Must follow the pose, since it measures colliders relative to b.position and b.rotation, and
    // precede the centre of mass, which uses its comLocal.
    ComputeMass(b);
    b.com = b.position + hr::Rotate(b.rotation, b.comLocal);
    b.vBias = b.wBias = Vector3(0);
    if (rb->sleeping_) {
        b.v = b.w = Vector3(0);
        return;
    }
    float m = std::max(rb->mass, 1e-7f);
    glm::mat3 r = glm::mat3_cast(b.rotation);
    // The inertia is computed in body axes, while the solver works in world axes.
    b.invInertiaWorld = r * b.invInertiaLocal * glm::transpose(r);
    b.invMass = Vector3(1 / m);

    // Gravity and accelerations are scaled by the step, velocity changes are added whole. With the
    // default gravity and a step of 0.02, a body gains -0.1962 along Y.
    Vector3 v = rb->velocity + (rb->useGravity ? Physics::gravity : Vector3(0)) * dt + rb->acceleration_ * dt +
                rb->velocityChange_;
    Vector3 w = rb->angularVelocity + b.invInertiaWorld * (rb->torque_ * dt + rb->angularImpulse_) +
                rb->angularAcceleration_ * dt + rb->angularVelocityChange_;
    rb->acceleration_ = rb->velocityChange_ = rb->torque_ = rb->angularImpulse_ = Vector3(0);
    rb->angularAcceleration_ = rb->angularVelocityChange_ = Vector3(0);
    // Dividing rather than subtracting keeps the factor above zero, so strong drag cannot reverse
    // the motion: drag 5 over 0.02 seconds gives 1 / 1.1, about 0.91.
    v *= 1 / (1 + std::max(0.0f, rb->drag) * dt);
    w *= 1 / (1 + std::max(0.0f, rb->angularDrag) * dt);

    using C = RigidbodyConstraints;
    Vector3 freeMove = FreeAxes(rb->constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
    Vector3 freeTurn = FreeAxes(rb->constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
    glm::mat3 f(0.0f);
    for (int i = 0; i < 3; ++i) f[i][i] = freeTurn[i];
    b.invMass *= freeMove;
    // Clears the rows and columns of frozen world axes, so an impulse can neither turn the body
    // about them nor leak through them into the others.
    b.invInertiaWorld = f * b.invInertiaWorld * f;
    b.v = v * freeMove;
    b.w = w * freeTurn;
    b.solving = true;
}

// Derives the centre of mass and inverse inertia from the solid colliders, sharing the mass by
// volume: volumes 1 and 3 under mass 8 get 2 and 6. The collider shapes must already match the
// body's pose.
void PhysicsWorld::ComputeMass(BodyEntry& b) {
    float m = std::max(b.rb->mass, 1e-7f);
    Quaternion toBody = Inverse(b.rotation);
    float volume = 0;
    Vector3 centroid(0);
    for (int c : b.colliders) {
        const ColliderEntry& e = colliders_[c];
        if (e.collider->isTrigger) continue;
        // The floor lets a flat shape still count, and makes a zero total mean that no solid
        // collider exists. The second loop must use the same floor for the shares to add up to m.
        float vol = std::max(e.shape.Volume(), 1e-9f);
        centroid += hr::Rotate(toBody, e.shape.center - b.position) * vol;
        volume += vol;
    }
    if (volume <= 0) {  // no solid collider: a unit cube's inertia at the position
        b.comLocal = Vector3(0);
        b.invInertiaLocal = glm::mat3(6 / m);
        return;
    }
    b.comLocal = centroid / volume;
    glm::mat3 inertia(0.0f);
    for (int c : b.colliders) {
        const ColliderEntry& e = colliders_[c];
        if (e.collider->isTrigger) continue;
        float mi = m * std::max(e.shape.Volume(), 1e-9f) / volume;
        Vector3 d = hr::Rotate(toBody, e.shape.center - b.position) - b.comLocal;
        // Parallel axis rule: a part at distance 2 along X adds 4 * mi about Y and Z and nothing
        // about X.
        inertia += ShapeInertia(e.shape, mi, toBody) + mi * (glm::mat3(glm::dot(d, d)) - Outer(d, d));
    }
    float det = glm::determinant(inertia);
    // An inertia that cannot be inverted gives zero, so contacts and torques do not turn the body.
    b.invInertiaLocal = std::fabs(det) > 1e-30f ? glm::inverse(inertia) : glm::mat3(0.0f);
}

// ---- pairs --------------------------------------------------------------------------------------

void PhysicsWorld::FindPairs(float dt) {
    solidPairs_.clear();
    triggerPairs_.clear();
    // Must run before the loop below, which reads the boxes and bodyMotion_ it fills.
    SortAndSweep(dt);
    // Body colliders against the static colliders near them.
    for (const SweepItem& it : moving_) {
        // Without a body on either side MayTouch refuses the pair, so the search can be skipped.
        if (it.body < 0) continue;
        ColliderEntry& e = colliders_[it.slot];
        CollectNearby(e, it.box, bodyMotion_[it.body]);
        for (const ColliderEntry::Near& n : e.nearby) {
            bool trigger = false;
            if (n.box.Overlaps(it.box) && MayTouch(it.body, it.trigger, it.dynamic, -1, sync_[n.slot].trigger, false, &trigger))
                (trigger ? triggerPairs_ : solidPairs_).push_back(PairKey(it.slot, n.slot));
        }
    }
    // Contacts and trigger tests are built in this order, and the binary search in WarmStartFrom
    // and the merges further down need it.
    std::sort(solidPairs_.begin(), solidPairs_.end());
    std::sort(triggerPairs_.begin(), triggerPairs_.end());
}

void PhysicsWorld::SortAndSweep(float dt) {
    // Boxes stretched along this step's motion, sorted by their lowest point on the axis along
    // which they spread most (a course laid out along Z sorts by Z). The order barely changes from
    // step to step, so insertion sort is close to one pass.
    bodyMotion_.resize(bodies_.size());
    for (size_t i = 0; i < bodies_.size(); ++i) bodyMotion_[i] = bodies_[i].v * dt;
    Vector3 sum(0), sumSq(0);
    for (SweepItem& it : moving_) {
        it.trigger = sync_[it.slot].trigger;
        it.dynamic = it.body >= 0 && bodies_[it.body].dynamic;
        it.box = (it.body >= 0 ? it.aabb.Swept(bodyMotion_[it.body]) : it.aabb).Expanded(kContactOffset);
        Vector3 c = (it.box.min + it.box.max) * 0.5f;
        sum += c;
        sumSq += c * c;
    }
    // This is the count times the variance on each axis: centres at 0 and 10 give 100 - 100 / 2 =
    // 50.
    Vector3 spread = sumSq - sum * sum / std::max<float>(1, static_cast<float>(moving_.size()));
    int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    // If the current axis spreads 50, another needs at least 75 to take over, so two similar axes
    // do not trade places at each step.
    if (spread[axis] < 1.5f * spread[sweepAxis_]) axis = sweepAxis_;  // re-sort only for a clear gain
    if (axis != sweepAxis_) {
        sweepAxis_ = axis;
        std::sort(moving_.begin(), moving_.end(),
                  [axis](const SweepItem& a, const SweepItem& b) { return a.box.min[axis] < b.box.min[axis]; });
        // Every reordering of moving_ must update movingIndex, or the colliders would point at
        // other colliders' items.
        for (size_t i = 0; i < moving_.size(); ++i) colliders_[moving_[i].slot].movingIndex = static_cast<int>(i);
    }
    for (size_t i = 1; i < moving_.size(); ++i) {
        if (!(moving_[i].box.min[axis] < moving_[i - 1].box.min[axis])) continue;
        SweepItem item = moving_[i];
        size_t j = i;
        // Shifts larger items up one place each; equal ones stay put, which ends the loop early.
        for (; j > 0 && moving_[j - 1].box.min[axis] > item.box.min[axis]; --j) {
            moving_[j] = moving_[j - 1];
            colliders_[moving_[j].slot].movingIndex = static_cast<int>(j);
        }
        moving_[j] = item;
        colliders_[item.slot].movingIndex = static_cast<int>(j);
    }
    // The pairs that may touch, sorted into solid and trigger pairs.
    const SweepItem* items = moving_.data();
    const size_t n = moving_.size();
    for (size_t i = 0; i < n; ++i) {
        const SweepItem& a = items[i];
        // Items are sorted by their low end, so the first one starting beyond this reach ends the
        // search: all later ones start at least as far out.
        const float reach = a.box.max[axis];
        for (size_t j = i + 1; j < n && items[j].box.min[axis] <= reach; ++j) {
            const SweepItem& b = items[j];
            bool trigger = false;
            if (MayTouch(a.body, a.trigger, a.dynamic, b.body, b.trigger, b.dynamic, &trigger) && a.box.Overlaps(b.box))
                (trigger ? triggerPairs_ : solidPairs_).push_back(PairKey(a.slot, b.slot));
        }
    }
}

float PhysicsWorld::PairMargin(const ColliderEntry& a, const ColliderEntry& b, float dt) const {
    const BodyEntry* ba = a.body >= 0 ? &bodies_[a.body] : nullptr;
    const BodyEntry* bb = b.body >= 0 ? &bodies_[b.body] : nullptr;
    auto continuous = [](const BodyEntry* x) {
        return x && x->solving && x->rb->collisionDetectionMode != CollisionDetectionMode::Discrete;
    };
    if (!continuous(ba) && !continuous(bb)) return kContactOffset;
    // Speculative contacts reach as far as the pair can close in this step.
    Vector3 rel = (bb ? bb->v : Vector3(0)) - (ba ? ba->v : Vector3(0));
    // A closing speed of 100 over 0.02 seconds adds 2 to the offset. Only linear velocity counts;
    // spin adds nothing.
    return kContactOffset + glm::length(rel) * dt;
}

// ---- solid contacts -----------------------------------------------------------------------------

void PhysicsWorld::BuildSolidContacts(float dt) {
    candidates_.clear();
    for (uint64_t key : solidPairs_) {
        const ColliderEntry& a = colliders_[KeyA(key)];
        const ColliderEntry& b = colliders_[KeyB(key)];
        Candidate c;
        c.key = key;
        if (Collide(a.shape, b.shape, PairMargin(a, b, dt), c.manifold)) candidates_.push_back(c);
    }
    // All waking comes before any contact is set up, because InitSolidContact reads velocities and
    // masses that PrepareDynamic fills in for a woken body.
    for (const Candidate& c : candidates_) WakeTouched(KeyA(c.key), KeyB(c.key));
    for (const Candidate& cand : candidates_) {
        int a = KeyA(cand.key), b = KeyB(cand.key);
        Contact c;
        c.key = cand.key;
        c.a = a;
        c.b = b;
        c.serialA = colliders_[a].serial;
        c.serialB = colliders_[b].serial;
        c.bodyA = colliders_[a].body;
        c.bodyB = colliders_[b].body;
        InitSolidContact(c, cand.manifold, dt);
        // solidPairs_ is sorted, so next_ comes out in key order as well.
        next_.push_back(c);
    }
}

void PhysicsWorld::WakeTouched(int slotA, int slotB) {
    // A sleeping body wakes when something that moves this step touches it.
    auto sleeping = [&](int slot) {
        int body = colliders_[slot].body;
        return body >= 0 && bodies_[body].dynamic && bodies_[body].rb->sleeping_;
    };
    auto moving = [&](int slot) {
        int body = colliders_[slot].body;
        if (body < 0) return sync_[slot].moved;
        const BodyEntry& x = bodies_[body];
        if (!x.dynamic) return glm::dot(x.v, x.v) > 1e-8f || glm::dot(x.w, x.w) > 1e-8f;
        // A zero timer means the body was lively or freshly woken; one that is settling down does
        // not disturb its neighbours. Wake zeroes the timer, so waking can pass along a pile
        // through later candidates.
        return x.solving && x.rb->sleepTimer_ == 0;
    };
    for (auto [self, other] : {std::pair{slotA, slotB}, std::pair{slotB, slotA}}) {
        if (!sleeping(self) || !moving(other)) continue;
        Wake(colliders_[self].body);
        PrepareDynamic(colliders_[self].body, dt_);  // takes part in this step's solve
    }
}

void PhysicsWorld::Wake(int bodySlot) {
    BodyEntry& b = bodies_[bodySlot];
    if (!b.rb || !b.dynamic) return;
    b.rb->sleeping_ = false;
    b.rb->sleepTimer_ = 0;
}

// ---- integration --------------------------------------------------------------------------------

void PhysicsWorld::IntegratePositions(float dt) {
    for (int slot = 0, n = static_cast<int>(bodies_.size()); slot < n; ++slot) {
        BodyEntry& b = bodies_[slot];
        if (!b.rb || !b.solving) continue;
        float wmax = std::max(0.0f, b.rb->maxAngularVelocity);
        if (glm::length(b.w) > wmax) b.w = glm::normalize(b.w) * wmax;
        // The bias velocity moves the body here, but WriteBack stores only b.v, so the push apart
        // does not carry into the next step.
        Vector3 d = (b.v + b.vBias) * dt;
        CollisionDetectionMode mode = b.rb->collisionDetectionMode;
        if (mode == CollisionDetectionMode::Continuous || mode == CollisionDetectionMode::ContinuousDynamic)
            d *= SweepFraction(slot, d);
        // The centre of mass moves, not the transform's origin; the position is worked out from it
        // after the turn, so the body spins about its mass.
        b.com += d;
        Vector3 spin = b.w + b.wBias;
        // A first-order step of the quaternion's rate, half of spin times rotation. It lengthens
        // the quaternion slightly, hence the normalizing.
        Quaternion q = b.rotation + Quaternion(0, spin.x, spin.y, spin.z) * b.rotation * (0.5f * dt);
        b.rotation = Normalize(q);
        b.position = b.com - hr::Rotate(b.rotation, b.comLocal);
        // Refreshes the shapes at once, so bodies in later slots sweep against this one's new
        // place.
        WriteBack(slot, dt);
    }
}

// Returns the fraction of d the shape can travel before it meets other, or best when nothing
// nearer is found.
float PhysicsWorld::SweepAgainst(const Shape& moving, const Shape& other, const Vector3& d, float best) const {
    // March in steps of half the moving shape's thinnest extent, so nothing thinner is skipped,
    // then bisect the first overlapping step.
    float len = glm::length(d);
    float step = 0.5f * std::max(moving.MinExtent(), 1e-3f);
    // A move of 2 by a shape 0.5 thin steps by 0.25 and takes 8 samples; the cap bounds the work
    // on long moves.
    int samples = std::min(1024, static_cast<int>(std::ceil(len / step)));
    float prev = 0;
    for (int k = 1; k <= samples; ++k) {
        float t = static_cast<float>(k) / samples;
        // Another collider already stops the move by this point, so looking further cannot shorten
        // it.
        if (prev >= best) return best;
        if (phys::Overlap(moving.Translated(d * t), other)) {
            float lo = prev, hi = t;
            // Twelve halvings narrow the hit to 1/4096 of a sample step. lo stays on the side
            // where no overlap was found, so the body stops just short of contact.
            for (int i = 0; i < 12; ++i) {
                float mid = 0.5f * (lo + hi);
                (phys::Overlap(moving.Translated(d * mid), other) ? hi : lo) = mid;
            }
            return std::min(best, lo);
        }
        prev = t;
    }
    return best;
}

float PhysicsWorld::SweepFraction(int bodySlot, const Vector3& d) {
    const BodyEntry& b = bodies_[bodySlot];
    float len = glm::length(d);
    bool againstDynamic = b.rb->collisionDetectionMode == CollisionDetectionMode::ContinuousDynamic;
    float best = 1;
    for (int slot : b.colliders) {
        const ColliderEntry& e = colliders_[slot];
        if (e.collider->isTrigger || len <= e.shape.MinExtent()) continue;  // short moves: contacts suffice
        scratch_.clear();
        Aabb swept = e.aabb.Swept(d);
        auto collect = [&](int o) {
            scratch_.push_back(o);
            return true;
        };
        staticTree_.Query(swept, collect);
        // Moving colliders are added without a test; the box check below drops those out of reach.
        for (const SweepItem& it : moving_) collect(it.slot);
        for (int o : scratch_) {
            const ColliderEntry& other = colliders_[o];
            if (!other.collider || other.collider->isTrigger || other.body == bodySlot) continue;
            if (other.body >= 0 && bodies_[other.body].dynamic && !againstDynamic) continue;
            if (!other.aabb.Overlaps(swept) || phys::Overlap(e.shape, other.shape)) continue;  // touching now: contacts
            // Passing best along makes the result the earliest stop over all of the body's
            // colliders.
            best = SweepAgainst(e.shape, other.shape, d, best);
        }
    }
    return best;
}

void PhysicsWorld::WriteBack(int slot, float dt) {
    BodyEntry& b = bodies_[slot];
    Rigidbody* rb = b.rb;
    rb->transform()->SetPositionAndRotation(b.position, b.rotation);
    rb->velocity = b.v;
    rb->angularVelocity = b.w;
    // Captured after the write, so that the next PrepareDynamic does not take this move for one by
    // game code and wake the body.
    b.chain.Capture(rb->transform());
    RefreshBodyColliders(slot, b.v * dt);
}

// ---- triggers, sleep, events --------------------------------------------------------------------

void PhysicsWorld::FindTriggerContacts() {
    // Shapes are named by stamps that RefreshShape never hands out twice, so a pair tested last
    // step with the same two stamps overlaps as it did then (both lists are in key order).
    triggers_.swap(lastTriggers_);
    // lastTriggers_ now holds last step's tests; DiffContacts reads them too, so they must survive
    // until then.
    triggers_.clear();
    size_t last = 0;
    for (uint64_t key : triggerPairs_) {
        int a = KeyA(key), b = KeyB(key);
        const ColliderEntry& ea = colliders_[a];
        const ColliderEntry& eb = colliders_[b];
        TriggerTest t;
        t.key = key;
        t.stampA = ea.stamp;
        t.stampB = eb.stamp;
        t.serialA = ea.serial;
        t.serialB = eb.serial;
        while (last < lastTriggers_.size() && lastTriggers_[last].key < key) ++last;
        // Both lists ascend, so the cursor only moves forward and each reuse check is cheap.
        if (last < lastTriggers_.size() && lastTriggers_[last].key == key && lastTriggers_[last].stampA == t.stampA &&
            lastTriggers_[last].stampB == t.stampB)
            t.overlap = lastTriggers_[last].overlap;
        else
            t.overlap = ea.aabb.Overlaps(eb.aabb) && phys::Overlap(ea.shape, eb.shape);
        // Pairs apart are stored as well, so that their result can be reused; TouchWalk skips
        // them.
        triggers_.push_back(t);
    }
}

void PhysicsWorld::UpdateSleep(float dt) {
    for (BodyEntry& b : bodies_) {
        if (!b.rb || !b.solving) continue;
        Rigidbody* rb = b.rb;
        // Kinetic energy per kilogram, the turning part through the body's mean inertia.
        float m = std::max(rb->mass, 1e-7f);
        float meanInvInertia = (b.invInertiaLocal[0][0] + b.invInertiaLocal[1][1] + b.invInertiaLocal[2][2]) / 3;
        // One over the mean inverse inertia stands for the inertia, making this I * w * w / m. A
        // unit cube turning at 1 radian per second gives 1/6.
        float turning = meanInvInertia > 0 ? glm::dot(b.w, b.w) / (m * meanInvInertia) : 0.0f;
        float energy = 0.5f * (glm::dot(b.v, b.v) + turning);
        // With a threshold of zero the body cannot fall asleep, since even zero energy reaches it.
        if (energy >= rb->sleepThreshold) {
            rb->sleepTimer_ = 0;
            continue;
        }
        // Only unbroken quiet counts, as a single lively step resets the timer.
        rb->sleepTimer_ += dt;
        if (rb->sleepTimer_ >= kSleepTime) rb->Sleep();
    }
}

/// One touching pair of a step as the diff sees it: a solid contact or an overlapping trigger pair.
struct Touching {
    uint64_t key;
    uint32_t serialA, serialB;
    // Points into contacts_ or next_, so it holds only while that list is left unchanged.
    const Contact* solid;  // null for a trigger pair
    bool trigger() const { return solid == nullptr; }
    // Trigger pairs get here only when overlapping, whereas solid contacts may be speculative ones
    // that did not touch.
    bool reported() const { return !solid || solid->touching; }
    int a() const { return KeyA(key); }
    int b() const { return KeyB(key); }
};

namespace {

/// Walks one step's solid contacts and overlapping trigger pairs together, in key order (a pair is
/// one or the other within a step, so no key is in both).
class TouchWalk {
public:
    TouchWalk(const std::vector<Contact>& solid, const std::vector<TriggerTest>& triggers)
        : solid_(solid.data()), solidEnd_(solid.data() + solid.size()), trigger_(triggers.data()),
          triggerEnd_(triggers.data() + triggers.size()) {
        SkipApart();
    }
    bool done() const { return solid_ == solidEnd_ && trigger_ == triggerEnd_; }
    // Call key, get and next only while done() is false: with both lists used up this would read
    // past the trigger list.
    uint64_t key() const { return TriggerNext() ? trigger_->key : solid_->key; }
    Touching get() const {
        if (TriggerNext()) return {trigger_->key, trigger_->serialA, trigger_->serialB, nullptr};
        return {solid_->key, solid_->serialA, solid_->serialB, solid_};
    }
    void next() {
        if (TriggerNext()) {
            ++trigger_;
            SkipApart();
        } else {
            ++solid_;
        }
    }

private:
    bool TriggerNext() const {
        return solid_ == solidEnd_ || (trigger_ != triggerEnd_ && trigger_->key < solid_->key);
    }
    // Run at the start and after each trigger step, so trigger_ rests on an overlapping pair or at
    // the end.
    void SkipApart() {
        while (trigger_ != triggerEnd_ && !trigger_->overlap) ++trigger_;
    }
    const Contact* solid_;
    const Contact* solidEnd_;
    const TriggerTest* trigger_;
    const TriggerTest* triggerEnd_;
};

}  // namespace

// Queues one event: enter wins over stay, and both false means exit. Solid pairs also get a report
// copied from the contact, which for an exit is last step's.
void PhysicsWorld::Emit(const Touching& t, bool enter, bool stay) {
    ContactEvent ev;
    if (t.trigger())
        ev.kind = enter ? EventKind::TriggerEnter : stay ? EventKind::TriggerStay : EventKind::TriggerExit;
    else
        ev.kind = enter ? EventKind::CollisionEnter : stay ? EventKind::CollisionStay : EventKind::CollisionExit;
    ev.a = t.a();
    ev.b = t.b();
    ev.serialA = t.serialA;
    ev.serialB = t.serialB;
    ev.report = -1;
    if (const Contact* c = t.solid) {
        // The size before the append is the new report's index. An index stays good when reports_
        // grows and moves its elements.
        ev.report = static_cast<int>(reports_.size());
        ContactReport& r = reports_.emplace_back();
        r.normal = c->normal;
        r.count = c->count;
        for (int i = 0; i < c->count; ++i) r.points[i] = {c->points[i].point, c->points[i].separation};
        r.relativeVelocity = c->relativeVelocity;
        r.totalImpulse = c->totalImpulse;
    }
    events_.push_back(ev);
}

void PhysicsWorld::DiffContacts() {
    // Last step's touching pairs against this step's, both walked in key order.
    auto ended = [&](const Touching& old) {
        bool live = IsLive(old.a(), old.serialA) && IsLive(old.b(), old.serialB);
        if (live && old.reported()) Emit(old, false, false);  // no exit for a switched-off or destroyed side
        // Whatever rested on it must fall again.
        for (int s : {old.a(), old.b()})
            if (s < static_cast<int>(colliders_.size()) && colliders_[s].collider && colliders_[s].body >= 0)
                if (bodies_[colliders_[s].body].rb && bodies_[colliders_[s].body].rb->sleeping_)
                    Wake(colliders_[s].body);
    };
    TouchWalk before(contacts_, lastTriggers_), after(next_, triggers_);
    while (!before.done() || !after.done()) {
        if (after.done() || (!before.done() && before.key() < after.key())) {
            ended(before.get());
            before.next();
            continue;
        }
        Touching now = after.get();
        if (before.done() || now.key < before.key()) {
            if (now.reported()) Emit(now, true, false);
            after.next();
            continue;
        }
        Touching old = before.get();
        // A slot can be taken over by another collider, so equal keys alone do not prove the same
        // pair; the serials must match too.
        bool same = old.serialA == now.serialA && old.serialB == now.serialB;
        if (!same) {
            ended(old);
            if (now.reported()) Emit(now, true, false);
        } else if (old.trigger() != now.trigger()) {
            // Switched between trigger and solid mid-contact: one kind ends, the other begins.
            if (old.reported()) Emit(old, false, false);
            if (now.reported()) Emit(now, true, false);
        } else if (old.reported() && now.reported()) {
            Emit(now, false, true);
        } else if (old.reported()) {
            // The pair is still close enough to have a contact but no longer touches, so it exits
            // without the waking that ended() does.
            Emit(old, false, false);
        } else if (now.reported()) {
            Emit(now, true, false);
        }
        before.next();
        after.next();
    }
    // This step's contacts become the ones to warm start from and to compare with; Step clears the
    // old list before filling it again.
    contacts_.swap(next_);
}

}  // namespace hr::phys
