// Helpers shared by the physics tests: a behaviour that journals every contact message it gets,
// and builders for colliders and bodies.
#pragma once

#include <string>

#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/Collision.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "support/Recorder.h"

namespace hr::test {

/// Journals "<object>.<Message>(<other object>)" for each contact message.
class ContactLog : public Behaviour {
public:
    Collision lastCollision;

    void Note(const char* what, Collider* other) {
        journal().push_back(gameObject()->name + "." + what + "(" + (other ? other->gameObject()->name : "?") + ")");
    }
    void OnTriggerEnter(Collider* o) override { Note("TriggerEnter", o); }
    void OnTriggerStay(Collider* o) override { Note("TriggerStay", o); }
    void OnTriggerExit(Collider* o) override { Note("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override { lastCollision = c, Note("CollisionEnter", c.collider); }
    void OnCollisionStay(const Collision& c) override { lastCollision = c, Note("CollisionStay", c.collider); }
    void OnCollisionExit(const Collision& c) override { lastCollision = c, Note("CollisionExit", c.collider); }
};

inline void RegisterPhysicsTestTypes() {
    RegisterTestTypes();
    RegisterComponent<ContactLog, Behaviour>("ContactLog");
}

enum class Body { None, Kinematic, Dynamic };

/// A clean runtime with one fixed step per Step() call.
class PhysicsTest : public RuntimeTest {
protected:
    void SetUp() override {
        RegisterPhysicsTestTypes();
        RuntimeTest::SetUp();
    }
    /// One frame of exactly one fixed step.
    static void Step() { Frame(0.02); }
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }

    /// An object with a box collider (and a body), journaling its contacts.
    static GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size, Body body = Body::None,
                           bool trigger = false, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetPosition(pos);
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        AddBody(go, body);
        go->AddComponent<ContactLog>();
        return go;
    }
    static GameObject* Sphere(const std::string& name, const Vector3& pos, float radius, Body body = Body::None,
                              bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* c = go->AddComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        AddBody(go, body);
        go->AddComponent<ContactLog>();
        return go;
    }
    static Rigidbody* AddBody(GameObject* go, Body body) {
        if (body == Body::None) return nullptr;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->isKinematic = body == Body::Kinematic;
        return rb;
    }
    /// A wide static floor whose top is at y = 0.
    static GameObject* Floor() {
        GameObject* go = GameObject::Create("Floor");
        go->transform()->SetPosition({0, -0.5f, 0});
        go->AddComponent<BoxCollider>()->size = {40, 1, 40};
        return go;
    }
};

}  // namespace hr::test
