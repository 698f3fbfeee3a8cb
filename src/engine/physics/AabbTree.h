// Private to the physics module: a dynamic bounding-volume tree (the broadphase). Leaves hold
// "fat" boxes a little larger than the collider, so a collider that moves a little changes nothing;
// one that leaves its fat box is taken out and inserted again. Inserts pick the sibling that grows
// the tree's surface area least; rotations keep it balanced.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "physics/Shapes.h"

namespace hr::phys {

class AabbTree {
public:
    static constexpr int kNull = -1;

    /// Adds a leaf for `box` (fattened by `margin`); returns its proxy id.
    int Create(const Aabb& box, int userData, float margin);
    void Destroy(int proxy);
    /// Moves a leaf; only re-inserts when `box` left the fat box. `displacement` stretches the new
    /// fat box in the direction of motion. Returns true when the leaf was re-inserted.
    bool Move(int proxy, const Aabb& box, const Vector3& displacement, float margin);
    void Clear();

    const Aabb& FatBox(int proxy) const { return nodes_[proxy].box; }
    int UserData(int proxy) const { return nodes_[proxy].userData; }
    int leafCount() const { return leaves_; }

    /// Calls `visit(userData)` for each leaf whose fat box overlaps `box`; stop by returning false.
    template <class F>
    void Query(const Aabb& box, F&& visit) const;
    /// Calls `visit(userData, maxDistance)` for leaves whose fat box the ray enters before
    /// `maxDistance`; `visit` returns the new limit (smaller to keep only nearer hits, or negative to stop).
    template <class F>
    void RayQuery(const Vector3& origin, const Vector3& dir, float maxDistance, F&& visit) const;

private:
    struct Node {
        Aabb box;
        int parent = kNull;
        int child1 = kNull, child2 = kNull;
        int height = 0;  // leaves 0; free nodes -1
        int userData = -1;
        bool IsLeaf() const { return child1 == kNull; }
    };

    int Allocate();
    void Free(int node);
    void InsertLeaf(int leaf);
    void RemoveLeaf(int leaf);
    int Balance(int a);
    void Refit(int node);
    int PickSibling(const Aabb& box) const;
    void ReplaceChild(int parent, int oldChild, int newChild);

    std::vector<Node> nodes_;
    int root_ = kNull;
    int free_ = kNull;
    int leaves_ = 0;
};

template <class F>
void AabbTree::Query(const Aabb& box, F&& visit) const {
    if (root_ == kNull) return;
    int stack[256];
    int top = 0;
    stack[top++] = root_;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        if (!n.box.Overlaps(box)) continue;
        if (n.IsLeaf()) {
            if (!visit(n.userData)) return;
        } else {
            stack[top++] = n.child1;
            stack[top++] = n.child2;
        }
    }
}

namespace detail {
/// Slab test of a ray against a box; returns the entry distance or -1.
inline float RayEnter(const Aabb& b, const Vector3& o, const Vector3& invDir, float maxT) {
    float t0 = 0, t1 = maxT;
    for (int i = 0; i < 3; ++i) {
        float a = (b.min[i] - o[i]) * invDir[i], c = (b.max[i] - o[i]) * invDir[i];
        if (a > c) std::swap(a, c);
        if (std::isnan(a) || std::isnan(c)) {  // parallel to this slab: inside it or never
            if (o[i] < b.min[i] || o[i] > b.max[i]) return -1;
            continue;
        }
        t0 = a > t0 ? a : t0;
        t1 = c < t1 ? c : t1;
        if (t0 > t1) return -1;
    }
    return t0;
}
}  // namespace detail

template <class F>
void AabbTree::RayQuery(const Vector3& origin, const Vector3& dir, float maxDistance, F&& visit) const {
    if (root_ == kNull) return;
    Vector3 inv(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
    int stack[256];
    int top = 0;
    stack[top++] = root_;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        if (detail::RayEnter(n.box, origin, inv, maxDistance) < 0) continue;
        if (n.IsLeaf()) {
            maxDistance = visit(n.userData, maxDistance);
            if (maxDistance < 0) return;
        } else {
            stack[top++] = n.child1;
            stack[top++] = n.child2;
        }
    }
}

}  // namespace hr::phys
