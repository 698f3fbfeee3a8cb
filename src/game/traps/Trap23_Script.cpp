// The growing laser.
#include "game/traps/Trap23_Script.h"

#include "core/GameObject.h"
#include "game/traps/TrapTweenScript.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"

namespace hr::game {

void Trap23_Script::OnShutPointRecorded() {
    if (!trapTrigger) return;
    // LateUpdate rewrites only the z scale, so x keeps the value this length is taken from.
    initialScaleX = trapTrigger->transform()->localScale().x;
    currentScaleX = initialScaleX;
}

void Trap23_Script::LateUpdate() {
    using Stage = TrapStatus::trapStage;
    // Waiting for trapStarted ensures that openPoint has been worked out before the fraction uses
    // it.
    if (!trapStarted || !movingPart) return;
    float r = TravelFraction(Watched(), shutPoint, openPoint);
    // With initialScaleX 2, shut 10 and open 4, a z of 7 gives r = 0.5, a scale of 1 and yellow
    // lights.
    currentScaleX = initialScaleX * r;
    if (Collider* trigger = trapTrigger.get()) {
        Transform* t = trigger->transform();
        Vector3 s = t->localScale();
        t->SetLocalScale({s.x, s.y, currentScaleX});
        trigger->gameObject()->SetActive(currentScaleX >= 0.25f);
    }
    Stage stage = r < 0.25f ? Stage::GREEN : r < 0.75f ? Stage::YELLOW : Stage::RED;
    SetLights(stage);
    if (invisibleCollider) invisibleCollider->tag = stage == Stage::RED ? "dead" : "Untagged";
}

void Trap23_Script::Bind(TypeBuilder<Trap23_Script>& b) {
    using T = Trap23_Script;
    // BindGateTrap does not fit here, because trapTrigger and invisibleCollider are registered
    // between the shared groups of fields.
    BindTrapHead(b);
    BindLights(b);
    b.Field("trapTrigger", &T::trapTrigger);
    BindMovingPart(b);
    b.Field("invisibleCollider", &T::invisibleCollider);
    BindTravel(b);
    b.Field("initialScaleX", &T::initialScaleX)
        .Field("currentScaleX", &T::currentScaleX)
        .Field("trapStarted", &T::trapStarted)
        .Method("nearMissTriggered", static_cast<void (T::*)()>(&T::nearMissTriggered));
}

}  // namespace hr::game
