// The broadphase tree: insertion by least surface-area growth, removal, and AVL-style rotations.
#include "physics/AabbTree.h"

#include <algorithm>

namespace hr::phys {

// Keeps all nodes in one vector and links them by index, so a proxy id stays good while the vector
// grows or the tree is rebalanced. Each insertion into a non-empty tree takes one inner node to
// pair the new leaf with a sibling, and each removal of a leaf that has a parent gives that node
// back. Both then walk towards the root, rebalancing and recomputing heights and boxes from the
// children. Freed slots form a list that allocation uses up before it grows the vector.
int AabbTree::Allocate() {
    if (free_ == kNull) {
        nodes_.push_back(Node{});
        return static_cast<int>(nodes_.size()) - 1;
    }
    int n = free_;
    free_ = nodes_[n].parent;
    nodes_[n] = Node{};
    return n;
}

void AabbTree::Free(int node) {
    // The parent field doubles as the free-list link; the other fields stay stale until Allocate
    // resets the node.
    nodes_[node].parent = free_;
    nodes_[node].height = -1;
    free_ = node;
}

void AabbTree::Clear() {
    nodes_.clear();
    root_ = free_ = kNull;
    leaves_ = 0;
}

int AabbTree::Create(const Aabb& box, int userData, float margin) {
    int leaf = Allocate();
    nodes_[leaf].box = box.Expanded(margin);
    nodes_[leaf].userData = userData;
    InsertLeaf(leaf);
    ++leaves_;
    return leaf;
}

void AabbTree::Destroy(int proxy) {
    RemoveLeaf(proxy);
    Free(proxy);
    --leaves_;
}

bool AabbTree::Move(int proxy, const Aabb& box, const Vector3& displacement, float margin) {
    if (nodes_[proxy].box.Contains(box)) return false;
    // The leaf keeps its slot and user data through the re-insertion, so the caller's proxy id
    // remains valid.
    RemoveLeaf(proxy);
    nodes_[proxy].box = box.Expanded(margin).Swept(displacement * 4.0f);  // room for a few steps
    InsertLeaf(proxy);
    return true;
}

int AabbTree::PickSibling(const Aabb& box) const {
    int index = root_;
    while (!nodes_[index].IsLeaf()) {
        const Node& n = nodes_[index];
        float area = n.box.SurfaceArea();
        float combined = Union(n.box, box).SurfaceArea();
        float cost = 2 * combined;                 // pairing with this node
        float inherit = 2 * (combined - area);     // what descending adds to every ancestor
        auto childCost = [&](int c) {
            const Node& ch = nodes_[c];
            float grown = Union(box, ch.box).SurfaceArea();
            return (ch.IsLeaf() ? grown : grown - ch.box.SurfaceArea()) + inherit;
        };
        float c1 = childCost(n.child1), c2 = childCost(n.child2);
        // With a node area of 10 and a union of 12, pairing here costs 24 and descending adds 4; a
        // leaf child whose union is 11 then costs 15, so the walk goes on down.
        if (cost < c1 && cost < c2) break;
        index = c1 < c2 ? n.child1 : n.child2;
    }
    return index;
}

void AabbTree::ReplaceChild(int parent, int oldChild, int newChild) {
    if (parent == kNull) {
        root_ = newChild;
    } else if (nodes_[parent].child1 == oldChild) {
        nodes_[parent].child1 = newChild;
    } else {
        nodes_[parent].child2 = newChild;
    }
}

void AabbTree::InsertLeaf(int leaf) {
    if (root_ == kNull) {
        root_ = leaf;
        nodes_[leaf].parent = kNull;
        return;
    }
    int sibling = PickSibling(nodes_[leaf].box);
    int parent = Allocate();  // may move nodes_: no references held across it
    int oldParent = nodes_[sibling].parent;
    nodes_[parent].parent = oldParent;
    nodes_[parent].box = Union(nodes_[leaf].box, nodes_[sibling].box);
    nodes_[parent].height = nodes_[sibling].height + 1;
    nodes_[parent].child1 = sibling;
    nodes_[parent].child2 = leaf;
    ReplaceChild(oldParent, sibling, parent);
    nodes_[sibling].parent = parent;
    nodes_[leaf].parent = parent;
    Refit(parent);
}

void AabbTree::RemoveLeaf(int leaf) {
    if (leaf == root_) {
        root_ = kNull;
        return;
    }
    int parent = nodes_[leaf].parent;
    int grand = nodes_[parent].parent;
    int sibling = nodes_[parent].child1 == leaf ? nodes_[parent].child2 : nodes_[parent].child1;
    // The sibling moves up into the parent's place, so no inner node is left with a single child.
    ReplaceChild(grand, parent, sibling);
    nodes_[sibling].parent = grand;
    Free(parent);
    if (grand != kNull) Refit(grand);
}

void AabbTree::Refit(int node) {
    for (int i = node; i != kNull; i = nodes_[i].parent) {
        // Balance may lift a child into this place; carrying on from the index it returns
        // refreshes the node now on top before stepping to its parent.
        i = Balance(i);
        Node& n = nodes_[i];
        n.height = 1 + std::max(nodes_[n.child1].height, nodes_[n.child2].height);
        n.box = Union(nodes_[n.child1].box, nodes_[n.child2].box);
    }
}

int AabbTree::Balance(int ia) {
    Node& a = nodes_[ia];
    if (a.IsLeaf() || a.height < 2) return ia;
    int ib = a.child1, ic = a.child2;
    int balance = nodes_[ic].height - nodes_[ib].height;
    if (balance >= -1 && balance <= 1) return ia;
    // Lift the taller child (`up`) into a's place; a keeps the other child and one grandchild.
    bool liftC = balance > 1;
    int iup = liftC ? ic : ib, istay = liftC ? ib : ic;
    Node& up = nodes_[iup];
    int if_ = up.child1, ig = up.child2;
    up.child1 = ia;
    up.parent = a.parent;
    a.parent = iup;
    ReplaceChild(up.parent, ia, iup);
    // The taller grandchild stays high and the shorter one moves under a. If the staying child has
    // height 0 and the grandchildren 1 and 0, a drops from 3 to 1 and the lifted node ends at 2.
    int keepUp = nodes_[if_].height > nodes_[ig].height ? if_ : ig;
    int moveDown = keepUp == if_ ? ig : if_;
    up.child2 = keepUp;
    if (liftC)
        a.child2 = moveDown;
    else
        a.child1 = moveDown;
    nodes_[moveDown].parent = ia;
    // Recompute a first, since it is now a child of the lifted node, whose box and height are
    // built from it.
    a.box = Union(nodes_[istay].box, nodes_[moveDown].box);
    a.height = 1 + std::max(nodes_[istay].height, nodes_[moveDown].height);
    up.box = Union(a.box, nodes_[keepUp].box);
    up.height = 1 + std::max(a.height, nodes_[keepUp].height);
    return iup;
}

}  // namespace hr::phys
