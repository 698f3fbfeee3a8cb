// Registration of the traps subsystem's types.
#include "game/traps/TrapTypes.h"

#include <nlohmann/json.hpp>

#include "game/traps/BlastTrap.h"
#include "game/traps/BoostController.h"
#include "game/traps/CoinScript.h"
#include "game/traps/CoinSpawner.h"
#include "game/traps/DeadTrigger.h"
#include "game/traps/DeathTrap.h"
#include "game/traps/DriftAreaTrigger.h"
#include "game/traps/LeftCutterTrigger.h"
#include "game/traps/NearMissScript.h"
#include "game/traps/NearMissTrigger.h"
#include "game/traps/ObstacleScript.h"
#include "game/traps/SlowMotion.h"
#include "game/traps/TimeManipulator.h"
#include "game/traps/Trap10_Script.h"
#include "game/traps/Trap13_Script.h"
#include "game/traps/Trap1_Script.h"
#include "game/traps/Trap23_Script.h"
#include "game/traps/Trap26_Script.h"
#include "game/traps/Trap3_Script.h"
#include "game/traps/Trap6_Script.h"
#include "game/traps/Trap7_Script.h"
#include "game/traps/Trap8_Script.h"
#include "game/traps/TrapCrossedScript.h"
#include "game/traps/TrapParentObject.h"
#include "game/traps/TrapPipe_Script.h"
#include "game/traps/TrapStatus.h"
#include "game/traps/TrapTweenScript.h"
#include "game/traps/WarningLampShape.h"
#include "reflect/Registry.h"

namespace hr::game {

namespace {

using nlohmann::json;

// A tween handle as dumps show it: whether the tween still lives and whether it is moving (false
// while it waits a delay). Scenes may only leave it empty.
Status ReadTweenId(void* value, const void* jp, const std::string&) {
    // Both pointers are untyped, so the casts rely on this function being used only for TweenId
    // values and nlohmann json nodes. Anything other than null is refused before the handle is
    // touched.
    if (!static_cast<const json*>(jp)->is_null()) return Status::At("", "a tween handle is set at run time; leave it out or null");
    *static_cast<TweenId*>(value) = TweenId{};
    return Status::Ok();
}

// The counterpart of ReadTweenId, but not a full round trip: an empty handle is written as null,
// which reads back, while a set handle becomes an object that ReadTweenId refuses. A dump taken
// while a handle is set therefore cannot be fed back unchanged.
void WriteTweenId(const void* value, void* jp) {
    const TweenId& id = *static_cast<const TweenId*>(value);
    json& out = *static_cast<json*>(jp);
    if (!id) {
        out = nullptr;
        return;
    }
    // A tween waiting out its delay gives alive true and running false, so the two flags together
    // tell waiting from moving.
    out = json{{"alive", Tween::IsAlive(id)}, {"running", Tween::IsRunning(id)}};
}

// RegisterCustom receives this object's address, so it is kept at namespace scope, where it lives
// until the program ends.
CustomOps tweenIdOps{"TweenId", &ReadTweenId, &WriteTweenId};

// Each list gives names without numbers, so a name's place is its only link to a value: onPath
// stands seventh and matches 6. An enumerator added or moved in a header needs the same change
// here, or later names shift to the wrong values.
void RegisterTrapEnums() {
    RegisterEnum<TrapStatus::trapStage>("TrapStatus.trapStage", {"GREEN", "YELLOW", "RED"});
    RegisterEnum<TrapTweenScript::TweenType>("TrapTweenScript.TweenType", {"move", "rotate", "scale"});
    RegisterEnum<TrapTweenScript::MoveType>("TrapTweenScript.MoveType",
                                            {"up", "down", "right", "left", "forward", "reverse", "onPath"});
    RegisterEnum<TrapTweenScript::RotateType>("TrapTweenScript.RotateType",
                                              {"constantRotation", "toAnAngle", "fromAnAngle", "RotateBy"});
}

}  // namespace

// Registers the value types first and the components after them, since the components' Bind
// functions refer to fields of those types, such as the stage in TrapStatus. A new component in
// this subsystem needs its header included above and a line of its own here.
void RegisterTrapTypes() {
    static bool registered = false;
    if (registered) return;
    // Set before the work starts, so a repeated call, even one made during registration, returns
    // without registering anything twice.
    registered = true;
    RegisterTrapEnums();
    RegisterCustom<TweenId>(&tweenIdOps);
    // This is a plain struct, not a component: it is the element type of the pipe row's
    // movingPartAndThierWarning list, and is registered as a record so that the list's entries
    // have described fields.
    RegisterRecord<TrapPipe_Script::movingPartAndThierWarningLights>(
        "TrapPipe_Script.movingPartAndThierWarningLights", &TrapPipe_Script::movingPartAndThierWarningLights::Bind);

    // The string is the name a type is registered under and is separate from the C++ name, so
    // renaming a class does not change it.
    RegisterComponent<TrapStatus, Behaviour>("TrapStatus", &TrapStatus::Bind);
    RegisterComponent<TrapCrossedScript, Behaviour>("TrapCrossedScript", &TrapCrossedScript::Bind);
    RegisterComponent<NearMissScript, Behaviour>("NearMissScript", &NearMissScript::Bind);
    RegisterComponent<NearMissTrigger, Behaviour>("NearMissTrigger", &NearMissTrigger::Bind);
    RegisterComponent<TrapParentObject, Behaviour>("TrapParentObject", &TrapParentObject::Bind);
    RegisterComponent<TrapTweenScript, Behaviour>("TrapTweenScript", &TrapTweenScript::Bind);
    RegisterComponent<WarningLampShape, Behaviour>("WarningLampShape", &WarningLampShape::Bind);

    RegisterComponent<Trap1_Script, Behaviour>("Trap1_Script", &Trap1_Script::Bind);
    RegisterComponent<Trap3_Script, Behaviour>("Trap3_Script", &Trap3_Script::Bind);
    RegisterComponent<Trap6_Script, Behaviour>("Trap6_Script", &Trap6_Script::Bind);
    RegisterComponent<Trap7_Script, Behaviour>("Trap7_Script", &Trap7_Script::Bind);
    RegisterComponent<Trap8_Script, Behaviour>("Trap8_Script", &Trap8_Script::Bind);
    RegisterComponent<Trap10_Script, Behaviour>("Trap10_Script", &Trap10_Script::Bind);
    RegisterComponent<Trap13_Script, Behaviour>("Trap13_Script", &Trap13_Script::Bind);
    RegisterComponent<Trap23_Script, Behaviour>("Trap23_Script", &Trap23_Script::Bind);
    RegisterComponent<Trap26_Script, Behaviour>("Trap26_Script", &Trap26_Script::Bind);
    // Behaviour is given as the base although the class derives from TimedTrap, which is not
    // registered here. The pipe row's Bind therefore calls BindTrapHead itself before adding its
    // own fields.
    RegisterComponent<TrapPipe_Script, Behaviour>("TrapPipe_Script", &TrapPipe_Script::Bind);

    RegisterComponent<DeadTrigger, Behaviour>("DeadTrigger", &DeadTrigger::Bind);
    RegisterComponent<BlastTrap, Behaviour>("BlastTrap", &BlastTrap::Bind);
    // No Bind function is passed, so this call describes no fields or methods for DeathTrap.
    RegisterComponent<DeathTrap, Behaviour>("DeathTrap");
    RegisterComponent<ObstacleScript, Behaviour>("ObstacleScript", &ObstacleScript::Bind);
    RegisterComponent<LeftCutterTrigger, Behaviour>("LeftCutterTrigger", &LeftCutterTrigger::Bind);
    RegisterComponent<CoinScript, Behaviour>("CoinScript", &CoinScript::Bind);
    RegisterComponent<CoinSpawner, Behaviour>("CoinSpawner", &CoinSpawner::Bind);
    RegisterComponent<BoostController, Behaviour>("BoostController", &BoostController::Bind);
    RegisterComponent<SlowMotion, Behaviour>("SlowMotion", &SlowMotion::Bind);
    RegisterComponent<TimeManipulator, Behaviour>("TimeManipulator", &TimeManipulator::Bind);
    RegisterComponent<DriftAreaTrigger, Behaviour>("DriftAreaTrigger", &DriftAreaTrigger::Bind);
}

}  // namespace hr::game
