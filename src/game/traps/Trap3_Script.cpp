// The lifting gate's stage cycle.
#include "game/traps/Trap3_Script.h"

#include "game/traps/TrapTweenScript.h"
#include "reflect/Registry.h"

namespace hr::game {

void Trap3_Script::LateUpdate() {
    if (!movingPart) return;
    float y = Watched();
    // With shut 1 and open 9, y above 6.5 opens, below 5.5 shuts, and the stretch between blends
    // to yellow.
    RunGateCycle(y > openPoint - 2.5f, y > shutPoint + 4.5f, y < shutPoint + 4.5f, y < openPoint - 2.5f);
}

void Trap3_Script::Bind(TypeBuilder<Trap3_Script>& b) { BindGateTrap(b); }

}  // namespace hr::game
