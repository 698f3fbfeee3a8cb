// Rigid bodies: forces, gravity, resting on floors and stacks, continuous detection, sleep and
// kinematic pushes.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

namespace hr::test {
namespace {

// Each test builds a small scene with the fixture's helpers, sets forces, velocities or poses,
// advances it in fixed steps of 0.02 s, and then reads the result from the body, its transform or
// the logged collision events. Expected values are worked out by hand from the step length, so
// changing it breaks most of the numbers. Inputs go in before the step that should consume them.
// Physics::gravity is global and is set before the steps it has to affect; loops over cases reset
// the runtime so that each case starts afresh.
class Rigidbodies : public PhysicsTest {
protected:
    /// Largest |dot| of the box's axes with world up: 1 when it lies flat on a face.
    static float Flatness(const GameObject* go) {
        // The axes are unit vectors, so a vertical one has |y| = 1 whichever face is down. A box
        // balanced on an edge at 45 degrees gives only about 0.707.
        Transform* t = go->transform();
        return std::max({std::fabs(t->up().y), std::fabs(t->right().y), std::fabs(t->forward().y)});
    }
};

struct ForceCase {
    ForceMode mode;
    // Only Force and Impulse divide by mass, and only Force and Acceleration scale with the step,
    // giving 0.01, 0.04, 0.5 and 2.
    float expectedDeltaX;  // force (2, 0, 0) on 4 kg over one 0.02 s step
};

TEST_F(Rigidbodies, ForceModesChangeVelocityAsDocumented) {
    const ForceCase cases[] = {
        {ForceMode::Force, 2 * 0.02f / 4},
        {ForceMode::Acceleration, 2 * 0.02f},
        {ForceMode::Impulse, 2.0f / 4},
        {ForceMode::VelocityChange, 2},
    };
    for (const ForceCase& c : cases) {
        Runtime::Get().Reset();
        GameObject* go = GameObject::Create("Body");
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = 4;
        rb->useGravity = false;
        // A non-zero start shows that the force adds to the velocity instead of replacing it.
        rb->velocity = {1, 0, 0};
        rb->AddForce({2, 0, 0}, c.mode);
        Step();
        EXPECT_NEAR(rb->velocity.x - 1, c.expectedDeltaX, 1e-5) << int(c.mode);
        // The position moves with the velocity already updated in this step: for Force that is
        // 1.01 * 0.02 = 0.0202, where the old velocity would give 0.02.
        EXPECT_NEAR(go->transform()->position().x, rb->velocity.x * 0.02f, 1e-5) << int(c.mode);
        Step();  // applied once, not again
        EXPECT_NEAR(rb->velocity.x - 1, c.expectedDeltaX, 1e-5) << int(c.mode);
    }
}

TEST_F(Rigidbodies, KinematicBodiesIgnoreForcesAndGravity) {
    GameObject* go = GameObject::Create("Body");
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    // This mode ignores mass, so a body that accepted it would be 10 units away after five steps.
    rb->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    Steps(5);
    EXPECT_EQ(go->transform()->position(), Vector3(0));
}

TEST_F(Rigidbodies, GravityAndDragIntegrateEachStep) {
    GameObject* go = GameObject::Create("Body");
    auto* rb = go->AddComponent<Rigidbody>();
    Steps(50);  // one second of free fall
    EXPECT_NEAR(rb->velocity.y, -9.81f, 1e-3);
    // The sum of the 50 steps is 9.81 * 0.0004 * 1275 = 5.003, against 4.905 for the exact
    // parabola; the tolerance is tight enough to tell them apart.
    EXPECT_NEAR(go->transform()->position().y, -9.81f * 0.5f * (1 + 1.0f / 50), 1e-2);  // semi-implicit Euler
    Physics::gravity = {0, -1, 0};
    rb->drag = 1;
    // Clears the speed of the fall, so that the next step shows one step of gravity and drag
    // alone.
    rb->velocity = Vector3(0);
    Step();
    // Gravity adds -0.02 first and drag then divides by 1 + 1 * 0.02, giving about -0.0196.
    EXPECT_NEAR(rb->velocity.y, -0.02f / 1.02f, 1e-5);
}

TEST_F(Rigidbodies, TorqueSpinsAboutTheCentreOfMass) {
    GameObject* go = Box("Spinner", {0, 0, 0}, {1, 1, 1}, Body::Dynamic);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->mass = 6;
    // With damping the spin would already have dropped below 1 when it is read.
    rb->angularDrag = 0;
    rb->AddTorque({0, 1, 0}, ForceMode::Impulse);  // unit cube of 6 kg: inertia 1
    Step();
    EXPECT_NEAR(rb->angularVelocity.y, 1, 1e-4);
    EXPECT_NEAR(go->transform()->position().x, 0, 1e-5);
    // The point is half a unit off the centre, so one impulse does two things: 6 / 6 kg = 1 of
    // linear speed along z, and a turn of -3 about y on top of the existing 1.
    rb->AddForceAtPosition({0, 0, 6}, {0.5f, 0, 0}, ForceMode::Impulse);
    Step();
    EXPECT_NEAR(rb->velocity.z, 1, 1e-4);
    EXPECT_NEAR(rb->angularVelocity.y, 1 - 3, 1e-3);  // r x F = (0.5,0,0) x (0,0,6) = (0,-3,0)
}

TEST_F(Rigidbodies, ExplosionPushesAwayWithFalloffAndNotBeyondItsRadius) {
    GameObject* nearBox = Box("Near", {2, 0, 0}, {1, 1, 1}, Body::Dynamic);
    GameObject* farBox = Box("Far", {20, 0, 0}, {1, 1, 1}, Body::Dynamic);
    Physics::gravity = Vector3(0);
    for (GameObject* go : {nearBox, farBox})
        go->GetComponent<Rigidbody>()->AddExplosionForce(10, Vector3(0), 4, 0, ForceMode::VelocityChange);
    Step();
    // Falloff is linear in the distance to the box's centre: 2 of 4 units leaves half, so 5.
    // Measuring to the near face at 1.5 would give 6.25.
    EXPECT_NEAR(nearBox->GetComponent<Rigidbody>()->velocity.x, 10 * (1 - 2.0f / 4), 1e-4);
    // Without a cutoff at the radius the same formula would give 10 * (1 - 20 / 4) = -40, a pull
    // towards the blast.
    EXPECT_EQ(farBox->GetComponent<Rigidbody>()->velocity, Vector3(0));
}

TEST_F(Rigidbodies, DroppedBoxLandsAndRestsOnTheFloorWithinThreeSeconds) {
    Floor();
    GameObject* box = Box("Crate", {0, 3, 0}, {1, 1, 1}, Body::Dynamic);
    box->transform()->SetEulerAngles({25, 40, 15});  // lands on an edge and tips over
    auto* rb = box->GetComponent<Rigidbody>();
    Steps(150);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    // 0.999 allows a tilt of about 2.6 degrees.
    EXPECT_GT(Flatness(box), 0.999f);
    EXPECT_LT(Magnitude(rb->velocity), 0.05f);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(Filter("Crate.CollisionEnter(Floor)").size(), 1u) << "landing is one contact, not a rattle";
}

TEST_F(Rigidbodies, ThrownDebrisFliesTumblesAndComesToRest) {
    Floor();
    std::vector<GameObject*> debris;
    for (int i = 0; i < 6; ++i) {
        // Centres are 0.6 apart for boxes 0.5 wide, and neighbours differ in height, so no two
        // pieces overlap at the start.
        GameObject* d = Box("Debris" + std::to_string(i), {i * 0.6f - 1.5f, 2 + (i % 2) * 0.6f, 0}, {0.5f, 0.5f, 0.5f},
                            Body::Dynamic);
        d->GetComponent<Rigidbody>()->AddForce({1.5f * (i - 2.5f), 6, 2}, ForceMode::VelocityChange);
        d->GetComponent<Rigidbody>()->AddTorque({3, 1, 2}, ForceMode::VelocityChange);
        debris.push_back(d);
    }
    Steps(5);
    float highest = 0;
    for (GameObject* d : debris) highest = std::max(highest, d->transform()->position().y);
    EXPECT_GT(highest, 2.5f);  // they fly
    Steps(245);                // five seconds in all
    for (GameObject* d : debris) {
        float y = d->transform()->position().y;
        EXPECT_GE(y, 0.24f) << d->name;  // on the floor, or on another piece
        // A piece lying on the floor has its centre at 0.25 and one on top of another at 0.75; a
        // third layer, at 1.25, would fail.
        EXPECT_LT(y, 0.8f) << d->name;
        EXPECT_LT(Magnitude(d->GetComponent<Rigidbody>()->velocity), 0.1f) << d->name;
    }
}

TEST_F(Rigidbodies, StackedBoxesDoNotSink) {
    Floor();
    std::vector<GameObject*> stack;
    // Each box starts exactly touching the one below, with centres at 0.5, 1.5 and so on up to
    // 4.5.
    for (int i = 0; i < 5; ++i) stack.push_back(Box("Box" + std::to_string(i), {0, 0.5f + i * 1.0f, 0}, {1, 1, 1}, Body::Dynamic));
    Steps(150);
    for (int i = 0; i < 5; ++i) {
        Vector3 p = stack[i]->transform()->position();
        // The tolerance does not grow with height, so the top box has to keep the summed sinking
        // of five contacts within 0.03.
        EXPECT_NEAR(p.y, 0.5f + i, 0.03f) << i;
        EXPECT_NEAR(p.x, 0, 0.02f) << i;
        EXPECT_NEAR(p.z, 0, 0.02f) << i;
    }
}

struct TunnelCase {
    CollisionDetectionMode mode;
    bool sphere;
    bool passesThrough;
};

TEST_F(Rigidbodies, ContinuousBodiesDoNotTunnelThroughAThinWall) {
    const TunnelCase cases[] = {
        {CollisionDetectionMode::Discrete, true, true},  // the failure continuous detection exists for
        {CollisionDetectionMode::Continuous, true, false},
        {CollisionDetectionMode::ContinuousDynamic, true, false},
        {CollisionDetectionMode::ContinuousSpeculative, true, false},
        {CollisionDetectionMode::Continuous, false, false},
        {CollisionDetectionMode::ContinuousDynamic, false, false},
        {CollisionDetectionMode::ContinuousSpeculative, false, false},
    };
    for (const TunnelCase& c : cases) {
        Runtime::Get().Reset();
        // The count of collision events below is per case, so entries from the previous case must
        // go.
        journal().clear();
        Physics::gravity = Vector3(0);
        Box("Wall", {5, 0, 0}, {0.1f, 10, 10});
        GameObject* bullet = c.sphere ? Sphere("Bullet", {0, 0, 0}, 0.25f, Body::Dynamic)
                                      : Box("Bullet", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Body::Dynamic);
        auto* rb = bullet->GetComponent<Rigidbody>();
        rb->collisionDetectionMode = c.mode;
        // 200 * 0.02 is 4 units a step, while the wall spans only 4.95 to 5.05. Stepping from 4 to
        // 8, a bullet reaching 0.25 either way never overlaps it at the end of a step.
        rb->velocity = {200, 0, 0};
        Steps(10);
        float x = bullet->transform()->position().x;
        std::string label = "mode " + std::to_string(int(c.mode)) + (c.sphere ? " sphere" : " box");
        if (c.passesThrough) {
            EXPECT_GT(x, 5.05f) << label;
            continue;
        }
        // The sphere's radius and the box's half width are both 0.25, so one limit of 4.71 serves
        // both shapes, with 0.01 of penetration allowed.
        EXPECT_LT(x, 4.95f - 0.25f + 0.01f) << label;
        EXPECT_GT(x, 4.0f) << label;  // stopped at the wall, not before it
        EXPECT_LT(rb->velocity.x, 1.0f) << label;
        EXPECT_EQ(Filter("Bullet.CollisionEnter(Wall)").size(), 1u) << label;
    }
}

TEST_F(Rigidbodies, SleepingBodyWakesWhenItsSupportGoes) {
    GameObject* floor = Floor();
    GameObject* box = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
    auto* rb = box->GetComponent<Rigidbody>();
    Steps(50);
    ASSERT_TRUE(rb->IsSleeping());
    // Nothing touches the box itself here, so losing the contact has to be what wakes it.
    floor->GetComponent<Collider>()->SetEnabled(false);
    Steps(20);
    EXPECT_FALSE(rb->IsSleeping());
    // Twenty steps of free fall cover about 0.82, taking the centre from 0.5 to about -0.32.
    EXPECT_LT(box->transform()->position().y, 0.0f);
}

TEST_F(Rigidbodies, SleepingBodyWakesOnForceOrSetVelocity) {
    Floor();
    GameObject* box = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
    auto* rb = box->GetComponent<Rigidbody>();
    Steps(50);
    ASSERT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    // AddForce must wake the body at once, before any step runs.
    EXPECT_FALSE(rb->IsSleeping());
    Step();
    EXPECT_GT(box->transform()->position().y, 0.55f);
    // The hop lasts about one second, which leaves another for landing and falling asleep again.
    Steps(100);
    ASSERT_TRUE(rb->IsSleeping());
    // Assigning the velocity is the second way to wake a body, judged here by the movement after
    // one step: about 0.5 + 2.8 * 0.02 = 0.556.
    rb->velocity = {0, 3, 0};
    Step();
    EXPECT_GT(box->transform()->position().y, 0.53f);
}

TEST_F(Rigidbodies, KinematicMovePositionPushesDynamicBodies) {
    Floor();
    GameObject* pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, Body::Kinematic);
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
    Steps(40);  // the crate settles and sleeps
    auto* kin = pusher->GetComponent<Rigidbody>();
    for (int i = 1; i <= 50; ++i) {
        // The target advances 0.05 a step, a speed of 2.5. The faces start one unit apart, so
        // contact comes at about i = 20 and has to wake the sleeping crate.
        kin->MovePosition({-2 + i * 0.05f, 0.5f, 0});
        Step();
    }
    EXPECT_NEAR(pusher->transform()->position().x, 0.5f, 1e-5);
    // The pusher's face ends at 1.0, which puts the crate's centre at 1.5 when they just touch.
    EXPECT_GT(crate->transform()->position().x, 1.4f);  // pushed ahead of the pusher's face
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(Rigidbodies, KinematicBodyTeleportedOntoACrateDoesNotLaunchIt) {
    Floor();
    GameObject* mover = Box("Mover", {-20, 0.5f, 0}, {1, 1, 1}, Body::Kinematic);
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
    Steps(5);
    // Setting the transform skips MovePosition: read as motion, 19.2 units in one step would be a
    // speed of 960. The boxes now overlap by 0.2.
    mover->transform()->SetPosition({-0.8f, 0.5f, 0});  // a respawn into the crate's side
    Step();
    EXPECT_LT(Magnitude(crate->GetComponent<Rigidbody>()->velocity), 1.0f);
    Steps(30);
    EXPECT_GT(crate->transform()->position().x, 0.18f);  // still pushed out of the overlap
    // Clearing the overlap takes the crate to about 0.2; going much further would mean the
    // correction had left it with speed.
    EXPECT_LT(crate->transform()->position().x, 0.3f);
}

TEST_F(Rigidbodies, FrozenAxesDoNotMoveOrTurn) {
    Floor();
    GameObject* box = Box("Crate", {0, 2, 0}, {1, 1, 1}, Body::Dynamic);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation;
    rb->velocity = {3, 0, 2};
    rb->angularVelocity = {0, 0, 5};
    // After 0.4 s the box is still in the air at about y = 1.18, so friction with the floor cannot
    // explain the missing movement. Unfrozen, x would have reached 1.2.
    Steps(20);
    EXPECT_NEAR(box->transform()->position().x, 0, 1e-5);
    EXPECT_GT(box->transform()->position().z, 0.2f);
    EXPECT_LT(Angle(box->transform()->rotation(), Identity()), 0.01f);
}

TEST_F(Rigidbodies, BouncinessReturnsAShareOfTheImpactSpeed) {
    Floor()->GetComponent<Collider>()->material.bounciness = 1;
    GameObject* ball = Sphere("Ball", {0, 2, 0}, 0.5f, Body::Dynamic);
    ball->GetComponent<Collider>()->material.bounciness = 0.6f;  // averaged with the floor's: 0.8
    auto* rb = ball->GetComponent<Rigidbody>();
    float lowest = 0;
    float upAfter = 0;
    // Stops at the first bounce; the fall of 1.5 units takes about 28 of the 60 steps.
    for (int i = 0; i < 60 && upAfter == 0; ++i) {
        float before = rb->velocity.y;
        Step();
        // Here lowest is a velocity, the one just before the step that turned the ball round.
        // Gravity adds up to 0.2 more before impact, which the wide tolerance below absorbs.
        if (before < 0 && rb->velocity.y > 0) upAfter = rb->velocity.y, lowest = before;
    }
    // Without a bounce lowest would still be 0, and the ratio below would divide by it.
    ASSERT_GT(upAfter, 0);
    EXPECT_NEAR(upAfter / -lowest, 0.8f, 0.1f);
}

}  // namespace
}  // namespace hr::test
