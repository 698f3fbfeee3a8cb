/*
 * Binds the vertical pad's value, leaving the shared fields to TouchpadDrag::Bind.
 */
#include "game/race/TouchpadVertical.h"

#include "reflect/Registry.h"

namespace hr::game {

void TouchpadVertical::Bind(TypeBuilder<TouchpadVertical>& b) { b.Field("verticalValue", &TouchpadVertical::verticalValue); }

}  // namespace hr::game
