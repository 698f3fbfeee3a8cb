// Rectangles from anchors, and keeping localPosition and anchoredPosition in step.
#include "ui/RectTransform.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/GameObject.h"
#include "reflect/Registry.h"
#include "ui/Canvas.h"

namespace hr {

Rect RectTransform::parentRect() const {
    const RectTransform* p = Of(parent());
    return p ? p->rect() : Rect{};
}

Rect RectTransform::RectIn(const Rect& pr) const {
    Vector2 size = pr.size() * (anchorMax - anchorMin) + sizeDelta;
    return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

Rect RectTransform::rect() const { return RectIn(parentRect()); }

Vector2 RectTransform::AnchorReferenceIn(const Rect& pr) const {
    Vector2 lo = pr.min() + pr.size() * anchorMin, hi = pr.min() + pr.size() * anchorMax;
    return lo + (hi - lo) * pivot;
}

Vector2 RectTransform::AnchorReference() const { return AnchorReferenceIn(parentRect()); }

void RectTransform::Sync() { SyncIn(parentRect()); }

void RectTransform::SyncIn(const Rect& parent) {
    Vector2 ref = AnchorReferenceIn(parent);
    Vector3 lp = localPosition();
    if (synced_ && lp == appliedLocal_ && anchoredPosition == appliedAnchored_ && ref == appliedRef_) return;
    if (lp != appliedLocal_) {
        // The transform was moved (a tween, code, or the scene's "position"): it wins.
        anchoredPosition = Vector2(lp.x, lp.y) - ref;
    } else if (anchoredPosition != appliedAnchored_ || ref != appliedRef_ || !synced_) {
        SetLocalPosition(Vector3(ref + anchoredPosition, lp.z));
    }
    synced_ = true;
    ++syncs_;
    appliedLocal_ = localPosition();
    appliedAnchored_ = anchoredPosition;
    appliedRef_ = ref;
}

void RectTransform::SyncTree(Transform* root) {
    // Parents before children, in child order, as WalkTree goes; each transform's rectangle is
    // worked out once and handed to its children instead of every one walking up for it. Syncing
    // moves a transform but never changes a rectangle, so the handed-down ones stay right. An
    // explicit stack, so no tree is too deep.
    struct Next {
        Transform* transform;
        Rect parent;  // the parent's rectangle (zero when the parent is no RectTransform)
    };
    const RectTransform* above = Of(root->parent());
    static std::vector<Next> pending;  // kept between calls (syncing starts no other sync)
    pending.clear();
    pending.push_back({root, above ? above->rect() : Rect{}});
    while (!pending.empty()) {
        Next next = pending.back();
        pending.pop_back();
        Rect own{};
        if (RectTransform* rt = Of(next.transform)) {
            rt->SyncIn(next.parent);
            own = rt->RectIn(next.parent);
        }
        const auto& kids = next.transform->children();
        for (size_t i = kids.size(); i-- > 0;) pending.push_back({kids[i], own});
    }
}

namespace {
uint64_t Bits(const Vector2& v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
uint64_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
bool SameBits(const Rect& a, const Rect& b) { return std::memcmp(&a, &b, sizeof(Rect)) == 0; }
}  // namespace

void RectTransform::Key(uint64_t out[5]) const {
    out[0] = Bits(anchorMin);
    out[1] = Bits(anchorMax);
    out[2] = Bits(pivot);
    out[3] = Bits(anchoredPosition);
    out[4] = Bits(sizeDelta);
}

void RectTransform::SyncTree(Transform* root, TreeCache& cache) {
    using Entry = TreeCache::Entry;
    std::vector<Entry>& entries = cache.entries_;
    if (cache.root_ != root || cache.hierarchy_ != Transform::hierarchyEpoch()) {
        // The walk order of SyncTree, each entry knowing its parent's.
        entries.clear();
        cache.root_ = root;
        cache.hierarchy_ = Transform::hierarchyEpoch();
        cache.aboveSeen_ = false;
        struct Next {
            Transform* transform;
            int32_t parent;
        };
        static std::vector<Next> pending;  // kept between calls (building starts no other build)
        pending.clear();
        pending.push_back({root, -1});
        while (!pending.empty()) {
            Next next = pending.back();
            pending.pop_back();
            const int32_t index = static_cast<int32_t>(entries.size());
            Entry& e = entries.emplace_back(Entry{Of(next.transform), next.parent});
            e.changed = e.rect != nullptr;
            const auto& kids = next.transform->children();
            for (size_t i = kids.size(); i-- > 0;) pending.push_back({kids[i], index});
        }
    }
    const RectTransform* above = Of(root->parent());
    const Rect aboveRect = above ? above->rect() : Rect{};
    const bool aboveChanged = !cache.aboveSeen_ || !SameBits(aboveRect, cache.above_);
    cache.above_ = aboveRect;
    cache.aboveSeen_ = true;
    for (Entry& e : entries) {
        RectTransform* rt = e.rect;
        if (!rt) continue;  // its children get a zero rectangle whatever happens (changed stays false)
        const Entry* up = e.parent < 0 ? nullptr : &entries[static_cast<size_t>(e.parent)];
        if (e.seen && e.clean && e.syncs == rt->syncs_ && !(up ? up->changed : aboveChanged)) {
            // No sync has changed the transform's applied values since the last pass, when SyncIn
            // would have returned at once. With the same anchors, pivot and parent rectangle (so the
            // same anchor reference), the same anchoredPosition and the transform where the last
            // sync left it (the same bits), it still would.
            uint64_t key[5];
            rt->Key(key);
            uint64_t differ = 0;
            for (int i = 0; i < 5; ++i) differ |= key[i] ^ e.key[i];
            const Vector3& lp = rt->localPosition();
            differ |= Bits(Vector2(lp.x, lp.y)) ^ Bits(Vector2(rt->appliedLocal_.x, rt->appliedLocal_.y));
            differ |= Bits(lp.z) ^ Bits(rt->appliedLocal_.z);
            if (differ == 0) {
                e.changed = false;
                continue;
            }
        }
        const Rect& parent = up ? up->own : aboveRect;
        rt->SyncIn(parent);
        const Rect own = rt->RectIn(parent);
        e.changed = !e.seen || !SameBits(own, e.own);
        e.own = own;
        rt->Key(e.key);
        e.syncs = rt->syncs_;
        // SyncIn's own test, with the reference it just applied (which equals itself unless NaN).
        const Vector2 ref = rt->appliedRef_;
        e.clean = rt->localPosition() == rt->appliedLocal_ && rt->anchoredPosition == rt->appliedAnchored_ && ref == ref;
        e.seen = true;
    }
}

Vector2 RectTransform::GetAnchoredPosition() {
    Sync();
    return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(const Vector2& p) {
    Sync();
    anchoredPosition = p;
    Sync();
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    Rect pr = parentRect();
    int axis = horizontal ? 0 : 1;
    sizeDelta[axis] = size - pr.size()[axis] * (anchorMax[axis] - anchorMin[axis]);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = TransformPoint({r.xMin(), r.yMin(), 0});
    out[1] = TransformPoint({r.xMin(), r.yMax(), 0});
    out[2] = TransformPoint({r.xMax(), r.yMax(), 0});
    out[3] = TransformPoint({r.xMax(), r.yMin(), 0});
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = this; t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

namespace {
// Pixels per canvas unit of the screen-space canvas at the root of `t`'s tree (1 elsewhere).
float CanvasScale(const Transform* t) {
    const Canvas* root = nullptr;
    for (; t; t = t->parent())
        if (const Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    if (!root || root->renderMode == RenderMode::WorldSpace) return 1;
    return root->scaleFactor > 0 ? root->scaleFactor : 1;
}
}  // namespace

Rect RectTransform::WorldRectInCanvas() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float s = CanvasScale(this);
    Vector2 lo{c[0].x, c[0].y}, hi = lo;
    for (const Vector3& p : c) {
        lo = glm::min(lo, Vector2(p.x, p.y));
        hi = glm::max(hi, Vector2(p.x, p.y));
    }
    return Rect(lo.x / s, lo.y / s, (hi.x - lo.x) / s, (hi.y - lo.y) / s);
}

bool RectTransform::ContainsCanvasPoint(const Vector2& canvasPoint) const {
    float s = CanvasScale(this);
    Vector3 local = InverseTransformPoint(Vector3(canvasPoint * s, 0));
    return rect().Contains(Vector2(local.x, local.y));
}

void RectTransform::Bind(TypeBuilder<RectTransform>& b) {
    b.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace hr
