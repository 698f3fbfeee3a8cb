// Placing the house banner's strip.
#include "platform/HouseAdBanner.h"

#include "reflect/Registry.h"
#include "ui/RectTransform.h"

namespace hr {

// Turns a banner position into anchors and a pivot on the strip, with x running from 0 at the left
// to 1 at the right and y from 0 at the bottom to 1 at the top.
void HouseAdBanner::Place(AdPosition position, AdSize size) {
    RectTransform* rt = frame.get();
    if (!rt) return;
    float x = 0.5f, y = 0;
    switch (position) {
        case AdPosition::Top: x = 0.5f, y = 1; break;
        case AdPosition::Bottom: x = 0.5f, y = 0; break;
        case AdPosition::TopLeft: x = 0, y = 1; break;
        case AdPosition::TopRight: x = 1, y = 1; break;
        case AdPosition::BottomLeft: x = 0, y = 0; break;
        case AdPosition::BottomRight: x = 1, y = 0; break;
    }
    if (size == AdSize::AdaptiveFullWidth) {
        rt->anchorMin = Vector2(0, y);
        rt->anchorMax = Vector2(1, y);
        rt->pivot = Vector2(0.5f, y);
        // With the anchors at both sides, sizeDelta.x is added to the span between them, so 0
        // gives exactly the full width. The height is kept.
        rt->sizeDelta.x = 0;
    } else {
        // Sharing one point makes the strip's own corner meet the screen's: TopRight puts (1, 1)
        // on (1, 1).
        rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(x, y);
    }
    rt->SetAnchoredPosition(Vector2(0, 0));
}

void HouseAdBanner::Bind(TypeBuilder<HouseAdBanner>& b) { b.Field("frame", &HouseAdBanner::frame); }

}  // namespace hr
