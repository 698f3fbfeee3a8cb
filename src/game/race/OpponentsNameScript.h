// Display names for the rank panel's other racers: short first names drawn at random, none handed
// out twice in a scene. The table has 154 entries; the last is never drawn, and five names come
// twice, so 148 different names can be handed out before the draw starts again from the full list.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class OpponentsNameScript : public Behaviour {
public:
    static inline std::vector<std::string> opponentNames;  ///< the table, filled on first use
    static inline std::vector<std::string> usedNames;      ///< handed out in this scene

    /// A random name from the table not handed out before in this scene; once every drawable name
    /// has been handed out, the used list is emptied and the draw starts again.
    static std::string getRandomName();
    /// The 154-entry table.
    static const std::vector<std::string>& NameTable();

    void Start() override;  ///< empties usedNames (once per scene)
    static void Bind(TypeBuilder<OpponentsNameScript>& b);
};

}  // namespace hr::game
