/*
 * Binds the pedal's handlers and its flag, which is static because all instances share the one
 * pedal state.
 */
#include "game/race/TouchpadController.h"

#include "reflect/Registry.h"

namespace hr::game {

void TouchpadController::Bind(TypeBuilder<TouchpadController>& b) {
    b.Static("touching", &TouchpadController::touching)
        .Method("touchPadDown", &TouchpadController::touchPadDown)
        .Method("touchPadUp", &TouchpadController::touchPadUp);
}

}  // namespace hr::game
