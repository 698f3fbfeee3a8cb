// The contact solver: sequential impulses on each contact point. Friction first (two tangents,
// Coulomb-clamped), then the normal impulse towards a target velocity (restitution for impacts,
// closing the gap for speculative contacts), warm started from the last step's impulses. Overlaps
// are pushed apart by a separate "bias" velocity that moves the bodies but is not kept, so resting
// bodies gain no energy from position correction and can fall asleep.
#include <algorithm>
#include <cmath>

#include "physics/PhysicsWorld.h"

namespace hr::phys {

namespace {

Vector3 TangentOf(const Vector3& n) {
    Vector3 t = std::fabs(n.x) >= 0.57735f ? Vector3(n.y, -n.x, 0) : Vector3(0, n.z, -n.y);
    return glm::normalize(t);
}

/// Velocity of a body's point at offset r from its centre of mass (zero for no body).
Vector3 PointVelocity(const BodyEntry* b, const Vector3& r) { return b ? b->v + glm::cross(b->w, r) : Vector3(0); }
Vector3 BiasVelocity(const BodyEntry* b, const Vector3& r) {
    return b && b->solving ? b->vBias + glm::cross(b->wBias, r) : Vector3(0);
}

float InverseMassAlong(const BodyEntry* b, const Vector3& r, const Vector3& dir) {
    if (!b || !b->solving) return 0;
    Vector3 rn = glm::cross(r, dir);
    return glm::dot(dir, b->invMass * dir) + glm::dot(rn, b->invInertiaWorld * rn);
}

void ApplyImpulse(BodyEntry* b, const Vector3& r, const Vector3& p) {
    if (!b || !b->solving) return;
    b->v += b->invMass * p;
    b->w += b->invInertiaWorld * glm::cross(r, p);
}

void ApplyBiasImpulse(BodyEntry* b, const Vector3& r, const Vector3& p) {
    if (!b || !b->solving) return;
    b->vBias += b->invMass * p;
    b->wBias += b->invInertiaWorld * glm::cross(r, p);
}

/// One pass over one contact point: its two friction impulses, its normal impulse, its push apart.
void SolvePoint(const Contact& c, SolverPoint& p, BodyEntry* a, BodyEntry* b) {
    for (int k = 0; k < 2; ++k) {
        Vector3 vrel = PointVelocity(b, p.rB) - PointVelocity(a, p.rA);
        float limit = c.friction * p.normalImpulse;
        float next =
            std::clamp(p.tangentImpulse[k] - p.tangentMass[k] * glm::dot(vrel, c.tangent[k]), -limit, limit);
        Vector3 impulse = c.tangent[k] * (next - p.tangentImpulse[k]);
        p.tangentImpulse[k] = next;
        ApplyImpulse(a, p.rA, -impulse);
        ApplyImpulse(b, p.rB, impulse);
    }
    Vector3 vrel = PointVelocity(b, p.rB) - PointVelocity(a, p.rA);
    float next = std::max(0.0f, p.normalImpulse - p.normalMass * (glm::dot(vrel, c.normal) - p.target));
    Vector3 impulse = c.normal * (next - p.normalImpulse);
    p.normalImpulse = next;
    ApplyImpulse(a, p.rA, -impulse);
    ApplyImpulse(b, p.rB, impulse);

    Vector3 vbias = BiasVelocity(b, p.rB) - BiasVelocity(a, p.rA);
    float bias = std::max(0.0f, p.biasImpulse - p.normalMass * (glm::dot(vbias, c.normal) - p.biasTarget));
    Vector3 push = c.normal * (bias - p.biasImpulse);
    p.biasImpulse = bias;
    ApplyBiasImpulse(a, p.rA, -push);
    ApplyBiasImpulse(b, p.rB, push);
}

}  // namespace

void PhysicsWorld::InitSolidContact(Contact& c, const Manifold& m, float dt) {
    const ColliderEntry& ea = colliders_[c.a];
    const ColliderEntry& eb = colliders_[c.b];
    BodyEntry* a = c.bodyA >= 0 ? &bodies_[c.bodyA] : nullptr;
    BodyEntry* b = c.bodyB >= 0 ? &bodies_[c.bodyB] : nullptr;
    c.normal = m.normal;
    c.tangent[0] = TangentOf(m.normal);
    c.tangent[1] = glm::cross(m.normal, c.tangent[0]);
    const PhysicMaterial& ma = ea.collider->material;
    const PhysicMaterial& mb = eb.collider->material;
    c.restitution = 0.5f * (ma.bounciness + mb.bounciness);
    c.relativeVelocity = (b ? b->v : Vector3(0)) - (a ? a->v : Vector3(0));
    c.count = m.count;
    float slide = 0;
    for (int i = 0; i < m.count; ++i) {
        SolverPoint& p = c.points[i];
        p = SolverPoint{};
        p.point = m.points[i].point;
        p.separation = m.points[i].separation;
        p.rA = a ? p.point - a->com : Vector3(0);
        p.rB = b ? p.point - b->com : Vector3(0);
        float kn = InverseMassAlong(a, p.rA, c.normal) + InverseMassAlong(b, p.rB, c.normal);
        p.normalMass = kn > 0 ? 1 / kn : 0;
        for (int k = 0; k < 2; ++k) {
            float kt = InverseMassAlong(a, p.rA, c.tangent[k]) + InverseMassAlong(b, p.rB, c.tangent[k]);
            p.tangentMass[k] = kt > 0 ? 1 / kt : 0;
        }
        Vector3 vrel = PointVelocity(b, p.rB) - PointVelocity(a, p.rA);
        p.approach = glm::dot(vrel, c.normal);
        slide = std::max(slide, glm::length(vrel - c.normal * p.approach));
    }
    bool sliding = slide > 0.1f;
    c.friction = 0.5f * (sliding ? ma.dynamicFriction + mb.dynamicFriction : ma.staticFriction + mb.staticFriction);
    WarmStartFrom(c);
    for (int i = 0; i < c.count; ++i) {
        SolverPoint& p = c.points[i];
        if (p.separation > 0) p.target = -p.separation / dt;  // a gap: close it, no further
        if (p.separation <= kLinearSlop && p.approach < -kBounceThreshold && c.restitution > 0)
            p.target = std::max(p.target, -c.restitution * p.approach);  // an impact: bounce
        if (p.separation < -kLinearSlop)
            p.biasTarget = std::min(kBaumgarte * (-p.separation - kLinearSlop), kMaxCorrection) / dt;
    }
}

void PhysicsWorld::WarmStartFrom(Contact& c) const {
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), c.key,
                               [](const Contact& o, uint64_t k) { return o.key < k; });
    if (it == contacts_.end() || it->key != c.key || it->serialA != c.serialA ||
        it->serialB != c.serialB || glm::dot(it->normal, c.normal) < 0.95f)
        return;
    constexpr float kMatch = 0.05f;  // points this close to last step's are the same point
    for (int i = 0; i < c.count; ++i)
        for (int j = 0; j < it->count; ++j) {
            const SolverPoint& old = it->points[j];
            if (glm::length(old.point - c.points[i].point) > kMatch) continue;
            c.points[i].normalImpulse = old.normalImpulse;
            c.points[i].tangentImpulse[0] = old.tangentImpulse[0];
            c.points[i].tangentImpulse[1] = old.tangentImpulse[1];
            // A body held back by a speculative point arrives slower than it hit: bounce with the
            // speed it came in at.
            if (old.separation > kLinearSlop) c.points[i].approach = std::min(c.points[i].approach, old.approach);
            break;
        }
}

void PhysicsWorld::Solve() {
    auto bodyOf = [&](int slot) { return slot >= 0 ? &bodies_[slot] : nullptr; };
    for (Contact& c : next_) {
        BodyEntry *a = bodyOf(c.bodyA), *b = bodyOf(c.bodyB);
        for (int i = 0; i < c.count; ++i) {
            const SolverPoint& p = c.points[i];
            Vector3 impulse = c.normal * p.normalImpulse + c.tangent[0] * p.tangentImpulse[0] +
                              c.tangent[1] * p.tangentImpulse[1];
            ApplyImpulse(a, p.rA, -impulse);
            ApplyImpulse(b, p.rB, impulse);
        }
    }
    for (int iter = 0; iter < kSolverIterations; ++iter)
        for (Contact& c : next_) {
            BodyEntry *a = bodyOf(c.bodyA), *b = bodyOf(c.bodyB);
            for (int i = 0; i < c.count; ++i) SolvePoint(c, c.points[i], a, b);
        }
}

void PhysicsWorld::MarkTouching(float dt) {
    // A solid pair touches when some point pushed this step, or ends the step within the contact
    // offset. Speculative points farther out, and pairs drawing apart, are kept only for warm starting.
    for (Contact& c : next_) {
        const BodyEntry* a = c.bodyA >= 0 ? &bodies_[c.bodyA] : nullptr;
        const BodyEntry* b = c.bodyB >= 0 ? &bodies_[c.bodyB] : nullptr;
        c.totalImpulse = 0;
        c.touching = false;
        for (int i = 0; i < c.count; ++i) {
            const SolverPoint& p = c.points[i];
            c.totalImpulse += p.normalImpulse;
            float vn = glm::dot(PointVelocity(b, p.rB) - PointVelocity(a, p.rA), c.normal);
            if (p.normalImpulse > 0 || p.separation + vn * dt <= kContactOffset) c.touching = true;
        }
    }
}

}  // namespace hr::phys
