// A near-miss zone: registration (its only member is the event, which has no stored value).
#include "game/traps/NearMissScript.h"

#include "reflect/Registry.h"

namespace hr::game {

void NearMissScript::Bind(TypeBuilder<NearMissScript>& b) { b.Method("RaiseNearMiss", &NearMissScript::RaiseNearMiss); }

}  // namespace hr::game
