// An always-red trap: registration (the shared start routine does the rest).
#include "game/traps/Trap13_Script.h"

#include "reflect/Registry.h"

namespace hr::game {

void Trap13_Script::Bind(TypeBuilder<Trap13_Script>& b) { BindGateTrap(b); }

}  // namespace hr::game
