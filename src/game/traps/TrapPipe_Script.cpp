// The row of pipes: start routine and each pipe's lights.
#include "game/traps/TrapPipe_Script.h"

#include "core/GameObject.h"
#include "game/traps/TrapTweenScript.h"
#include "reflect/Registry.h"

namespace hr::game {

// The set-up runs as a routine because it has to wait one second between recording the shut points
// and letting the lights follow the parts.
void TrapPipe_Script::Start() { StartRoutine(StartPipes()); }

Routine TrapPipe_Script::StartPipes() {
    MaterialPtr red = StageMaterial(TrapStatus::trapStage::RED);
    lights_.assign(movingPartAndThierWarning.size(), TrapLights());
    for (size_t i = 0; i < movingPartAndThierWarning.size(); ++i) {
        auto& part = movingPartAndThierWarning[i];
        // The height read here becomes the shut end of the travel, so a part has to stand at its
        // shut position when this runs, before its own motion moves it.
        if (part.movingPart) part.shutPoint = part.movingPart->transform()->localPosition().y;
        if (!part.warningLightMeshes.empty()) lights_[i].Share(part.warningLightMeshes, red);
        part.trapShut = false;
        part.trapOpen = true;
    }
    co_await wait_seconds(1);
    if (statusRef) statusRef->perfect = true;
    WireHandlers();
    // Open lies below shut: a shut point of 2 with a moveDistance of 3 gives an open point of -1.
    // That matches the outward leg of a ping-pong move of type up, which lowers local y by
    // moveDistance.
    for (auto& part : movingPartAndThierWarning)
        if (part.movingPart) part.openPoint = part.shutPoint - part.movingPart->moveDistance;
    // Set last, because LateUpdate divides the travel between shutPoint and openPoint and must not
    // run before both are known.
    trapStarted = true;
}

void TrapPipe_Script::LateUpdate() {
    using Stage = TrapStatus::trapStage;
    if (!trapStarted) return;
    // The list may have grown since start (a level script); parts without lights of their own are skipped.
    for (size_t i = 0; i < movingPartAndThierWarning.size() && i < lights_.size(); ++i) {
        const auto& part = movingPartAndThierWarning[i];
        if (!part.movingPart) continue;
        // With shut at 2 and open at -1, a height of 1.4 gives 0.2 and red, 0.5 gives 0.5 and
        // yellow, and -1 gives 1 and green. The limit just below 1 leaves room for float rounding
        // at the open point.
        float r = TravelFraction(part.movingPart->transform()->localPosition().y, part.shutPoint, part.openPoint);
        Stage stage = r < 0.25f ? Stage::RED : r < 0.99995f ? Stage::YELLOW : Stage::GREEN;
        lights_[i].Set(StageMaterial(stage));
    }
}

void TrapPipe_Script::movingPartAndThierWarningLights::Bind(TypeBuilder<movingPartAndThierWarningLights>& b) {
    using R = movingPartAndThierWarningLights;
    b.Field("movingPart", &R::movingPart)
        .Field("warningLightMeshes", &R::warningLightMeshes)
        .Field("shutPoint", &R::shutPoint)
        .Field("openPoint", &R::openPoint)
        .Field("trapShut", &R::trapShut)
        .Field("trapOpen", &R::trapOpen);
}

void TrapPipe_Script::Bind(TypeBuilder<TrapPipe_Script>& b) {
    using T = TrapPipe_Script;
    BindTrapHead(b);
    // nearMissTriggered is inherited, so its address has the base class's member-pointer type; the
    // cast turns it into one of this class.
    b.Field("movingPartAndThierWarning", &T::movingPartAndThierWarning)
        .Field("trapStarted", &T::trapStarted)
        .Method("nearMissTriggered", static_cast<void (T::*)()>(&T::nearMissTriggered));
}

}  // namespace hr::game
