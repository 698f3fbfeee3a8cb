// The sliding gate's stage cycle.
#include "game/traps/Trap1_Script.h"

#include "game/traps/TrapTweenScript.h"
#include "reflect/Registry.h"

namespace hr::game {

void Trap1_Script::LateUpdate() {
    if (!movingPart) return;
    float z = Watched();
    // With shut 10 and open 4, z below 4.5 opens, above 8.5 shuts, and the stretch between blends
    // to yellow.
    RunGateCycle(z < openPoint + 0.5f, z < shutPoint - 1.5f, z > shutPoint - 1.5f, z > openPoint + 0.5f);
}

void Trap1_Script::Bind(TypeBuilder<Trap1_Script>& b) { BindGateTrap(b); }

}  // namespace hr::game
