/*
 * Looks up an action's traits and name in one constant table, using the enum value as the row
 * index. The rows must therefore stay in enum order: StepUp has value 5 and reads the sixth row,
 * which gives no wall facing and mode 3.
 */
#include "game/character/ActionCatalogue.h"

namespace hr::game {

namespace {

struct ActionRow {
    const char* name;
    ActionTraits traits;
};

// In catalogue order: name, faces the wall, look-at mode.
constexpr ActionRow kActions[kActionCount] = {
    {"RunState", {false, 1}},
    {"BracedHangState", {true, 0}},
    {"FreeHangState", {true, 0}},
    {"CrouchState", {false, 1}},
    {"CrawlState", {false, 1}},
    {"StepUp", {false, 3}},
    {"Jump", {true, 0}},
    {"HangMoveSideWays", {false, 0}},
    {"HangClimbUpLadder", {false, 0}},
    {"HangClimbUpWall", {false, 0}},
    {"HangHopRight", {false, 2}},
    {"HangHopLeft", {false, 2}},
    {"TurnRightOnLedge", {false, 0}},
    {"TurnLeftOnLedge", {false, 0}},
    {"ClimbUpFromBracedHang", {false, 3}},
    {"DropToFreeHang", {false, 2}},
    {"DropOutOfBracedHang", {false, 3}},
    {"DropOutOfFreeHang", {true, 3}},
    {"WallJump", {true, 2}},
    {"WallRun", {true, 2}},
    {"VaultJump", {true, 2}},
    {"HangHopUp", {false, 2}},
    {"HighJump", {true, 2}},
    {"jumpOver", {true, 2}},
    {"VaultJump2", {true, 2}},
    {"VaultJump3", {true, 2}},
};

// Guards the table index, since a cast integer can hold a value outside 0 to 25.
bool InCatalogue(ActionCatalogue action) {
    const int v = static_cast<int>(action);
    return v >= 0 && v < kActionCount;
}

}  // namespace

bool TraitsOf(ActionCatalogue action, ActionTraits& out) {
    // Leaves `out` untouched on failure, so callers must check the result before reading it.
    if (!InCatalogue(action)) return false;
    out = kActions[static_cast<int>(action)].traits;
    return true;
}

// The returned text is a constant that callers must not free.
const char* ActionName(ActionCatalogue action) {
    return InCatalogue(action) ? kActions[static_cast<int>(action)].name : "";
}

}  // namespace hr::game
