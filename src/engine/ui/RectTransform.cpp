// Rectangles from anchors, and keeping localPosition and anchoredPosition in step.
#include "ui/RectTransform.h"

#include <algorithm>

#include "core/GameObject.h"
#include "reflect/Registry.h"
#include "ui/Canvas.h"

namespace hr {

Rect RectTransform::parentRect() const {
    auto* p = dynamic_cast<const RectTransform*>(parent());
    return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
    Rect pr = parentRect();
    Vector2 size = pr.size() * (anchorMax - anchorMin) + sizeDelta;
    return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

Vector2 RectTransform::AnchorReference() const {
    Rect pr = parentRect();
    Vector2 lo = pr.min() + pr.size() * anchorMin, hi = pr.min() + pr.size() * anchorMax;
    return lo + (hi - lo) * pivot;
}

void RectTransform::Sync() {
    Vector2 ref = AnchorReference();
    Vector3 lp = localPosition();
    if (synced_ && lp == appliedLocal_ && anchoredPosition == appliedAnchored_ && ref == appliedRef_) return;
    if (lp != appliedLocal_) {
        // The transform was moved (a tween, code, or the scene's "position"): it wins.
        anchoredPosition = Vector2(lp.x, lp.y) - ref;
    } else if (anchoredPosition != appliedAnchored_ || ref != appliedRef_ || !synced_) {
        SetLocalPosition(Vector3(ref + anchoredPosition, lp.z));
    }
    synced_ = true;
    appliedLocal_ = localPosition();
    appliedAnchored_ = anchoredPosition;
    appliedRef_ = ref;
}

void RectTransform::SyncTree(Transform* root) {
    WalkTree(root->gameObject(), [](GameObject* go, int) {
        if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) rt->Sync();
        return WalkStep::Into;
    });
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
