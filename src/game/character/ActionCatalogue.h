// The parkour actions an action trigger can ask of a runner, and what each one needs from the
// runner's common step: whether the runner turns to face the trigger's wall, and how its look-at
// and the action's end position are handled (the look-at mode).
//
// Look-at modes: 0 nothing; 1 resume looking ahead soon; 2 the action ends at the trigger's end
// position; 3 both.
#pragma once

#include <cstdint>

namespace hr::game {

enum class ActionCatalogue : int32_t {
    RunState,
    BracedHangState,
    FreeHangState,
    CrouchState,
    CrawlState,
    StepUp,
    Jump,
    HangMoveSideWays,
    HangClimbUpLadder,
    HangClimbUpWall,
    HangHopRight,
    HangHopLeft,
    TurnRightOnLedge,
    TurnLeftOnLedge,
    ClimbUpFromBracedHang,
    DropToFreeHang,
    DropOutOfBracedHang,
    DropOutOfFreeHang,
    WallJump,
    WallRun,
    VaultJump,
    HangHopUp,
    HighJump,
    jumpOver,
    VaultJump2,
    VaultJump3,
};

/// Number of actions in the catalogue; values from this on are not actions.
constexpr int kActionCount = 26;

/// What the common step does for an action.
struct ActionTraits {
    bool facesWall;
    int lookAtMode;
};

/// The traits of an action; false for a value outside the catalogue.
bool TraitsOf(ActionCatalogue action, ActionTraits& out);

/// The action's name as scenes spell it ("" outside the catalogue).
const char* ActionName(ActionCatalogue action);

}  // namespace hr::game
