// Objects, transforms, components, finding, copies and weak handles.
#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/Scene.h"
#include "support/Recorder.h"

namespace hr::test {
namespace {

// Builds small object trees and checks what transforms, lookups, weak handles and copies report
// after each change. World values are derived from local ones along the parent chain, so many
// checks set a local value on one object and read a world value on another. Destruction waits for
// the end of a frame, which is why Destroy is followed by Frame() before a handle is expected to
// read null. Tests that compare journal entries clear the journal just before the step they
// measure, so setup messages do not mix in.
class ObjectModel : public RuntimeTest {};

// Compares axis by axis, so a failure names the component that is off. The tolerance is needed
// because turning by 90 degrees in floats leaves a tiny remainder where 0 is expected.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(ObjectModel, WorldValuesFollowTheParentChain) {
    auto* parent = GameObject::Create("P");
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("C", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    // Parent yaw 90 turns the child's +Z offset to +X, doubled by the scale.
    ExpectNear(child->transform()->position(), {12, 0, 0});
    ExpectNear(child->transform()->forward(), {1, 0, 0});
    ExpectNear(child->transform()->right(), {0, 0, -1});
    ExpectNear(child->transform()->lossyScale(), {2, 2, 2});
    // Scale comes first, then rotation, then translation: {0, 1, 1} doubles to {0, 2, 2}, yaw 90
    // turns it to {2, 2, 0}, and the parent's position makes it {12, 2, 0}.
    ExpectNear(parent->transform()->TransformPoint({0, 1, 1}), {12, 2, 0});
    ExpectNear(parent->transform()->InverseTransformPoint({12, 2, 0}), {0, 1, 1});
    // A direction is only rotated. The result keeps length 1 although the parent scales by 2 and
    // sits at x = 10.
    ExpectNear(parent->transform()->TransformDirection({0, 0, 1}), {1, 0, 0});

    // Setting a world position solves for the local one: {10, 5, 0} minus the parent's {10, 0, 0}
    // leaves {0, 5, 0}, the yaw does not touch Y, and dividing by the scale 2 gives 2.5.
    child->transform()->SetPosition({10, 5, 0});
    ExpectNear(child->transform()->localPosition(), {0, 2.5f, 0});
}

TEST_F(ObjectModel, ReparentingKeepsWorldPlacementOnlyWhenAsked) {
    auto* a = GameObject::Create("A");
    a->transform()->SetLocalPosition({5, 0, 0});
    a->transform()->SetLocalEulerAngles({0, 45, 0});
    auto* c = GameObject::Create("C");
    c->transform()->SetLocalPosition({1, 2, 3});
    // With true, the local values are rewritten to cancel the new parent's offset and yaw, so the
    // world position and rotation stay put.
    c->transform()->SetParent(a->transform(), true);
    ExpectNear(c->transform()->position(), {1, 2, 3});
    ExpectNear(c->transform()->eulerAngles(), {0, 0, 0});

    auto* d = GameObject::Create("D");
    d->transform()->SetLocalPosition({1, 0, 0});
    // With false, the local values stay and the object moves in the world. Yaw 45 turns {1, 0, 0}
    // to about {0.707, 0, -0.707}, so D lands near {5.707, 0, -0.707}.
    d->transform()->SetParent(a->transform(), false);
    ExpectNear(d->transform()->localPosition(), {1, 0, 0});
    ExpectNear(d->transform()->position(), a->transform()->TransformPoint({1, 0, 0}));
    EXPECT_EQ(a->transform()->childCount(), 2);
    EXPECT_EQ(a->transform()->GetChild(0), c->transform());
    EXPECT_EQ(d->transform()->root(), a->transform());

    d->transform()->SetAsFirstSibling();
    EXPECT_EQ(a->transform()->GetChild(0), d->transform());
    d->transform()->SetParent(nullptr);
    EXPECT_EQ(d->transform()->parent(), nullptr);
    EXPECT_EQ(d->scene(), a->scene());

    LogCapture log;
    // C is still a child of A, so this move would close a loop and a walk up the parents would
    // never end. The call has to leave A as a root and log the refusal.
    a->transform()->SetParent(c->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr) << "an object cannot move under its own child";
    EXPECT_TRUE(log.Contains("descendant"));
}

TEST_F(ObjectModel, RotateLookAtAndSpaces) {
    auto* go = GameObject::Create("R");
    Transform* t = go->transform();
    t->SetLocalEulerAngles({0, 90, 0});
    // The yaw has already turned forward to +X. A positive pitch tips forward downwards, hence -Y.
    t->Rotate({90, 0, 0}, Space::Self);  // pitch about its own right axis (world -Z)
    ExpectNear(t->forward(), {0, -1, 0});
    t->SetLocalEulerAngles({0, 90, 0});
    // Forward already lies along world +X, the axis of this turn, so it does not change; only up
    // swings, from +Y to +Z.
    t->Rotate({90, 0, 0}, Space::World);  // pitch about world +X
    ExpectNear(t->forward(), {1, 0, 0});
    ExpectNear(t->up(), {0, 0, 1});

    // With the object at the origin, the target point is also the direction to look in. Its
    // distance must not matter, so {0, 0, -5} gives a forward of length 1.
    t->SetPosition({0, 0, 0});
    t->LookAt(Vector3{0, 0, -5});
    ExpectNear(t->forward(), {0, 0, -1});
    ExpectNear(t->eulerAngles(), {0, 180, 0});
    t->LookAt(Vector3{3, 0, 0});
    ExpectNear(t->forward(), {1, 0, 0});
}

TEST_F(ObjectModel, ComponentsAreFoundOnTheObjectItsChildrenAndParents) {
    auto* root = GameObject::Create("Root");
    auto* mid = GameObject::Create("Mid", root->transform());
    auto* leaf = GameObject::Create("Leaf", mid->transform());
    auto* r = leaf->AddComponent<Recorder>();
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), r);
    // The upward search covers Mid and Root but never goes down to Leaf, where the only Recorder
    // is.
    EXPECT_EQ(mid->GetComponentInParent<Recorder>(), nullptr);
    EXPECT_EQ(r->GetComponent<Transform>(), leaf->transform());
    leaf->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
    // The count takes in the starting object itself and the inactive leaf: Root, Mid and Leaf.
    EXPECT_EQ(root->GetComponentsInChildren<Transform>(true).size(), 3u);
}

// A component with a second base, so the looked-for part sits away from the object's start.
struct Tagged {
    // The virtual destructor gives this base a vtable. Without one, a compiler may lay out the
    // Behaviour base first, and the offset these lookups are meant to cross would move to the
    // other base.
    virtual ~Tagged() = default;
    int mark = 7;
};
// Tagged is listed first on purpose: pointers to the Tagged part and to the Behaviour part of one
// object then differ, so a lookup that merely reinterprets the address fails.
class TaggedBehaviour : public Tagged, public Behaviour {};
class OtherBehaviour : public Behaviour {};

TEST_F(ObjectModel, ComponentLookupsCastByTheComponentsOwnType) {
    // Asked many times over and in mixed order: the remembered casts must give what a cast gives,
    // offsets of a second base included, and never a component of another type.
    auto* go = GameObject::Create("Mixed");
    // The order of adding decides the answers below: a lookup returns the first match, so
    // Behaviour gives this one and TaggedBehaviour gives the first of the two tagged ones.
    auto* other = go->AddComponent<OtherBehaviour>();
    auto* tagged = go->AddComponent<TaggedBehaviour>();
    auto* second = go->AddComponent<TaggedBehaviour>();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(go->GetComponent<TaggedBehaviour>(), tagged);
        EXPECT_EQ(go->GetComponent<Tagged>(), static_cast<Tagged*>(tagged));
        // Reading the field through a wrongly shifted pointer would not give 7.
        EXPECT_EQ(go->GetComponent<Tagged>()->mark, 7);
        EXPECT_EQ(go->GetComponent<OtherBehaviour>(), other);
        EXPECT_EQ(go->GetComponent<Behaviour>(), other);
        EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
        std::vector<Tagged*> all = go->GetComponents<Tagged>();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[1], static_cast<Tagged*>(second));
        // The three added behaviours count; the object's Transform is a component but not a
        // Behaviour.
        EXPECT_EQ(go->GetComponents<Behaviour>().size(), 3u);
    }
    // Many types met by one lookup (the table grows) still answer right.
    std::vector<GameObject*> objects;
    for (int i = 0; i < 40; ++i) objects.push_back(GameObject::Create("O" + std::to_string(i)));
    for (GameObject* o : objects) o->AddComponent<Recorder>();
    EXPECT_EQ(objects[39]->GetComponent<Tagged>(), nullptr);
    EXPECT_NE(objects[39]->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(go->GetComponent<Tagged>(), static_cast<Tagged*>(tagged));
}

TEST_F(ObjectModel, CachedWorldValuesFollowEveryKindOfChange) {
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    a->transform()->SetLocalPosition({1, 0, 0});
    b->transform()->SetLocalPosition({0, 5, 0});
    auto* child = GameObject::Create("C", a->transform());
    child->transform()->SetLocalPosition({0, 0, 2});
    // The reads in this test also matter as steps: each one gives the cache a value that the next
    // change has to make stale.
    ExpectNear(child->transform()->position(), {1, 0, 2});
    // An unrelated move leaves it; the parent's move carries it along, even two levels up.
    b->transform()->SetLocalPosition({0, 6, 0});
    ExpectNear(child->transform()->position(), {1, 0, 2});
    auto* grandchild = GameObject::Create("G", child->transform());
    ExpectNear(grandchild->transform()->position(), {1, 0, 2});
    // The child's offset {0, 0, 2} doubles to {0, 0, 4}, and A adds {1, 0, 0}. The grandchild is
    // read without reading the child first, so the refresh has to pass through the level between.
    a->transform()->SetLocalScale({2, 2, 2});
    ExpectNear(grandchild->transform()->position(), {1, 0, 4});
    // A new parent with the same local values moves it too.
    child->transform()->SetParent(b->transform(), false);
    ExpectNear(child->transform()->position(), {0, 6, 2});
    ExpectNear(grandchild->transform()->position(), {0, 6, 2});
    // Setting a value back to what it was gives the first placement again.
    child->transform()->SetLocalPosition({0, 0, 3});
    ExpectNear(grandchild->transform()->position(), {0, 6, 3});
    child->transform()->SetLocalPosition({0, 0, 2});
    ExpectNear(grandchild->transform()->position(), {0, 6, 2});
}

TEST_F(ObjectModel, FindingByNamePathAndTag) {
    auto* a = GameObject::Create("Canvas");
    auto* b = GameObject::Create("Pedal", a->transform());
    b->tag = "Player";
    auto* twin = GameObject::Create("Pedal", a->transform());
    EXPECT_EQ(GameObject::Find("Canvas/Pedal"), b);
    // A bare name also reaches an object that is not a root.
    EXPECT_EQ(GameObject::Find("Pedal"), b);
    EXPECT_EQ(GameObject::FindWithTag("Player"), b);
    // Siblings may share a name. The first keeps the plain path and the second gets "#2", so each
    // path leads back to one object.
    EXPECT_EQ(twin->Path(), "Canvas/Pedal#2");
    EXPECT_EQ(FindObjectByPath("Canvas/Pedal#2"), twin);
    b->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr) << "inactive objects are not found by tag";
    EXPECT_EQ(FindObjectByPath("Canvas/Pedal"), b) << "paths reach inactive objects";
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Player").empty());
}

TEST_F(ObjectModel, WeakHandlesReadNullOnceTheTargetIsDestroyed) {
    auto* go = GameObject::Create("W");
    auto* r = go->AddComponent<Recorder>();
    Ref<GameObject> obj(go);
    Ref<Recorder> comp(r);
    Destroy(r);
    EXPECT_TRUE(comp) << "destruction waits for the end of the frame";
    Frame();
    EXPECT_FALSE(comp);
    EXPECT_TRUE(obj);
    Destroy(go);
    Frame();
    EXPECT_FALSE(obj);
    EXPECT_EQ(obj.get(), nullptr);
    // A new object in the freed slot is not mistaken for the old one.
    auto* fresh = GameObject::Create("Fresh");
    EXPECT_FALSE(obj);
    EXPECT_TRUE(Ref<GameObject>(fresh));
}

TEST_F(ObjectModel, InstantiateCopiesFieldsAndRemapsReferencesInsideTheCopy) {
    auto* outside = GameObject::Create("Outside");
    auto* tpl = GameObject::Create("Racer");
    tpl->tag = "opponent";
    tpl->layer = 3;
    auto* body = GameObject::Create("Body", tpl->transform());
    body->transform()->SetLocalPosition({0, 1, 0});
    auto* r = tpl->AddComponent<Recorder>();
    // The label prefixes this recorder's journal lines. The copy's own Awake must already write
    // "racer", so fields have to be copied before Awake runs.
    r->label = "racer";
    r->counter = 7;
    r->other = body;  // inside the template: must point into the copy
    auto* br = body->AddComponent<Recorder>();
    br->other = outside;  // outside: must stay
    br->SetEnabled(false);
    journal().clear();

    // The given placement applies to the copied root only. Body keeps its local {0, 1, 0}, which
    // the yaw leaves alone, so it ends at {5, 1, 0}.
    GameObject* copy = Instantiate(tpl, Vector3{5, 0, 0}, Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Racer(Clone)");
    EXPECT_EQ(copy->tag, "opponent");
    EXPECT_EQ(copy->layer, 3);
    ExpectNear(copy->transform()->position(), {5, 0, 0});
    Transform* copyBody = copy->transform()->Find("Body");
    ASSERT_NE(copyBody, nullptr);
    ExpectNear(copyBody->position(), {5, 1, 0});
    auto* cr = copy->GetComponent<Recorder>();
    EXPECT_EQ(cr->counter, 7);
    EXPECT_EQ(cr->other.get(), copyBody->gameObject());
    auto* cbr = copyBody->gameObject()->GetComponent<Recorder>();
    EXPECT_EQ(cbr->other.get(), outside);
    EXPECT_FALSE(cbr->enabled());
    // The copy woke as it was made; its disabled behaviour did not get OnEnable.
    EXPECT_EQ(journal(), (std::vector<std::string>{"racer.Awake", "racer.OnEnable", "Body.Awake"}));

    // Given a component, the call copies its whole object and returns the matching component of
    // the copy. The parent check shows that Body was copied along and the reference moved to it.
    auto* cc = Instantiate(r, Vector3{0, 0, 0}, Identity());
    EXPECT_NE(cc, r);
    EXPECT_EQ(cc->other->transform()->parent(), cc->transform());
}

TEST_F(ObjectModel, InactiveTemplatesMakeInactiveCopies) {
    auto* tpl = GameObject::Create("T");
    tpl->AddComponent<Recorder>();
    tpl->SetActive(false);
    journal().clear();
    GameObject* copy = Instantiate(tpl);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(journal().empty());
    // The first activation wakes the copy: Awake was held back until now and comes before
    // OnEnable.
    copy->SetActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"T(Clone).Awake", "T(Clone).OnEnable"}));
}

/// A transform kind of its own, as UI rect transforms are.
class PanelTransform : public Transform {};

TEST_F(ObjectModel, ATransformKindReplacesTheTransformAndKeepsTheTree) {
    auto* parent = GameObject::Create("Parent");
    auto* go = GameObject::Create("Panel", parent->transform());
    go->transform()->SetLocalPosition({1, 2, 3});
    auto* kid = GameObject::Create("Kid", go->transform());
    // Adding a transform kind swaps out the existing transform, so a Transform pointer taken
    // earlier is no longer the object's transform. The local values and the links to parent and
    // children must pass to the new one.
    auto* t = go->AddComponent<PanelTransform>();
    EXPECT_EQ(go->transform(), t);
    EXPECT_EQ(go->GetComponents<Transform>().size(), 1u);
    EXPECT_EQ(t->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(t->parent(), parent->transform());
    EXPECT_EQ(parent->transform()->GetChild(0), t);
    EXPECT_EQ(kid->transform()->parent(), t);
    EXPECT_EQ(FindObjectByPath("Parent/Panel/Kid"), kid);
}

TEST_F(ObjectModel, DontDestroyOnLoadOnlyMovesRoots) {
    auto* root = GameObject::Create("Keep");
    auto* child = GameObject::Create("Child", root->transform());
    LogCapture log;
    DontDestroyOnLoad(child);
    EXPECT_TRUE(log.Contains("root objects"));
    DontDestroyOnLoad(root);
    EXPECT_EQ(root->scene()->name, "DontDestroyOnLoad");
    // The child was refused on its own but moves along with its root.
    EXPECT_EQ(child->scene(), root->scene());
}

}  // namespace
}  // namespace hr::test
