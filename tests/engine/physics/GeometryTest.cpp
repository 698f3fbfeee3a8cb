// The geometry under the colliders: distances, contact manifolds and the broadphase tree, checked
// against brute force where there is one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "physics/AabbTree.h"
#include "physics/Shapes.h"

namespace hr::phys {
namespace {

// Calls the collision geometry directly on hand-filled shapes, with no scene or runtime. Collide
// writes its answer into a Manifold whose normal points from the first shape to the second and
// whose separations are negative where the shapes sink into each other. The random tests use fixed
// seeds and print the iteration, so a failing case can be found again. The tree test keeps plain
// arrays beside the tree, changes both alike and compares their answers after each round.
Shape MakeBox(const Vector3& c, const Vector3& half, const Quaternion& q = Quaternion(1, 0, 0, 0)) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.center = s.p0 = s.p1 = c;
    s.half = half;
    // Unit axes in world space; half is measured along these, so q has to be a unit quaternion.
    s.axes[0] = hr::Rotate(q, {1, 0, 0});
    s.axes[1] = hr::Rotate(q, {0, 1, 0});
    s.axes[2] = hr::Rotate(q, {0, 0, 1});
    return s;
}

// The segment a-b is only the core: the rounded ends add r beyond each point. Passing the same
// point twice leaves a ball, which the sphere tests turn into ShapeKind::Sphere.
Shape MakeCapsule(const Vector3& a, const Vector3& b, float r) {
    Shape s;
    s.kind = ShapeKind::Capsule;
    s.p0 = a;
    s.p1 = b;
    s.center = (a + b) * 0.5f;
    s.radius = r;
    return s;
}

TEST(Geometry, SegmentBoxDistanceMatchesDenseSampling) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3, 3);
    Vector3 h(0.5f, 1.0f, 0.25f);
    for (int n = 0; n < 300; ++n) {
        // The direction is not normalised: the segment runs from a to a + d, and t is a fraction
        // of it, as the check at the end of the loop relies on.
        Vector3 a(u(rng), u(rng), u(rng)), d(u(rng), u(rng), u(rng));
        float t = 0;
        float exact = SegmentBoxDistanceSq(a, d, h, &t);
        float sampled = 1e30f;
        for (int k = 0; k <= 2000; ++k) {
            Vector3 p = a + d * (k / 2000.0f);
            // Clamping gives the closest point of a box centred on the origin; a point inside
            // clamps to itself, for distance 0.
            Vector3 q = glm::clamp(p, -h, h);
            sampled = std::min(sampled, glm::dot(p - q, p - q));
        }
        // Samples can only overestimate the minimum, so the exact result may exceed them by
        // rounding alone.
        EXPECT_LE(exact, sampled + 1e-5f) << n;
        // Compared as distances, not squares: d is at most about 5.2 long, so the nearest of the
        // 2000 steps lies within 0.0013 of the true point, well under the tolerance.
        EXPECT_NEAR(std::sqrt(exact), std::sqrt(sampled), 5e-3f) << n;
        Vector3 p = a + d * t;
        Vector3 q = glm::clamp(p, -h, h);
        EXPECT_NEAR(glm::dot(p - q, p - q), exact, 1e-4f) << "the parameter names the closest point";
    }
}

TEST(Geometry, BoxRestingOnABoxHasFourCornerContactsAlongTheNormal) {
    Shape floor = MakeBox({0, -0.5f, 0}, {5, 0.5f, 5});
    // The crate's bottom is at 0.49 - 0.5 = -0.01 and the floor's top at 0, hence the separation
    // of -0.01 below.
    Shape crate = MakeBox({0, 0.49f, 0}, {0.5f, 0.5f, 0.5f});
    Manifold m;
    ASSERT_TRUE(Collide(floor, crate, 0.01f, m));
    EXPECT_NEAR(m.normal.y, 1, 1e-5);
    ASSERT_EQ(m.count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(m.points[i].separation, -0.01f, 1e-4);
        // Absolute values, because the order of the four corners is not part of the contract.
        EXPECT_NEAR(std::fabs(m.points[i].point.x), 0.5f, 1e-4);
        EXPECT_NEAR(std::fabs(m.points[i].point.z), 0.5f, 1e-4);
    }
    // Swapping the pair flips the normal and keeps the points.
    Manifold flipped;
    ASSERT_TRUE(Collide(crate, floor, 0.01f, flipped));
    EXPECT_NEAR(flipped.normal.y, -1, 1e-5);
    EXPECT_EQ(flipped.count, 4);
}

TEST(Geometry, TurnedBoxOnABoxKeepsFourSpreadPoints) {
    Shape base = MakeBox({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    // Bottom at 0.49 against a top at 0.5. Two unit squares 45 degrees apart overlap in an
    // octagon.
    Shape top = MakeBox({0, 0.99f, 0}, {0.5f, 0.5f, 0.5f}, Euler(0, 45, 0));
    Manifold m;
    ASSERT_TRUE(Collide(base, top, 0.01f, m));
    EXPECT_NEAR(m.normal.y, 1, 1e-5);
    ASSERT_EQ(m.count, 4);  // eight clipped corners reduced to four
    float spread = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) spread = std::max(spread, glm::length(m.points[i].point - m.points[j].point));
    // Opposite corners of that octagon are about 1.08 apart and corners two steps apart only 0.77,
    // so the points kept must reach nearly across it.
    EXPECT_GT(spread, 0.9f);
}

TEST(Geometry, CrossedEdgesMeetAtOnePoint) {
    // Two boxes turned so that an edge of one crosses an edge of the other.
    Shape a = MakeBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Euler(45, 0, 0));
    // Half the diagonal of a unit square is 0.707: a's top edge runs along X at y = 0.707, b's
    // bottom edge along Z at 1.39 - 0.707 = 0.683. They cross above the origin, 0.024 deep.
    Shape b = MakeBox({0, 1.39f, 0}, {0.5f, 0.5f, 0.5f}, Euler(0, 0, 45));
    Manifold m;
    ASSERT_TRUE(Collide(a, b, 0.01f, m));
    EXPECT_EQ(m.count, 1);
    EXPECT_NEAR(m.normal.y, 1, 1e-3);
    EXPECT_NEAR(m.points[0].separation, 1.39f - 2 * std::sqrt(0.5f), 1e-3);
    EXPECT_NEAR(m.points[0].point.x, 0, 1e-3);
    EXPECT_NEAR(m.points[0].point.z, 0, 1e-3);
}

TEST(Geometry, LyingCapsulesGetTwoContacts) {
    Shape floor = MakeBox({0, -0.5f, 0}, {5, 0.5f, 5});
    Shape pill = MakeCapsule({-1, 0.29f, 0}, {1, 0.29f, 0}, 0.3f);
    Manifold m;
    ASSERT_TRUE(Collide(pill, floor, 0.01f, m));
    EXPECT_NEAR(m.normal.y, -1, 1e-5);  // from the capsule towards the floor
    EXPECT_EQ(m.count, 2);
    // The cores are 0.88 - 0.29 = 0.59 apart and the radii add up to 0.6. They run side by side
    // from x = -0.5 to 1, a stretch that needs two contacts. The manifold is reused, so Collide
    // has to replace the old points, not add to them.
    Shape other = MakeCapsule({-0.5f, 0.88f, 0}, {2, 0.88f, 0}, 0.3f);
    ASSERT_TRUE(Collide(pill, other, 0.01f, m));
    EXPECT_EQ(m.count, 2);
    for (int i = 0; i < m.count; ++i) EXPECT_NEAR(m.points[i].separation, -0.01f, 1e-4);
}

TEST(Geometry, SphereInsideABoxLeavesThroughTheNearestFace) {
    Shape box = MakeBox({0, 0, 0}, {1, 1, 1});
    Shape ball = MakeCapsule({0.8f, 0.1f, 0}, {0.8f, 0.1f, 0}, 0.5f);
    ball.kind = ShapeKind::Sphere;
    Manifold m;
    ASSERT_TRUE(Collide(ball, box, 0.01f, m));
    EXPECT_NEAR(m.normal.x, -1, 1e-5);
    // The centre is 0.2 inside the face at x = 1; with the radius of 0.5 the ball must travel 0.7
    // to get out.
    EXPECT_NEAR(m.points[0].separation, -0.7f, 1e-5);
    EXPECT_FALSE(Collide(ball.Translated({1, 0, 0}), box, 0.01f, m));  // 0.3 apart
    ASSERT_TRUE(Collide(ball.Translated({1, 0, 0}), box, 0.5f, m));    // within a speculative margin
    EXPECT_NEAR(m.points[0].separation, 0.3f, 1e-5);
}

TEST(Geometry, OverlapAgreesWithManifoldsAcrossShapePairs) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.5f, 1.5f), ang(0, 360);
    for (int n = 0; n < 500; ++n) {
        Shape shapes[3] = {MakeBox({u(rng), u(rng), u(rng)}, {0.4f, 0.6f, 0.3f}, Euler(ang(rng), ang(rng), ang(rng))),
                           MakeCapsule({u(rng), u(rng), u(rng)}, {u(rng), u(rng), u(rng)}, 0.3f),
                           MakeCapsule({u(rng), u(rng), u(rng)}, {0, 0, 0}, 0.5f)};
        shapes[2].p1 = shapes[2].p0;
        shapes[2].kind = ShapeKind::Sphere;
        // Both orders of each pair are tried, and each shape against itself.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                Manifold m;
                // The margin also lets through shapes that are merely close, so touching without
                // overlap is allowed and only the two one-way checks below hold.
                bool touching = Collide(shapes[i], shapes[j], 0.01f, m);
                bool deep = false;
                for (int k = 0; k < m.count; ++k) deep |= m.points[k].separation < -0.01f;
                // Every overlap has contacts, and no deep contact is claimed where there is no overlap.
                bool overlap = Overlap(shapes[i], shapes[j]);
                if (overlap) {
                    EXPECT_TRUE(touching) << n << " " << i << j;
                }
                if (deep) {
                    EXPECT_TRUE(overlap) << n << " " << i << j;
                }
            }
    }
}

TEST(AabbTreeTest, QueriesMatchBruteForceThroughInsertsMovesAndRemovals) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-50, 50), size(0.1f, 4), step(-2, 2);
    AabbTree tree;
    std::vector<Aabb> boxes;
    std::vector<int> proxies;
    auto randomBox = [&] {
        Vector3 c(pos(rng), pos(rng), pos(rng));
        Vector3 e(size(rng), size(rng), size(rng));
        return Aabb{c - e, c + e};
    };
    for (int i = 0; i < 400; ++i) {
        boxes.push_back(randomBox());
        // The index i is the id that Query hands back; the returned proxy is a separate handle,
        // used for Move, Destroy and FatBox.
        proxies.push_back(tree.Create(boxes.back(), i, 0.1f));
    }
    std::vector<bool> alive(400, true);
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 400; ++i) {
            if (!alive[i]) continue;
            // About one box in ten goes each round. Dead ones are skipped first, so no proxy is
            // destroyed twice or moved after its removal.
            if (rng() % 10 == 0) {
                tree.Destroy(proxies[i]);
                alive[i] = false;
                continue;
            }
            Vector3 d(step(rng), step(rng), step(rng));
            boxes[i] = {boxes[i].min + d, boxes[i].max + d};
            tree.Move(proxies[i], boxes[i], d, 0.1f);
        }
        for (int q = 0; q < 20; ++q) {
            Aabb probe = randomBox();
            std::set<int> found, expected;
            tree.Query(probe, [&](int id) {
                found.insert(id);
                return true;
            });
            for (int i = 0; i < 400; ++i)
                if (alive[i] && boxes[i].Overlaps(probe)) expected.insert(i);
            // The tree may add near misses (fat boxes) but never misses an overlap.
            for (int i : expected) EXPECT_TRUE(found.count(i)) << "round " << round << " box " << i;
            // The alive test comes first so that FatBox is not asked about a destroyed proxy.
            for (int i : found) EXPECT_TRUE(alive[i] && tree.FatBox(proxies[i]).Overlaps(probe));
        }
    }
    int live = static_cast<int>(std::count(alive.begin(), alive.end(), true));
    // Removed boxes must not leave leaves behind.
    EXPECT_EQ(tree.leafCount(), live);
}

}  // namespace
}  // namespace hr::phys
