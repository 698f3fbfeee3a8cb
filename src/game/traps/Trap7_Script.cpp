// An always-red trap: registration (the shared start routine does the rest).
#include "game/traps/Trap7_Script.h"

#include "reflect/Registry.h"

namespace hr::game {

void Trap7_Script::Bind(TypeBuilder<Trap7_Script>& b) { BindGateTrap(b); }

}  // namespace hr::game
