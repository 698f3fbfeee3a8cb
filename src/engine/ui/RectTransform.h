// The transform of UI objects: a rectangle placed by anchors in its parent's rectangle.
//
// anchorMin/anchorMax are fractions of the parent's rectangle; the object's own rectangle is the
// anchors' span plus sizeDelta, placed so that its pivot sits anchoredPosition away from the
// anchor point. Units are canvas units (the canvas scales them to pixels).
//
// localPosition (what tweens move) and anchoredPosition describe the same placement. Whichever
// changed last wins when the two are reconciled: moving the transform updates anchoredPosition,
// setting anchoredPosition (or a change of the parent's size) moves the transform. They are
// reconciled by the accessors below and by UI::UpdateLayout, which the UI runs before pointer
// dispatch and at the end of every frame (and the renderer before drawing). A scene gives one or
// the other; when it gives both, "position" wins.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "core/Presentation.h"
#include "core/Transform.h"

namespace hr {

template <class T>
class TypeBuilder;
class Canvas;

class RectTransform : public Transform {
public:
    RectTransform() { isRect_ = true; }
    /// `t` as a RectTransform, or null when it is a plain one (or null).
    static RectTransform* Of(Transform* t) { return t && t->isRectTransform() ? static_cast<RectTransform*>(t) : nullptr; }
    static const RectTransform* Of(const Transform* t) {
        return t && t->isRectTransform() ? static_cast<const RectTransform*>(t) : nullptr;
    }

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    /// The rectangle in this transform's own space (the pivot at the origin), canvas units.
    Rect rect() const;
    /// The parent's rectangle in the parent's space; zero without a rectangular parent.
    Rect parentRect() const;
    /// anchoredPosition, after taking in any move of the transform.
    Vector2 GetAnchoredPosition();
    void SetAnchoredPosition(const Vector2& p);
    void SetSizeWithCurrentAnchors(bool horizontal, float size);
    /// The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    /// The axis-aligned box around the world corners, in the canvas's units (origin bottom-left of
    /// the screen for screen-space canvases).
    Rect WorldRectInCanvas() const;
    /// Whether a point in canvas units falls inside the rectangle (rotation and scale honoured).
    bool ContainsCanvasPoint(const Vector2& canvasPoint) const;
    /// The canvas this transform is drawn by (nearest enabled Canvas up the tree), or null.
    Canvas* canvas() const;

    /// Reconciles localPosition and anchoredPosition (parents first when called through UpdateLayout).
    void Sync();
    /// Sync for every rect transform from `root` down, parents first.
    static void SyncTree(Transform* root);

    /// What one tree's layout pass keeps between passes: the tree's transforms in SyncTree's order
    /// and what each rect transform's last sync saw. A pass over a tree where nothing moved, changed
    /// a field or changed its place in the hierarchy then only compares.
    class TreeCache {
    private:
        friend class RectTransform;
        struct Entry {
            RectTransform* rect;    // null for a plain transform
            int32_t parent;         // index of the parent's entry, -1 for the root
            bool seen = false;      // the values below are from a pass
            bool changed = true;    // the rectangle differs from the last pass's
            bool clean = false;     // SyncIn would have returned at once right after that sync
            uint32_t syncs = 0;     // the transform's syncs_ then
            Rect own{};             // this transform's rectangle (zero for a plain one)
            uint64_t key[5]{};      // the bits of the five fields after that sync
        };
        std::vector<Entry> entries_;
        const Transform* root_ = nullptr;
        uint64_t hierarchy_ = 0;
        Rect above_{};
        bool aboveSeen_ = false;
    };
    /// SyncTree, with the same results, visiting only the rect transforms whose sync has something
    /// to do: moved, a field written (directly or not), their parent's rectangle changed, or new.
    static void SyncTree(Transform* root, TreeCache& cache);

    static void Bind(TypeBuilder<RectTransform>& b);

private:
    // The rectangle and the anchor reference for a given parent rectangle.
    Rect RectIn(const Rect& parent) const;
    Vector2 AnchorReferenceIn(const Rect& parent) const;
    void SyncIn(const Rect& parent);
    Vector2 AnchorReference() const;
    // The bits of anchorMin, anchorMax, pivot, anchoredPosition and sizeDelta.
    void Key(uint64_t out[5]) const;
    bool synced_ = false;
    Vector3 appliedLocal_{0, 0, 0};
    Vector2 appliedAnchored_{0, 0};
    Vector2 appliedRef_{0, 0};
    uint32_t syncs_ = 0;  // counts the syncs that changed something
};

}  // namespace hr
