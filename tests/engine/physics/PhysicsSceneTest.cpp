// Colliders and bodies from scene files: every field loads, contacts run, bad values are reported.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "physics/MeshCollider.h"
#include "reflect/Json.h"
#include "support/Ok.h"

namespace hr::test {
namespace {

// Loads scenes through the runtime and checks the resulting components, the contact messages they
// cause and the error text of a bad file. Contacts reach the tests as journal strings of the form
// "Object.Message(Other)", which Filter picks out. The loaded fields are read before any frame
// runs, and the contact and ray checks follow once the bodies have moved. The last test builds its
// object in code and clones it.
class PhysicsScenes : public PhysicsTest {};

TEST_F(PhysicsScenes, CourseLoadsEveryFieldAndItsContactsRun) {
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow(HR_FIXTURES_DIR "/physics/course.json", LoadSceneMode::Single)));
    GameObject* crate = GameObject::Find("Crate");
    auto* rb = crate->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass, 2.5f);
    EXPECT_FLOAT_EQ(rb->drag, 0.1f);
    EXPECT_EQ(rb->collisionDetectionMode, CollisionDetectionMode::ContinuousDynamic);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation);
    auto* floor = GameObject::Find("Floor")->GetComponent<BoxCollider>();
    EXPECT_EQ(floor->size, Vector3(20, 1, 20));
    EXPECT_FLOAT_EQ(floor->material.staticFriction, 0.5f);
    auto* capsule = GameObject::Find("Runner/Body")->GetComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->height, 1.8f);
    // The collider sits on the child, yet belongs to the parent's body.
    EXPECT_EQ(capsule->attachedRigidbody(), GameObject::Find("Runner")->GetComponent<Rigidbody>());
    auto* wheel = GameObject::Find("Wheel")->GetComponent<MeshCollider>();
    EXPECT_FALSE(wheel->enabled());

    json dump = DumpObject(crate);
    // The enum is dumped as its number. The search text has no space after the colon, so it
    // depends on compact output.
    EXPECT_EQ(dump.dump().find("\"collisionDetectionMode\":2") != std::string::npos, true) << dump.dump();

    // One second of play. Each Enter must appear exactly once, so a contact that lasts may not be
    // entered again.
    for (int i = 0; i < 60; ++i) Frame(1.0 / 60);
    EXPECT_EQ(Filter("Runner.TriggerEnter(Zone)").size(), 1u);  // the body's object hears its child's contact
    EXPECT_EQ(Filter("Zone.TriggerEnter(Body)").size(), 1u);
    EXPECT_EQ(Filter("Crate.CollisionEnter(Floor)").size(), 1u);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);

    // The zone is on layer 2, the wheel's collider is off: default rays pass both.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-3, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Floor");
    // No frame runs in between: the next ray has to see the collider at once.
    wheel->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast({-3, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Wheel");
    EXPECT_NEAR(hit.distance, 4, 1e-4);
}

TEST_F(PhysicsScenes, UnknownEnumNameIsReportedWithFileAndPlace) {
    // The load is expected to fail, and the message must name the file, the field and the rejected
    // value.
    std::string err = Runtime::Get().LoadSceneNow(HR_FIXTURES_DIR "/physics/bad_mode.json", LoadSceneMode::Single).ToString();
    EXPECT_NE(err.find("bad_mode.json"), std::string::npos) << err;
    EXPECT_NE(err.find("collisionDetectionMode"), std::string::npos) << err;
    EXPECT_NE(err.find("Sometimes"), std::string::npos) << err;
}

TEST_F(PhysicsScenes, InstantiatedCopiesJoinTheWorld) {
    GameObject* original = Box("Debris", {0, 5, 0}, {1, 1, 1}, Body::Dynamic);
    // Set before cloning, so the copy can only get 3 from the original.
    original->GetComponent<Rigidbody>()->mass = 3;
    Floor();
    GameObject* copy = Instantiate(original, {4, 5, 0}, Identity());
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody>()->mass, 3);
    // The copy's collider must point to the copy's own body, not to the original's.
    EXPECT_EQ(copy->GetComponent<Collider>()->attachedRigidbody(), copy->GetComponent<Rigidbody>());
    // 500 / 3 is about 167 upwards, far above the 100 checked even after one step of gravity,
    // while the original, which gets no impulse, starts to fall.
    copy->GetComponent<Rigidbody>()->AddForce({0, 500, 0}, ForceMode::Impulse);
    Step();
    EXPECT_GT(copy->GetComponent<Rigidbody>()->velocity.y, 100);
    EXPECT_LT(original->GetComponent<Rigidbody>()->velocity.y, 0);
}

}  // namespace
}  // namespace hr::test
