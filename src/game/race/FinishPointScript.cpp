/*
 * Registers the finish trigger's scene-filled settings by name; CarPositionStatus reads them when
 * a racer enters the trigger.
 */
#include "game/race/FinishPointScript.h"

#include "core/Transform.h"
#include "reflect/Registry.h"

namespace hr::game {

void FinishPointScript::Bind(TypeBuilder<FinishPointScript>& b) {
    b.Field("endPoints", &FinishPointScript::endPoints)
        .Field("ship", &FinishPointScript::ship)
        .Field("hideObj", &FinishPointScript::hideObj)
        .Field("finishDur", &FinishPointScript::finishDur);
}

}  // namespace hr::game
