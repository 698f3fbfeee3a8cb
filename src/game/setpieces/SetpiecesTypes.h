// Registration of the set pieces' types: the vehicle finish, the shooting finish, the drone attack
// with its flyer and beam, destructible props and spinning decorations.
#pragma once

namespace hr::game {

void RegisterSetpiecesTypes();

}  // namespace hr::game
