// A near-miss zone: registration (dumps show its event's handler count).
#include "game/traps/NearMissScript.h"

#include "game/EventFields.h"
#include "reflect/Registry.h"

namespace hr::game {

void NearMissScript::Bind(TypeBuilder<NearMissScript>& b) {
    BindEvent(b, "nearMissTrigger", &NearMissScript::nearMissTrigger);
    b.Method("RaiseNearMiss", &NearMissScript::RaiseNearMiss);
}

}  // namespace hr::game
