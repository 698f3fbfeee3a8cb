/*
 * Binds a character's four fields to the keys that table files use, so changing one of these
 * strings breaks the content that is written with it.
 */
#include "game/flow/PlayerScriptableObject.h"

#include "reflect/Registry.h"

namespace hr::game {

void PlayerScriptableObject::Bind(TypeBuilder<PlayerScriptableObject>& b) {
    b.Field("playerName", &PlayerScriptableObject::playerName)
        .Field("playerDescription", &PlayerScriptableObject::playerDescription)
        .Field("playerMaterialTexture", &PlayerScriptableObject::playerMaterialTexture)
        .Field("playerNumber", &PlayerScriptableObject::playerNumber);
}

}  // namespace hr::game
