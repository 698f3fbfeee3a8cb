// The root of a UI tree. A screen-space canvas lays itself over the screen: its rectangle is the
// screen in canvas units and its scale turns canvas units into pixels, matching the reference
// resolution (720 x 1280 by default) to the screen by width, height or a blend (Unity's
// "scale with screen size"). Canvas units have their origin at the screen's bottom-left.
// A world-space canvas stays where its transform puts it and takes no pointer presses.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/ComponentList.h"
#include "core/Math.h"
#include "ui/RectTransform.h"

namespace hr {

template <class T>
class TypeBuilder;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;             ///< higher canvases draw on top (and take presses first)
    bool overrideSorting = false;     ///< a nested canvas drawn by its own sortingOrder
    bool scaleWithScreenSize = true;  ///< false: a constant `scaleFactor`
    Vector2 referenceResolution{720, 1280};
    float matchWidthOrHeight = 0.5f;  ///< 0 matches widths, 1 heights, between a logarithmic blend
    float scaleFactor = 1;            ///< pixels per canvas unit (computed when scaling with the screen)

    /// Tells the UI the window's size in pixels (Screen::SetSize); canvases re-lay themselves out.
    static void SetScreenSize(int width, int height);
    /// Whether this canvas is a root (not nested in another canvas) or sorts on its own.
    bool isRootCanvas() const;
    /// Places and scales a root screen-space canvas over the screen.
    void Layout();
    /// Layout, then syncs the rect transforms of this canvas's tree (RectTransform::SyncTree),
    /// remembering the tree between calls so a still one costs little.
    void LayoutTree();
    /// Canvas units of the screen for this canvas.
    Vector2 size() const;

    /// Enabled canvases on active objects that draw as their own layer, back to front.
    static std::vector<Canvas*> DrawOrder();

    void OnEnable() override;
    void OnDisable() override;
    static void Bind(TypeBuilder<Canvas>& b);

private:
    uint64_t order_ = 0;  // enabling order for equal sorting orders
    ListSlot listSlot_;
    RectTransform::TreeCache tree_;
};

}  // namespace hr
