// Ray casts and overlap queries, and the shapes they see: scale, rotation, capsule direction, bounds.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "physics/MeshCollider.h"

namespace hr::test {
namespace {

// Casts rays and overlap shapes into small scenes and compares the colliders found with names and
// distances worked out by hand. Most tests query straight after building, without a step, so new
// colliders and changed transforms have to be visible at once. Physics::queriesHitTriggers is
// shared by all queries: a test that changes it affects its own later checks, so their order
// matters.
class Queries : public PhysicsTest {
protected:
    /// A floor (top at 0, layer 0), a box on layer 2 (top at 2.5) and a trigger ball on layer 5
    /// (top at 4.5), all under the point (0, 10, 0).
    void BuildColumn() {
        Floor();
        Box("Ignored", {0, 2, 0}, {1, 1, 1})->layer = 2;
        Sphere("Ball", {0, 4, 0}, 0.5f, Body::None, true)->layer = 5;
    }
};

// One cast down the column; expectDistance is not read when expectName is null.
struct RayCase {
    int layerMask;
    float maxDistance;
    bool hitTriggers;
    const char* expectName;  // nullptr: no hit
    float expectDistance;
};

TEST_F(Queries, RaycastHitsTheNearestColliderOnTheMaskWithinMaxDistance) {
    BuildColumn();
    // From y = 10 the tops at 4.5, 2.5 and 0 give distances 5.5, 7.5 and 10. A limit of 5 ends
    // just short of the ball, and nothing is on layer 7.
    const RayCase cases[] = {
        {Physics::DefaultRaycastLayers, Physics::Infinity, true, "Ball", 5.5f},
        {Physics::DefaultRaycastLayers, Physics::Infinity, false, "Floor", 10},  // layer 2 left out by default
        {Physics::AllLayers, Physics::Infinity, false, "Ignored", 7.5f},
        {1 << 2, Physics::Infinity, true, "Ignored", 7.5f},
        {Physics::DefaultRaycastLayers, 5.0f, true, nullptr, 0},
        {Physics::DefaultRaycastLayers, 10.0f, false, "Floor", 10},  // a hit exactly at the limit counts
        {1 << 7, Physics::Infinity, true, nullptr, 0},
    };
    for (const RayCase& c : cases) {
        Physics::queriesHitTriggers = c.hitTriggers;
        RaycastHit hit;
        // The direction is 3 long, yet distances and the limit stay in world units. The overload
        // without a hit gets a unit direction and must agree.
        bool any = Physics::Raycast({0, 10, 0}, {0, -3, 0}, hit, c.maxDistance, c.layerMask);
        EXPECT_EQ(Physics::Raycast({0, 10, 0}, {0, -1, 0}, c.maxDistance, c.layerMask), any);
        if (!c.expectName) {
            EXPECT_FALSE(any) << c.layerMask << " " << c.maxDistance;
            continue;
        }
        ASSERT_TRUE(any) << c.expectName;
        EXPECT_EQ(hit.collider->gameObject()->name, c.expectName);
        EXPECT_NEAR(hit.distance, c.expectDistance, 1e-4);
        EXPECT_NEAR(hit.point.y, 10 - c.expectDistance, 1e-4);
        EXPECT_NEAR(hit.normal.y, 1, 1e-4);
        EXPECT_EQ(hit.transform(), hit.collider->transform());
    }
}

TEST_F(Queries, RaycastAllListsEveryHitNearestFirst) {
    BuildColumn();
    std::vector<RaycastHit> hits = Physics::RaycastAll({0, 10, 0}, {0, -1, 0}, Physics::Infinity, Physics::AllLayers);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.collider->gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ball", "Ignored", "Floor"}));
    // The default mask drops the box on layer 2, leaving the ball and the floor.
    EXPECT_EQ(Physics::RaycastAll({0, 10, 0}, {0, -1, 0}).size(), 2u);
}

TEST_F(Queries, RaysStartingInsideAColliderOrPointingAwayMissIt) {
    Box("Crate", {0, 0, 0}, {2, 2, 2});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({5, 0, 0}, {1, 0, 0}));
    // A zero direction is a plain miss.
    EXPECT_FALSE(Physics::Raycast({5, 0, 0}, {0, 0, 0}));
    // The same start turned round does hit, so the misses above are not due to an absent crate.
    EXPECT_TRUE(Physics::Raycast({5, 0, 0}, {-1, 0, 0}));
}

struct ShapeRay {
    Vector3 origin, direction;
    float distance;  // negative: miss
};

TEST_F(Queries, ShapesFollowScaleRotationCentreAndCapsuleDirection) {
    // Box: size 1, object scaled (2, 1, 1) and turned 90 degrees about Y: 1 wide in X, 2 deep in Z.
    GameObject* box = Box("Box", {0, 0, 0}, {1, 1, 1});
    box->transform()->SetLocalScale({2, 1, 1});
    box->transform()->SetEulerAngles({0, 90, 0});
    // Sphere: radius 0.5 on an object scaled (1, 3, 2): radius 1.5.
    GameObject* ball = Sphere("Ball", {20, 0, 0}, 0.5f);
    // The largest of the three scales counts: 0.5 * 3 = 1.5, so the ball stays round and both its
    // rays stop 1.5 before the centre.
    ball->transform()->SetLocalScale({1, 3, 2});
    // Capsule along Z, centre (0, 0, 1) in the object, 3 long: from z = -0.5 to 2.5 around x = 40.
    GameObject* pill = GameObject::Create("Pill");
    pill->transform()->SetPosition({40, 0, 0});
    auto* cap = pill->AddComponent<CapsuleCollider>();
    // 2 stands for the Z axis. The radius keeps its default, which the expected distances take to
    // be 0.5.
    cap->direction = 2;
    cap->height = 3;
    cap->center = {0, 0, 1};
    // The pill's far cap is centred at z = 2.5 - 0.5 = 2. A ray down at z = 2.3 is 0.3 off that
    // centre and meets the surface at height sqrt(0.25 - 0.09) = 0.4, after 4.6. At z = 3 it
    // passes the end, and at x = 40.6 the side.
    const ShapeRay rays[] = {
        {{0, 0, -5}, {0, 0, 1}, 4.0f},    {{-5, 0, 0}, {1, 0, 0}, 4.5f},
        {{20, 0, -5}, {0, 0, 1}, 3.5f},   {{20, 10, 0}, {0, -1, 0}, 8.5f},
        {{40, 0, -5}, {0, 0, 1}, 4.5f},   {{40, 5, 2}, {0, -1, 0}, 4.5f},
        {{40, 5, 2.3f}, {0, -1, 0}, 5 - std::sqrt(0.25f - 0.09f)},
        {{40, 5, 3}, {0, -1, 0}, -1},     {{40.6f, 5, 1}, {0, -1, 0}, -1},
    };
    for (const ShapeRay& r : rays) {
        RaycastHit hit;
        bool any = Physics::Raycast(r.origin, r.direction, hit, 100);
        if (r.distance < 0) {
            EXPECT_FALSE(any) << r.origin.x << "," << r.origin.y << "," << r.origin.z;
            continue;
        }
        ASSERT_TRUE(any) << r.origin.x << "," << r.origin.y << "," << r.origin.z;
        EXPECT_NEAR(hit.distance, r.distance, 1e-4) << r.origin.x << "," << r.origin.y << "," << r.origin.z;
    }
    ColliderBounds b = box->GetComponent<Collider>()->bounds();
    // Bounds follow the world axes, so the quarter turn moves the doubled side from X to Z.
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-5);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-5);
    ColliderBounds pb = cap->bounds();
    EXPECT_NEAR(pb.min().z, -0.5f, 1e-5);
    EXPECT_NEAR(pb.max().z, 2.5f, 1e-5);
    EXPECT_NEAR(pb.center.x, 40, 1e-5);
}

TEST_F(Queries, QueriesSeeATransformMovedThisFrame) {
    GameObject* crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
    // The step comes before the move, so the world may already hold the crate at the origin; the
    // queries below must not answer from that old place.
    Step();
    crate->transform()->SetPosition({0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The near face is at 10 - 0.5 = 9.5.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 0u);
}

TEST_F(Queries, OverlapSphereAndBoxFindTouchingCollidersOnTheMask) {
    Box("Near", {2, 0, 0}, {1, 1, 1});
    Sphere("Touching", {0, 3, 0}, 1, Body::None, true);  // exactly touches a sphere of radius 2 at the origin
    Box("Far", {10, 0, 0}, {1, 1, 1});
    Box("Hidden", {-2, 0, 0}, {1, 1, 1})->layer = 2;
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject()->name);
        // Sorted, so the checks do not depend on the order of the results.
        std::sort(out.begin(), out.end());
        return out;
    };
    // Without a mask the overlap includes layer 2, unlike a default ray cast.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2)), (std::vector<std::string>{"Hidden", "Near", "Touching"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2, Physics::DefaultRaycastLayers)),
              (std::vector<std::string>{"Near", "Touching"}));
    Physics::queriesHitTriggers = false;
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2)), (std::vector<std::string>{"Hidden", "Near"}));
    // A thin box turned 45 degrees reaches x = 2 * cos 45 + a little: not the box at 2 (its face at 1.5 is beyond).
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, {1.5f, 0.1f, 0.1f}, Euler(0, 45, 0))), (std::vector<std::string>{}));
    // The sizes are half extents: unturned, the box ends at x = 1.5 and just touches both
    // neighbours, which counts. Turned, it reached only (1.5 + 0.1) * 0.707 = 1.13. The trigger is
    // out of reach and still switched off.
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, {1.5f, 0.1f, 0.1f})), (std::vector<std::string>{"Hidden", "Near"}));
}

TEST_F(Queries, ClosestPointIsOnTheSurfaceOrTheQueryPointInside) {
    GameObject* crate = Box("Crate", {0, 0, 0}, {2, 2, 2});
    Collider* c = crate->GetComponent<Collider>();
    // Each coordinate is held to the box's range of -1 to 1: 5 becomes 1, 0.5 stays.
    EXPECT_EQ(c->ClosestPoint({5, 0.5f, 0}), Vector3(1, 0.5f, 0));
    EXPECT_EQ(c->ClosestPoint({0.2f, 0.3f, 0}), Vector3(0.2f, 0.3f, 0));
    GameObject* ball = Sphere("Ball", {0, 10, 0}, 1);
    Vector3 p = ball->GetComponent<Collider>()->ClosestPoint({0, 13, 0});
    EXPECT_NEAR(p.y, 11, 1e-5);
}

// Bounds source for the mesh test. Returning false leaves both outputs untouched and means that
// the object has no mesh bounds.
bool WheelBounds(const GameObject& go, Vector3* center, Vector3* size) {
    if (go.name != "Wheel") return false;
    *center = {0, 0.1f, 0};
    *size = {0.8f, 0.8f, 0.3f};
    return true;
}

TEST_F(Queries, MeshColliderCollidesAsItsBoundsTakenFromTheMeshSourceWhenThereIsOne) {
    // Installed before the components are added, so that the wheel can pick up its bounds.
    MeshCollider::SetBoundsSource(&WheelBounds);
    GameObject* wheel = GameObject::Create("Wheel");
    auto* mc = wheel->AddComponent<MeshCollider>();
    GameObject* prop = GameObject::Create("Prop");
    prop->transform()->SetPosition({5, 0, 0});
    auto* plain = prop->AddComponent<MeshCollider>();
    plain->size = {2, 2, 2};
    // Cleared before the first ASSERT, which could leave the test early and let the source leak
    // into later tests. The sizes checked below must therefore already be stored in the colliders.
    MeshCollider::SetBoundsSource(nullptr);
    EXPECT_EQ(mc->size, Vector3(0.8f, 0.8f, 0.3f));
    EXPECT_EQ(plain->size, Vector3(2, 2, 2));  // no mesh: its own fields
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    // Half of the 0.3 depth is 0.15, so 5 - 0.15 = 4.85. The box centre is raised by 0.1, but its
    // half height of 0.4 still covers the ray at y = 0.
    EXPECT_NEAR(hit.distance, 4.85f, 1e-4);
    ASSERT_TRUE(Physics::Raycast({5, 0, -5}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4);
}

}  // namespace
}  // namespace hr::test
