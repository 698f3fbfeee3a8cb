// The house banner, on the root of its prefab: the service places `frame` (the banner's strip) at
// the banner's screen position and size when it loads. The strip takes no presses of its own, so
// the game under it plays on.
#pragma once

#include "core/Component.h"
#include "platform/Advertising.h"

namespace hr {

template <class T>
class TypeBuilder;
class RectTransform;

class HouseAdBanner : public Behaviour {
public:
    Ref<RectTransform> frame;  ///< the strip; its own size is the standard banner's

    /// Anchors the strip to a screen edge or corner; the adaptive size spans the screen's width.
    void Place(AdPosition position, AdSize size);

    static void Bind(TypeBuilder<HouseAdBanner>& b);
};

}  // namespace hr
