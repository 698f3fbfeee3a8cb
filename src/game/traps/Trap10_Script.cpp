// An always-red trap: registration (the shared start routine does the rest).
#include "game/traps/Trap10_Script.h"

#include "reflect/Registry.h"

namespace hr::game {

void Trap10_Script::Bind(TypeBuilder<Trap10_Script>& b) { BindGateTrap(b); }

}  // namespace hr::game
