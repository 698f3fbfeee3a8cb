/*
 * Binds the horizontal pad's value; speed and the flags are bound by TouchpadDrag.
 */
#include "game/race/TouchpadHorizontal.h"

#include "reflect/Registry.h"

namespace hr::game {

void TouchpadHorizontal::Bind(TypeBuilder<TouchpadHorizontal>& b) { b.Field("horizontalValue", &TouchpadHorizontal::horizontalValue); }

}  // namespace hr::game
