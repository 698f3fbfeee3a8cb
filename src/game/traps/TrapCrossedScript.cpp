// The crossing trigger: payment, counting and the fever-mode blast.
#include "game/traps/TrapCrossedScript.h"

#include "core/GameObject.h"
#include "reflect/Registry.h"

namespace hr::game {

void TrapCrossedScript::Bind(TypeBuilder<TrapCrossedScript>& b) {
    b.Field("count", &TrapCrossedScript::count)
        .Field("deactiveDeadTriggers", &TrapCrossedScript::deactiveDeadTriggers)
        .Field("blastTemplate", &TrapCrossedScript::blastTemplate)
        .Static("NumberOfPlayersCrossed", &TrapCrossedScript::NumberOfPlayersCrossed)
        .Method("RaiseTrapCrossed", &TrapCrossedScript::RaiseTrapCrossed);
}

}  // namespace hr::game
