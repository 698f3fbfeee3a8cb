// Contact messages: which pairs message (the collider matrix), when (enter, stay, exit), to whom
// (the collider's object and its body's object), and what switching things off does.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestSupport.h"

namespace hr::test {
namespace {

class ContactMessages : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Physics::gravity = Vector3(0);  // bodies stay where they are put
    }
};

/// Moves its object a fixed step along +X in every FixedUpdate.
class Slider : public Behaviour {
public:
    float step = 0.5f;
    void FixedUpdate() override { transform()->Translate({step, 0, 0}, Space::World); }
};

struct MatrixCase {
    Body bodyA;
    bool triggerA;
    Body bodyB;
    bool triggerB;
    const char* expect;  // "", "Trigger" or "Collision"
};

TEST_F(ContactMessages, EachCellOfTheColliderMatrix) {
    using B = Body;
    const MatrixCase cases[] = {
        // static against everything
        {B::None, false, B::None, false, ""},
        {B::None, false, B::None, true, ""},
        {B::None, true, B::None, true, ""},
        {B::None, false, B::Kinematic, false, ""},
        {B::None, false, B::Kinematic, true, "Trigger"},
        {B::None, true, B::Kinematic, false, "Trigger"},
        {B::None, true, B::Kinematic, true, "Trigger"},
        {B::None, false, B::Dynamic, false, "Collision"},
        {B::None, false, B::Dynamic, true, "Trigger"},
        {B::None, true, B::Dynamic, false, "Trigger"},
        {B::None, true, B::Dynamic, true, "Trigger"},
        // kinematic against kinematic and dynamic
        {B::Kinematic, false, B::Kinematic, false, ""},
        {B::Kinematic, false, B::Kinematic, true, "Trigger"},
        {B::Kinematic, true, B::Kinematic, true, "Trigger"},
        {B::Kinematic, false, B::Dynamic, false, "Collision"},
        {B::Kinematic, false, B::Dynamic, true, "Trigger"},
        {B::Kinematic, true, B::Dynamic, false, "Trigger"},
        {B::Kinematic, true, B::Dynamic, true, "Trigger"},
        // dynamic against dynamic
        {B::Dynamic, false, B::Dynamic, false, "Collision"},
        {B::Dynamic, false, B::Dynamic, true, "Trigger"},
        {B::Dynamic, true, B::Dynamic, true, "Trigger"},
    };
    for (const MatrixCase& c : cases) {
        Runtime::Get().Reset();
        Physics::gravity = Vector3(0);
        journal().clear();
        Box("A", {0, 0, 0}, {1, 1, 1}, c.bodyA, c.triggerA);
        Box("B", {0.6f, 0, 0}, {1, 1, 1}, c.bodyB, c.triggerB);
        Step();
        std::vector<std::string> expected;
        if (*c.expect) {
            expected.push_back(std::string("A.") + c.expect + "Enter(B)");
            expected.push_back(std::string("B.") + c.expect + "Enter(A)");
        }
        EXPECT_EQ(Filter("Enter"), expected) << "A body " << int(c.bodyA) << " trigger " << c.triggerA << ", B body "
                                             << int(c.bodyB) << " trigger " << c.triggerB;
    }
}

TEST_F(ContactMessages, TriggerEntersOnFirstTouchingStepStaysThenExitsOnTheFirstStepApart) {
    Box("Zone", {0, 0, 0}, {1, 1, 1}, Body::None, true);
    GameObject* runner = Sphere("Runner", {-2.2f, 0, 0}, 0.5f, Body::Kinematic);
    runner->AddComponent<Slider>();
    // After step k the runner is at x = -2.2 + 0.5 k; it overlaps the zone while |x| < 1 (steps 3 to 6).
    std::vector<std::string> perStep;
    for (int k = 1; k <= 8; ++k) {
        journal().clear();
        Step();
        std::string got;
        for (auto& e : Filter("Runner.")) got += e + " ";
        perStep.push_back(got);
    }
    EXPECT_EQ(perStep, (std::vector<std::string>{"", "", "Runner.TriggerEnter(Zone) ", "Runner.TriggerStay(Zone) ",
                                                  "Runner.TriggerStay(Zone) ", "Runner.TriggerStay(Zone) ",
                                                  "Runner.TriggerExit(Zone) ", ""}));
}

TEST_F(ContactMessages, SolidContactEntersOnceStaysWhileTouchingAndExitsWhenPulledApart) {
    Box("Wall", {0, 0, 0}, {1, 4, 4});
    GameObject* ball = Sphere("Ball", {-1.5f, 0, 0}, 0.5f, Body::Dynamic);
    Rigidbody* rb = ball->GetComponent<Rigidbody>();
    rb->velocity = {5, 0, 0};
    Steps(30);
    EXPECT_EQ(Filter("Ball.CollisionEnter(Wall)").size(), 1u);
    EXPECT_GE(Filter("Ball.CollisionStay(Wall)").size(), 20u);
    EXPECT_TRUE(Filter("CollisionExit").empty());
    const Collision& hit = ball->GetComponent<ContactLog>()->lastCollision;
    EXPECT_EQ(hit.gameObject.get()->name, "Wall");
    EXPECT_EQ(hit.rigidbody.get(), nullptr);
    ASSERT_GE(hit.contactCount, 1);
    EXPECT_NEAR(hit.contacts[0].normal.x, -1, 1e-3);  // from the wall towards the ball
    EXPECT_NEAR(hit.contacts[0].point.x, -0.5f, 0.02f);
    // The wall sees the mirror image: the ball's normal and the ball as the other side.
    const Collision& seen = GameObject::Find("Wall")->GetComponent<ContactLog>()->lastCollision;
    EXPECT_EQ(seen.rigidbody.get(), rb);
    EXPECT_NEAR(seen.contacts[0].normal.x, 1, 1e-3);

    journal().clear();
    rb->velocity = {-5, 0, 0};
    Steps(3);
    EXPECT_EQ(Filter("Ball."), (std::vector<std::string>{"Ball.CollisionExit(Wall)"}));
}

TEST_F(ContactMessages, ImpactReportsRelativeVelocityAndImpulse) {
    Box("Wall", {0, 0, 0}, {1, 4, 4});
    GameObject* ball = Sphere("Ball", {-0.95f, 0, 0}, 0.5f, Body::Dynamic);
    ball->GetComponent<Rigidbody>()->mass = 2;
    ball->GetComponent<Rigidbody>()->velocity = {4, 0, 0};
    Step();
    ASSERT_EQ(Filter("Ball.CollisionEnter(Wall)").size(), 1u);
    const Collision& hit = ball->GetComponent<ContactLog>()->lastCollision;
    EXPECT_NEAR(hit.relativeVelocity.x, -4, 1e-3);  // the wall's velocity minus the ball's
    EXPECT_NEAR(hit.impulse.x, -8, 0.2);            // stopping 2 kg at 4 m/s
}

TEST_F(ContactMessages, ColliderOnAChildReportsToItsObjectAndToTheParentBody) {
    GameObject* car = GameObject::Create("Car");
    Rigidbody* rb = AddBody(car, Body::Kinematic);
    car->AddComponent<ContactLog>()->SetEnabled(false);  // contact messages reach disabled behaviours
    GameObject* hull = Box("Hull", {0, 0, 0}, {1, 1, 1}, Body::None, false, car->transform());
    GameObject* plain = GameObject::Create("Plain");  // a parent without a body gets nothing
    Box("Badge", {5, 0, 0}, {1, 1, 1}, Body::None, false, plain->transform());
    plain->AddComponent<ContactLog>();
    Box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
    Box("Zone2", {5, 0, 0}, {2, 2, 2}, Body::None, true);
    EXPECT_EQ(hull->GetComponent<Collider>()->attachedRigidbody(), rb);
    Step();
    std::vector<std::string> got = Filter("Enter");
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"Car.TriggerEnter(Zone)", "Hull.TriggerEnter(Zone)",
                                             "Zone.TriggerEnter(Hull)"}));
}

TEST_F(ContactMessages, SwitchingAColliderOffEndsTheContactWithoutExitAndSwitchingOnEntersAgain) {
    enum class How { Deactivate, Disable, Destroy };
    for (How how : {How::Deactivate, How::Disable, How::Destroy}) {
        Runtime::Get().Reset();
        Physics::gravity = Vector3(0);
        Box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
        GameObject* runner = Sphere("Runner", {0, 0, 0}, 0.5f, Body::Kinematic);
        Steps(2);
        journal().clear();
        if (how == How::Deactivate) runner->SetActive(false);
        if (how == How::Disable) runner->GetComponent<Collider>()->SetEnabled(false);
        if (how == How::Destroy) Destroy(runner);
        Steps(3);  // Destroy takes effect at the end of the first of these frames
        EXPECT_TRUE(Filter("Exit").empty()) << int(how);
        if (how == How::Destroy) continue;
        EXPECT_TRUE(Filter("Trigger").empty()) << int(how);
        if (how == How::Deactivate) runner->SetActive(true);
        if (how == How::Disable) runner->GetComponent<Collider>()->SetEnabled(true);
        Step();
        EXPECT_EQ(Filter("Enter").size(), 2u) << int(how);
    }
}

/// Destroys the object of any "Victim" that enters, at once.
class Crusher : public Behaviour {
public:
    void OnTriggerEnter(Collider* other) override {
        if (other->gameObject()->name.rfind("Victim", 0) == 0) Runtime::Get().DestroyNow(other->gameObject());
    }
};

/// Switches its own object off when something enters.
class Shy : public Behaviour {
public:
    void OnTriggerEnter(Collider*) override { gameObject()->SetActive(false); }
};

TEST_F(ContactMessages, ObjectsDestroyedOrSwitchedOffByAHandlerGetNoFurtherMessages) {
    GameObject* press = Box("Press", {0, 0, 0}, {4, 4, 4}, Body::None, true);
    press->AddComponent<Crusher>();
    Sphere("Victim1", {0, 0, 0}, 0.5f, Body::Kinematic);
    Sphere("Victim2", {1, 0, 0}, 0.5f, Body::Kinematic);
    GameObject* shy = Sphere("Shy", {-1, 0, 0}, 0.5f, Body::Kinematic, true);
    shy->AddComponent<Shy>();
    Box("Corner", {-1, 0, 0}, {1, 1, 1}, Body::None, true);  // its pair with Shy comes after Press's
    Steps(3);
    // The press saw everyone enter; the victims died before their own half of the message; the shy
    // one left the world without an exit, and its later pair with the corner was never sent.
    std::vector<std::string> got = journal();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"Press.TriggerEnter(Shy)", "Press.TriggerEnter(Victim1)",
                                             "Press.TriggerEnter(Victim2)", "Shy.TriggerEnter(Press)"}));
    EXPECT_EQ(GameObject::Find("Victim1"), nullptr);
    EXPECT_FALSE(shy->activeSelf());
}

TEST_F(ContactMessages, TogglingTriggerMidContactEndsOneKindAndStartsTheOther) {
    GameObject* block = Box("Block", {0, 0, 0}, {1, 1, 1});
    GameObject* crate = Box("Crate", {0.8f, 0, 0}, {1, 1, 1}, Body::Dynamic);
    crate->GetComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeAll;  // stays overlapping
    Step();
    EXPECT_EQ(Filter("Crate.CollisionEnter(Block)").size(), 1u);
    journal().clear();
    block->GetComponent<Collider>()->isTrigger = true;
    Step();
    EXPECT_EQ(Filter("Crate."), (std::vector<std::string>{"Crate.CollisionExit(Block)", "Crate.TriggerEnter(Block)"}));
    journal().clear();
    Step();
    EXPECT_EQ(Filter("Crate."), (std::vector<std::string>{"Crate.TriggerStay(Block)"}));
    journal().clear();
    block->GetComponent<Collider>()->isTrigger = false;
    Step();
    EXPECT_EQ(Filter("Crate."), (std::vector<std::string>{"Crate.TriggerExit(Block)", "Crate.CollisionEnter(Block)"}));
}

TEST_F(ContactMessages, StaticTriggerMovedByGameCodeMeetsABodyAtRestBeforeAndAfterSettling) {
    // A trap part swept past a standing runner, parked, then moved back much later: the first
    // pass runs while the part counts as moving, the second after it settled among the statics.
    GameObject* blade = Box("Blade", {-2.2f, 0, 0}, {1, 1, 1}, Body::None, true);
    auto* slider = blade->AddComponent<Slider>();
    Sphere("Runner", {0, 0, 0}, 0.5f, Body::Kinematic);
    Steps(8);  // -2.2 -> 1.8: overlapping at steps 3 to 6
    EXPECT_EQ(Filter("Runner."), (std::vector<std::string>{"Runner.TriggerEnter(Blade)", "Runner.TriggerStay(Blade)",
                                                          "Runner.TriggerStay(Blade)", "Runner.TriggerStay(Blade)",
                                                          "Runner.TriggerExit(Blade)"}));
    slider->step = 0;
    Steps(80);
    journal().clear();
    blade->transform()->SetPosition({0.5f, 0, 0});
    Step();
    EXPECT_EQ(Filter("Runner."), (std::vector<std::string>{"Runner.TriggerEnter(Blade)"}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.5f, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Blade");
}

TEST_F(ContactMessages, AStillPairKeepsItsAnswerOnlyWhileNeitherShapeChanges) {
    // A runner by the corner of a turned zone, inside its bounds either way: whether they overlap
    // is worked out again whenever either shape changes, by a parent's turn, a new size, or a move.
    GameObject* rig = GameObject::Create("Rig");
    rig->transform()->SetEulerAngles({0, 45, 0});
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true, rig->transform());
    GameObject* runner = Sphere("Runner", {1.1f, 0, 1.1f}, 0.2f, Body::Kinematic);
    struct Change {
        const char* what;
        std::function<void()> apply;
        const char* expect;  // the runner's message in the step after the change
    };
    const Change changes[] = {
        {"placed off the turned zone's face", [] {}, ""},
        {"nothing", [] {}, ""},
        {"parent turned square", [&] { rig->transform()->SetEulerAngles({0, 0, 0}); }, "Runner.TriggerEnter(Zone)"},
        {"nothing", [] {}, "Runner.TriggerStay(Zone)"},
        {"parent turned back", [&] { rig->transform()->SetEulerAngles({0, 45, 0}); }, "Runner.TriggerExit(Zone)"},
        {"nothing", [] {}, ""},
        {"zone lengthened", [&] { zone->GetComponent<BoxCollider>()->size = {2, 2, 3}; }, "Runner.TriggerEnter(Zone)"},
        {"nothing", [] {}, "Runner.TriggerStay(Zone)"},
        {"runner moved out", [&] { runner->transform()->SetPosition({1.3f, 0, 1.3f}); }, "Runner.TriggerExit(Zone)"},
        {"runner grown", [&] { runner->GetComponent<SphereCollider>()->radius = 0.4f; }, "Runner.TriggerEnter(Zone)"},
    };
    for (const Change& c : changes) {
        journal().clear();
        c.apply();
        Step();
        std::string got;
        for (auto& e : Filter("Runner.")) got += e;
        EXPECT_EQ(got, c.expect) << c.what;
    }
}

TEST_F(ContactMessages, PartsOfOneBodyNeverTouchEachOther) {
    GameObject* root = Box("Root", {0, 0, 0}, {1, 1, 1}, Body::Dynamic);
    Box("Part", {0.5f, 0, 0}, {1, 1, 1}, Body::None, true, root->transform());
    Steps(2);
    EXPECT_TRUE(journal().empty());
    EXPECT_NEAR(root->transform()->position().x, 0, 1e-5);
}

TEST_F(ContactMessages, AddingABodyAtRunTimeMakesAStaticColliderMessage) {
    GameObject* obstacle = Box("Obstacle", {0, 0, 0}, {1, 1, 1});
    Box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
    Step();
    EXPECT_TRUE(Filter("Enter").empty());
    Rigidbody* rb = obstacle->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    EXPECT_EQ(obstacle->GetComponent<Collider>()->attachedRigidbody(), rb);
    Step();
    EXPECT_EQ(Filter("Enter").size(), 2u);
    journal().clear();
    Destroy(rb);
    Frame(0.02);  // the body goes at the end of this frame
    Step();
    EXPECT_EQ(obstacle->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(Filter("Exit").size(), 2u) << "a pair that stops qualifying ends with an exit";
}

}  // namespace
}  // namespace hr::test
