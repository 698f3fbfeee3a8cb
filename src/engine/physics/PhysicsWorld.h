// Private to the physics module: the world every enabled collider and body registers with.
//
// One step (PhysicsWorld::Step), run in FramePhase::Physics after FixedUpdate:
//   1. sync: colliders whose transform chain or shape fields changed get a new world shape
//      (unchanged ones cost one hash of their chain's local values)
//   2. bodies: kinematic velocities from their motion, forces and gravity into dynamic velocities
//   3. broadphase: the moving colliders (bodies', and statics on the move) sorted and swept against
//      each other; each body collider against the static colliders near it (from the static tree)
//   4. solid contacts of pairs with a dynamic body: manifolds, then an impulse solver (warm started,
//      friction, restitution, split-impulse position correction; PhysicsSolver.cpp)
//   5. positions integrated (with the swept clamp for continuous bodies) and written back
//   6. trigger overlaps at the new positions (a pair whose two shapes are the ones it was tested
//      with last step keeps last step's answer); sleep bookkeeping
//   7. the touching pairs compared with the last step's: enter, stay and exit events queued
// Dispatch() then sends the queued events. Events and the contact lists hold slots with serials, so
// an object destroyed or switched off by a handler is simply skipped.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat3x3.hpp>

#include "core/Object.h"
#include "physics/AabbTree.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "physics/Shapes.h"

namespace hr {
class Transform;
}

namespace hr::phys {

inline constexpr float kContactOffset = 0.01f;   // solid contacts start this far out
inline constexpr float kLinearSlop = 0.005f;     // overlap left alone by position correction
inline constexpr float kBaumgarte = 0.2f;        // share of the overlap corrected per step
inline constexpr float kMaxCorrection = 0.2f;    // most position correction per step (units)
inline constexpr float kBounceThreshold = 1.0f;  // slower impacts do not bounce (units/s)
inline constexpr float kFatMargin = 0.1f;        // broadphase boxes are this much larger
inline constexpr float kNearbyMargin = 0.5f;     // reach of a body collider's cached static neighbours
inline constexpr float kNearbyAhead = 8.0f;      // ... and how many steps of its motion they cover
inline constexpr int kStillSteps = 50;           // a moving static this long at rest counts as static again
inline constexpr float kSleepTime = 0.5f;        // seconds at rest before a body sleeps
inline constexpr int kSolverIterations = 10;
inline constexpr float kTeleportDistance = 5.0f; // a kinematic body moved farther in one step jumped
inline constexpr float kTeleportAngle = 1.6f;    // ... or turned more (radians)

/// A transform and its parents as last seen, to notice any change cheaply without computing world
/// matrices: the links themselves (a change means re-parenting) and one hash of all their local
/// values (a 64-bit mix of the exact bits, so any edit shows; equal hashes of different values are
/// a one in 2^64 chance). Small enough that scanning thousands of them stays in the cache.
class TransformChain {
public:
    const Transform* self() const { return size_ > 0 ? links_[0] : nullptr; }
    /// 0: as recorded; 1: some local value changed; 2: a parent link changed too.
    int Compare(const Transform* t) const;
    void Capture(const Transform* t);

private:
    static constexpr int kInline = 3;
    const Transform* links_[kInline] = {nullptr, nullptr, nullptr};
    std::vector<const Transform*> deeper_;
    int size_ = 0;
    uint64_t hash_ = 0;
};

/// The part of a collider's entry the per-step scan reads, kept apart and small.
struct SyncSlot {
    Collider* collider = nullptr;
    TransformChain chain;   // from the collider's own transform up
    uint64_t shapeKey = 0;  // hash of the collider's own shape fields
    bool moved = false;     // its shape changed in this step's sync
    bool mobile = false;    // a static collider seen moving lately
    bool fresh = true;      // registered since the last sync: a first move is its placement
    bool trigger = false;   // the collider's isTrigger as of the last sync (it holds through a step)
    int stillSteps = 0;     // steps a mobile static has not moved
};

/// Hash of a collider's local shape fields, exact to the bit like the chain's.
uint64_t ShapeKey(const Collider::LocalShape& s);

struct ColliderEntry {
    Collider* collider = nullptr;   // live while registered: removal runs from OnDisable/OnDestroy
    uint32_t serial = 0;            // grows with each registration of this slot
    int body = -1;                  // slot of the attached body
    int proxy = -1;                 // leaf in staticTree_ while the collider is at rest
    bool moving = false;            // in moving_: body colliders, and static colliders seen moving
    int movingIndex = -1;           // place in moving_
    Shape shape;
    Aabb aabb;
    uint64_t stamp = 0;             // names this shape: a new one from each RefreshShape, never reused
    // Body colliders: the static colliders near them, found with a roomier box and reused while
    // the collider stays inside that box and the static tree is unchanged.
    struct Near {
        Aabb box;  // static colliders do not move while in the static tree
        int slot;
    };
    std::vector<Near> nearby;
    Aabb nearbyBox;
    float nearbyArea = 0;  // nearbyBox's surface area
    uint64_t nearbyVersion = 0;
};

struct BodyEntry {
    Rigidbody* rb = nullptr;
    uint32_t serial = 0;
    std::vector<int> colliders;     // attached collider slots
    TransformChain chain;           // the body transform's chain as the world last wrote or saw it
    bool dynamic = false;           // non-kinematic
    bool hasPrevious = false;       // previous pose known (kinematic velocities)
    Vector3 prevPosition{0, 0, 0};
    Quaternion prevRotation{1, 0, 0, 0};
    // Step state.
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 com{0, 0, 0}, comLocal{0, 0, 0};
    Vector3 invMass{0, 0, 0};       // per world axis (frozen axes are 0)
    glm::mat3 invInertiaLocal{0.0f};
    glm::mat3 invInertiaWorld{0.0f};
    Vector3 v{0, 0, 0}, w{0, 0, 0};
    Vector3 vBias{0, 0, 0}, wBias{0, 0, 0};
    bool solving = false;           // takes impulses this step (dynamic and awake)
};

/// A member of the moving set, kept in order of its box's lowest point on the sweep axis.
struct SweepItem {
    Aabb aabb;   // the collider's box (kept current by RefreshShape)
    Aabb box;    // this step's box, stretched along the body's motion
    int slot = -1;
    int body = -1;
    // As of this step's sweep: what decides which of its pairs may touch (MayTouch, PhysicsStep.cpp).
    bool trigger = false;
    bool dynamic = false;  // a non-kinematic body's
};

struct SolverPoint {
    Vector3 point{0, 0, 0};
    float separation = 0;
    Vector3 rA{0, 0, 0}, rB{0, 0, 0};
    float normalMass = 0, tangentMass[2] = {0, 0};
    float target = 0, biasTarget = 0;
    float approach = 0;  // normal velocity before solving (negative when closing)
    float normalImpulse = 0, tangentImpulse[2] = {0, 0}, biasImpulse = 0;
};

/// A touching solid pair; slots ordered a < b.
struct Contact {
    uint64_t key = 0;
    int a = -1, b = -1;
    uint32_t serialA = 0, serialB = 0;
    int bodyA = -1, bodyB = -1;
    Vector3 normal{0, 1, 0};        // from a towards b
    Vector3 tangent[2];
    float friction = 0, restitution = 0;
    SolverPoint points[4];
    int count = 0;
    Vector3 relativeVelocity{0, 0, 0};  // b's minus a's, before solving
    float totalImpulse = 0;
    bool touching = false;
};

/// A trigger pair the broadphase found in one step, and whether its shapes overlapped.
struct TriggerTest {
    uint64_t key = 0;
    uint64_t stampA = 0, stampB = 0;  // the shapes tested: while both stay, so does the answer
    uint32_t serialA = 0, serialB = 0;
    bool overlap = false;
};

enum class EventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };

/// What a solid contact message reports, from a's side looking at b.
struct ContactReport {
    Vector3 normal{0, 1, 0};
    ManifoldPoint points[4];
    int count = 0;
    Vector3 relativeVelocity{0, 0, 0};
    float totalImpulse = 0;
};

struct ContactEvent {
    EventKind kind;
    int a, b;
    uint32_t serialA, serialB;  // the colliders are the ones in slots a and b while these match
    int report;                 // solid contacts: index of the event's ContactReport; -1 for triggers
};

struct Touching;  // a step's touching pair as the enter/stay/exit diff sees it (PhysicsStep.cpp)

class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    /// Forgets every collider, body, contact and queued event (Runtime::Reset).
    void Clear();

    void Step(float dt);
    void Dispatch();
    /// Refreshes shapes when a transform changed since the last sync.
    void SyncIfStale();
    void SyncColliders();

    Rigidbody* AttachedBody(const Collider* c) const;
    Vector3 WorldCenterOfMass(const Rigidbody* rb) const;

    // ---- queries ----
    bool Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int layerMask, RaycastHit* nearest,
                 std::vector<RaycastHit>* all);
    void Overlap(const Shape& shape, int layerMask, std::vector<Collider*>& out);

private:
    PhysicsWorld() = default;

    // Registration and shapes (PhysicsWorld.cpp).
    int AllocateColliderSlot();
    Rigidbody* FindBody(const Collider* c) const;
    void SetColliderBody(int slot, int body);
    void RefreshShape(int slot);
    void PlaceProxy(int slot, const Vector3& displacement);
    void UpdateMembership(int slot);
    void DestroyProxy(ColliderEntry& e);
    void AddMoving(int slot);
    void RemoveMoving(int slot);
    void CollectNearby(ColliderEntry& e, const Aabb& query, const Vector3& displacement);
    void ReattachSubtree(const Rigidbody* rb);

    // The step (PhysicsStep.cpp; the contact solver in PhysicsSolver.cpp).
    struct Candidate {
        uint64_t key;
        Manifold manifold;
    };
    void PrepareBodies(float dt);
    void PrepareKinematic(int slot, float dt);
    void PrepareDynamic(int slot, float dt);
    void ComputeMass(BodyEntry& b);
    void RefreshBodyColliders(int slot, const Vector3& displacement);
    void FindPairs(float dt);
    void SortAndSweep(float dt);
    float PairMargin(const ColliderEntry& a, const ColliderEntry& b, float dt) const;
    void BuildSolidContacts(float dt);
    void WakeTouched(int a, int b);
    void InitSolidContact(Contact& c, const Manifold& m, float dt);
    void WarmStartFrom(Contact& c) const;
    void Solve();
    void MarkTouching(float dt);
    void IntegratePositions(float dt);
    float SweepFraction(int bodySlot, const Vector3& d);
    float SweepAgainst(const Shape& moving, const Shape& other, const Vector3& d, float best) const;
    void WriteBack(int bodySlot, float dt);
    void FindTriggerContacts();
    void UpdateSleep(float dt);
    void Wake(int bodySlot);
    void DiffContacts();
    void Emit(const Touching& t, bool enter, bool stay);

    bool IsLive(int slot, uint32_t serial) const;
    void Deliver(const ContactEvent& ev, const ContactReport* report, bool toA);
    template <class F>
    void SendTo(int slot, F&& call);

    std::vector<ColliderEntry> colliders_;
    std::vector<SyncSlot> sync_;        // parallel to colliders_
    std::vector<Vector3> bodyMotion_;   // per body slot: this step's displacement before contacts
    std::vector<int> freeColliders_;
    std::vector<BodyEntry> bodies_;
    std::vector<int> freeBodies_;
    AabbTree staticTree_;               // colliders at rest
    std::vector<SweepItem> moving_;     // everything else
    int sweepAxis_ = 0;                 // the axis moving_ is sorted along
    uint64_t staticVersion_ = 1;        // grows whenever the static tree's leaves change
    uint64_t syncEpoch_ = 0;

    // This step's broadphase pairs that may touch (slot a << 32 | slot b), sorted: the solid pairs
    // with a dynamic body, and the trigger pairs with a body. Pairs that can never message or push
    // (two colliders without bodies, a kinematic solid against a solid without a dynamic body, two
    // parts of one body) are left out as they are found.
    std::vector<uint64_t> solidPairs_, triggerPairs_;
    std::vector<Candidate> candidates_; // solid pairs within their margin
    std::vector<int> scratch_;
    std::vector<Contact> contacts_;     // last step's solid contacts, sorted by key
    std::vector<Contact> next_;         // this step's
    std::vector<TriggerTest> triggers_;     // this step's trigger pairs, sorted by key
    std::vector<TriggerTest> lastTriggers_; // last step's (those that overlapped were its trigger contacts)
    uint64_t nextStamp_ = 1;
    std::vector<ContactEvent> events_;  // queued for Dispatch
    std::vector<ContactReport> reports_;// what the queued solid events report
    std::vector<Ref<Behaviour>> receivers_;  // the current message's (SendTo)
    uint32_t clears_ = 0;               // Clear() calls, so a dispatch knows the world was emptied
    uint64_t removals_ = 0;             // colliders taken out of the world (the only serial changes of live slots)
    bool dispatching_ = false;
    bool stepping_ = false;
    float dt_ = 0.02f;
};

/// The world shape of a collider's local shape under a transform.
Shape MakeShape(const Collider::LocalShape& local, const Transform& t);

}  // namespace hr::phys
