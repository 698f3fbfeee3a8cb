// One character of the character table: its name, a short description and its skin.
#pragma once

#include <string>

#include "render/Material.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class PlayerScriptableObject {
public:
    std::string playerName;
    std::string playerDescription;
    MaterialPtr playerMaterialTexture;  ///< the character's skin: a runner material
    int playerNumber = 0;               ///< the table's own numbering; the game does not read it

    static void Bind(TypeBuilder<PlayerScriptableObject>& b);
};

}  // namespace hr::game
