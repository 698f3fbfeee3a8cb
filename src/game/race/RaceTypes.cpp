/*
 * Enters the race types in the reflection registry, pairing a name string with the Bind function
 * that describes the type's members. Records such as TweenCar are plain data held by components,
 * while components also name their base class. A base is registered before the types derived from
 * it: TweenCar before OppCar, TouchpadDrag before its two pads.
 */
#include "game/race/RaceTypes.h"

#include "game/race/CamPathScript.h"
#include "game/race/CarBodyScript.h"
#include "game/race/CarPositionStatus.h"
#include "game/race/FinishPointScript.h"
#include "game/race/OppXmovementScript.h"
#include "game/race/OpponentTrapDetector.h"
#include "game/race/OpponentsNameScript.h"
#include "game/race/RankPalleteScript.h"
#include "game/race/RankingManager.h"
#include "game/race/RacerRef.h"
#include "game/race/TouchpadController.h"
#include "game/race/TouchpadHorizontal.h"
#include "game/race/TouchpadVertical.h"
#include "game/race/TweenController.h"
#include "reflect/Registry.h"

namespace hr::game {

void RegisterRaceTypes() {
    // RacerRef has no Bind: it registers its own read and write functions, and does so ahead of
    // RaceCarRank, whose raceCar field is a RacerRef.
    RacerRef::Register();
    RegisterRecord<TweenController::TweenCar>("TweenCar", &TweenController::TweenCar::Bind);
    // OppCar::Bind lists just the three fields OppCar adds; the shared racer fields are bound by
    // TweenCar, named here as its base.
    RegisterRecord<TweenController::OppCar, TweenController::TweenCar>("OppCar", &TweenController::OppCar::Bind);
    RegisterComponent<TweenController, Behaviour>("TweenController", &TweenController::Bind);
    RegisterComponent<TouchpadController, Behaviour>("TouchpadController", &TouchpadController::Bind);
    // TouchpadDrag leaves axis() and value() pure virtual, so it cannot be instantiated itself; it
    // is here as the base of the two pads.
    RegisterComponent<TouchpadDrag, Behaviour>("TouchpadDrag", &TouchpadDrag::Bind);
    RegisterComponent<TouchpadHorizontal, TouchpadDrag>("TouchpadHorizontal", &TouchpadHorizontal::Bind);
    RegisterComponent<TouchpadVertical, TouchpadDrag>("TouchpadVertical", &TouchpadVertical::Bind);
    RegisterComponent<CarPositionStatus, Behaviour>("CarPositionStatus", &CarPositionStatus::Bind);
    RegisterComponent<FinishPointScript, Behaviour>("FinishPointScript", &FinishPointScript::Bind);
    RegisterComponent<OpponentTrapDetector, Behaviour>("OpponentTrapDetector", &OpponentTrapDetector::Bind);
    RegisterComponent<OppXmovementScript, Behaviour>("OppXmovementScript", &OppXmovementScript::Bind);
    RegisterComponent<CamPathScript, Behaviour>("CamPathScript", &CamPathScript::Bind);
    RegisterComponent<CarBodyScript, Behaviour>("CarBodyScript", &CarBodyScript::Bind);
    RegisterRecord<RankingManager::RaceCarRank>("RankingManager.RaceCarRank", &RankingManager::RaceCarRank::Bind);
    RegisterComponent<RankingManager, Behaviour>("RankingManager", &RankingManager::Bind);
    RegisterRecord<RankPalleteScript::PlayerTime>("RankPalleteScript.PlayerTime", &RankPalleteScript::PlayerTime::Bind);
    RegisterComponent<RankPalleteScript, Behaviour>("RankPalleteScript", &RankPalleteScript::Bind);
    RegisterComponent<OpponentsNameScript, Behaviour>("OpponentsNameScript", &OpponentsNameScript::Bind);
}

}  // namespace hr::game
