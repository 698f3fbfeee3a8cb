// Small layout steps the promotion frames share: rectangle sizes, the far-away parking spot, and
// switching an object off and on again. All of them accept objects that are gone and then do nothing.
#pragma once

#include "core/Math.h"

namespace hr {
class GameObject;
class Transform;
}  // namespace hr

namespace hr::game::promo {

/// Where frames and buttons wait off screen until they are placed.
Vector3 FarAway();
/// The size of an object's UI rectangle (zero without one).
Vector2 SizeOf(const GameObject* object);
/// Gives an object's UI rectangle this size, whatever its anchors.
void SetSize(GameObject* object, const Vector2& size);
/// Switches an object off and on again (its layout and its children's enable messages run anew).
void Toggle(GameObject* object);
void SetActive(GameObject* object, bool active);

}  // namespace hr::game::promo
