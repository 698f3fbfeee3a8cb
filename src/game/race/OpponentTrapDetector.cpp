/*
 * Halts a racer at a "stop" trigger and reports its arrival to the race controller. inTriggerRange
 * blocks further reports until OnAllOppReached clears it on the subscribed detectors. Start
 * subscribes to two static events, and OnDestroy hands the tokens back because those events
 * outlive the component.
 */
#include "game/race/OpponentTrapDetector.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "game/EventFields.h"
#include "game/character/CharStateScript.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"

namespace hr::game {

void OpponentTrapDetector::Bind(TypeBuilder<OpponentTrapDetector>& b) {
    b.Field("oppCarRef", &OpponentTrapDetector::oppCarRef)
        .Field("isWaiting", &OpponentTrapDetector::isWaiting)
        .Field("inTriggerRange", &OpponentTrapDetector::inTriggerRange)
        .Field("allowPrints", &OpponentTrapDetector::allowPrints)
        .Field("isCrossed", &OpponentTrapDetector::isCrossed)
        .Field("charState", &OpponentTrapDetector::charState);
    BindStaticEvent(b, "OnAllOppReached", &OpponentTrapDetector::OnAllOppReached);
}

void OpponentTrapDetector::AllOpponentReached() { OnAllOppReached(); }

void OpponentTrapDetector::Start() {
    isWaiting = false;
    inTriggerRange = false;
    // The handlers hold a Ref and test it instead of capturing this, so a call after the component
    // is gone does nothing.
    Ref<OpponentTrapDetector> self(this);
    reachedToken_ = OnAllOppReached.Subscribe([self] {
        if (OpponentTrapDetector* d = self.get()) d->inTriggerRange = false;
    });
    crossedToken_ = TweenController::OnAllOppCrossed.Subscribe([self] {
        if (OpponentTrapDetector* d = self.get()) d->isCrossed = false;
    });
    charState = GetComponent<CharStateScript>();
}

void OpponentTrapDetector::OnDestroy() {
    // A zero token means Start never subscribed, as when the object is destroyed before it starts.
    if (reachedToken_) OnAllOppReached.Unsubscribe(reachedToken_);
    if (crossedToken_) TweenController::OnAllOppCrossed.Unsubscribe(crossedToken_);
}

void OpponentTrapDetector::OnTriggerEnter(Collider* other) {
    if (!other->CompareTag("stop")) return;
    TweenController::TweenCar* racer = oppCarRef.get();
    TweenController* race = oppCarRef.controller();
    if (!racer || !race) return;
    // A flying racer passes its stop point; the end of its flight counts it in.
    CharStateScript* character = racer->charState.get();
    if ((character && character->flyingPower) || inTriggerRange) return;
    Log(",...stopppp.............");
    race->stopOppMovement(*racer, false);
    // Set before the arrival is counted: if that call completes the group and raises
    // OnAllOppReached, a flag set afterwards would stay set and the next stop point would be
    // ignored.
    inTriggerRange = true;
    race->CounOpponentReached(other->gameObject());
}

}  // namespace hr::game
