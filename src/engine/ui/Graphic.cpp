// Drawn widgets: the common fields and whether a widget is on screen.
#include "ui/Graphic.h"

#include "core/GameObject.h"
#include "reflect/Registry.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace hr {

// Finds a widget's rectangle and canvas from its transform chain on each call, and decides from
// them whether it is drawn.
RectTransform* Graphic::rectTransform() const { return RectTransform::Of(transform()); }

Canvas* Graphic::canvas() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

bool Graphic::IsDrawn() const {
    if (!isActiveAndEnabled() || !rectTransform()) return false;
    // Only the nearest canvas counts: if it is disabled, an enabled one higher up does not help.
    Canvas* c = canvas();
    return c && c->enabled();
}

void Graphic::Bind(TypeBuilder<Graphic>& b) {
    b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace hr
