// The shared layout steps.
#include "game/promo/PromoLayout.h"

#include "core/GameObject.h"
#include "ui/RectTransform.h"

namespace hr::game::promo {

// Gives the promotion code null-tolerant layout helpers that do nothing, or report a zero size,
// when an object has no UI rectangle.
Vector3 FarAway() { return {3453, 3453, 3455}; }

Vector2 SizeOf(const GameObject* object) {
    auto* rt = object ? dynamic_cast<RectTransform*>(object->transform()) : nullptr;
    return rt ? rt->rect().size() : Vector2(0, 0);
}

void SetSize(GameObject* object, const Vector2& size) {
    auto* rt = object ? dynamic_cast<RectTransform*>(object->transform()) : nullptr;
    if (!rt) return;
    rt->SetSizeWithCurrentAnchors(true, size.x);
    rt->SetSizeWithCurrentAnchors(false, size.y);
}

void Toggle(GameObject* object) {
    if (!object) return;
    // The object ends up active even if it was inactive before, so this is no way to refresh
    // something meant to stay hidden.
    object->SetActive(false);
    object->SetActive(true);
}

void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace hr::game::promo
