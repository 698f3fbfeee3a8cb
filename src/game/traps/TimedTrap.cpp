// What the timed trap scripts share: wiring, the shared light material and the start routine.
#include "game/traps/TimedTrap.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "game/traps/NearMissScript.h"
#include "game/traps/TrapCrossedScript.h"
#include "game/traps/TrapTweenScript.h"
#include "render/MeshRenderer.h"

namespace hr::game {

// ---- lights ----------------------------------------------------------------------------------

void TrapLights::Share(const std::vector<Ref<MeshRenderer>>& lights, const MaterialPtr& from) {
    // The lights get a copy because Set and BlendToward write into this material; sharing the
    // original would change the status's own stage material.
    shared_ = from ? std::make_shared<Material>(*from) : std::make_shared<Material>();
    shared_->name = "Warning lights";
    // Every light that exists, however many the trap has: they all show the one material.
    for (const Ref<MeshRenderer>& light : lights)
        if (light) light->SetMaterial(shared_);
}

void TrapLights::Set(const MaterialPtr& m) {
    if (shared_ && m) shared_->CopyPropertiesFromMaterial(*m);
}

void TrapLights::BlendToward(const MaterialPtr& m, float fraction) {
    // Each call blends from the current look, so repeated calls close a share of the remaining gap
    // and not of the original one.
    if (shared_ && m) shared_->Lerp(*shared_, *m, fraction);
}

// The sign of the span cancels out, so falling ranges work too: from 10 to 4, a value of 7 gives
// -3 / -6 = 0.5. The result is not clamped and leaves 0 to 1 outside the end points.
float TravelFraction(float v, float from, float to) {
    float span = to - from;
    if (span == 0) return 1;  // a part that does not travel counts as at its far end
    return (v - from) / span;
}

// ---- every member ----------------------------------------------------------------------------

void TimedTrap::nearMissTriggered() {
    TrapStatus* status = statusRef.get();
    if (!status || status->nearMiss || status->trapCrossFlag) return;
    // Set before the text pops, so another zone reporting later finds the near miss already
    // counted.
    status->nearMiss = true;
    status->popNearMiss();
}

void TimedTrap::WireHandlers() {
    Ref<TimedTrap> self(this);
    for (const Ref<NearMissScript>& zone : nearMissTriggers) {
        if (!zone) continue;
        Event<>::Token token = zone->nearMissTrigger.Subscribe([self] {
            if (TimedTrap* t = self.get()) t->nearMissTriggered();
        });
        // Each token is stored with the zone whose event issued it, since OnDestroy has to hand it
        // back to that same event.
        zoneTokens_.emplace_back(zone, token);
    }
    if (trapCrossedTrigger) {
        // The crossing handler needs only the status, so it captures that and not the trap.
        Ref<TrapStatus> status = statusRef;
        triggerToken_ = trapCrossedTrigger->trapCrossed.Subscribe([status] {
            if (TrapStatus* s = status.get()) s->trapCossed();
        });
        // Remembers the trigger actually subscribed to, so OnDestroy still reaches it if
        // trapCrossedTrigger is reassigned.
        wiredTrigger_ = trapCrossedTrigger;
    }
}

void TimedTrap::OnDestroy() {
    for (auto& [zone, token] : zoneTokens_)
        if (zone) zone->nearMissTrigger.Unsubscribe(token);
    zoneTokens_.clear();
    if (wiredTrigger_) wiredTrigger_->trapCrossed.Unsubscribe(triggerToken_);
    wiredTrigger_ = nullptr;
}

void TimedTrap::SetStage(TrapStatus::trapStage stage) {
    if (statusRef) statusRef->currentTrapStage = stage;
}

MaterialPtr TimedTrap::StageMaterial(TrapStatus::trapStage stage) const {
    const TrapStatus* s = statusRef.get();
    if (!s) return nullptr;
    switch (stage) {
        case TrapStatus::trapStage::GREEN: return s->greenMat;
        case TrapStatus::trapStage::YELLOW: return s->yellowMat;
        case TrapStatus::trapStage::RED: return s->redMat;
    }
    return nullptr;
}

// ---- members with one moving part ------------------------------------------------------------

void GateTrap::Start() { StartRoutine(StartTrap()); }

float GateTrap::Watched() const {
    const Vector3& p = movingPart->transform()->localPosition();
    return watchedAxis() == Axis::y ? p.y : p.z;
}

Routine GateTrap::StartTrap() {
    bool watches = watchedAxis() != Axis::none && movingPart;
    // Read before the wait, so it is the part's coordinate at start and not wherever it has moved
    // a second later.
    if (watches) shutPoint = Watched();
    OnShutPointRecorded();
    trapShut = false;
    trapOpen = true;
    co_await wait_seconds(1);
    Arm();
    // The part is tested again because it may have gone during the wait. A shut point of 10 and a
    // moveDistance of 6 put the open point at 4; a negative moveDistance puts it above the shut
    // point.
    if (watches && movingPart) openPoint = shutPoint - movingPart->moveDistance;
    OnStarted();
}

// Trap26_Script calls this from its own start routine as well. With an empty light list no shared
// material is made, and later light changes do nothing.
void GateTrap::Arm() {
    if (statusRef) statusRef->perfect = true;
    if (!warningLightMeshes.empty()) lights_.Share(warningLightMeshes, StageMaterial(TrapStatus::trapStage::RED));
    WireHandlers();
}

void GateTrap::SetLights(TrapStatus::trapStage stage) { lights_.Set(StageMaterial(stage)); }

void GateTrap::BlendLightsTowardYellow() {
    // At 60 frames a second the fraction is 0.05, so 95 % of the gap to yellow is left after one
    // frame and about 90 % after two.
    lights_.BlendToward(StageMaterial(TrapStatus::trapStage::YELLOW), 3 * Time::deltaTime);
}

// The caller supplies the thresholds, so the same rule serves parts that open toward lower or
// higher coordinates. Reaching an end takes precedence over having left the other one.
void GateTrap::RunGateCycle(bool reachedOpen, bool leftShut, bool reachedShut, bool leftOpen) {
    using Stage = TrapStatus::trapStage;
    if (trapShut) {
        if (reachedOpen) {
            trapShut = false;
            trapOpen = true;
            SetLights(Stage::GREEN);
            SetStage(Stage::GREEN);
        } else if (leftShut) {
            BlendLightsTowardYellow();
            SetStage(Stage::YELLOW);
        }
    }
    // A separate if, not an else: a trap opened just above is tested again in the same frame.
    if (trapOpen) {
        if (reachedShut) {
            trapShut = true;
            trapOpen = false;
            SetLights(Stage::RED);
            SetStage(Stage::RED);
        } else if (leftOpen) {
            BlendLightsTowardYellow();
            SetStage(Stage::YELLOW);
        }
    }
}

}  // namespace hr::game
