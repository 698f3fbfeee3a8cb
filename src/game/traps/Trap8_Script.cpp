// An always-red trap: registration (the shared start routine does the rest).
#include "game/traps/Trap8_Script.h"

#include "reflect/Registry.h"

namespace hr::game {

void Trap8_Script::Bind(TypeBuilder<Trap8_Script>& b) { BindGateTrap(b); }

}  // namespace hr::game
