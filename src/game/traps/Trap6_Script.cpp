// An always-red trap: registration (the shared start routine does the rest).
#include "game/traps/Trap6_Script.h"

#include "reflect/Registry.h"

namespace hr::game {

void Trap6_Script::Bind(TypeBuilder<Trap6_Script>& b) { BindGateTrap(b); }

}  // namespace hr::game
