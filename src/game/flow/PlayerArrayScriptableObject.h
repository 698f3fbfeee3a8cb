// The character table, indexed by level number: entry n is the character the player has on
// reaching level n. A table is a content file, content/data/<name>.json, holding
// {"playerScriptableObjects": [{"playerName", "playerDescription", "playerMaterialTexture",
// "playerNumber"}, ...]}; scenes name it, and each file is read once.
#pragma once

#include "core/Status.h"

#include <memory>
#include <string>
#include <vector>

#include "game/flow/PlayerScriptableObject.h"

namespace hr::game {

class PlayerArrayScriptableObject {
public:
    std::string name;  ///< the table's file name, without folder and ".json"
    std::vector<PlayerScriptableObject> playerScriptableObjects;

    /// The table in content/data/<name>.json, read once per name; a problem naming the file and the
    /// place when the file is missing or bad.
    static Result<std::shared_ptr<const PlayerArrayScriptableObject>> Load(const std::string& name);
    /// Makes tables usable as scene fields (by name) and forgets loaded ones on a runtime reset.
    static void Register();

    static void Bind(TypeBuilder<PlayerArrayScriptableObject>& b);
};

using CharacterTable = std::shared_ptr<const PlayerArrayScriptableObject>;

}  // namespace hr::game
