// Private to the anim module: the lists of enabled animators and clip players, and their frame work.
#pragma once

#include <set>
#include <string>

#include "core/ComponentList.h"

namespace hr {
class Animation;
class Animator;
}  // namespace hr

namespace hr::detail {

/// This run's animators and clip players (enabled, on active objects), and the problems logged.
struct AnimLists {
    ComponentList<Animator> animators;
    ComponentList<Animation> players;
    std::set<std::string> reported;  ///< by controller, problem and name, so each shows once

    static AnimLists& Get();
};

/// Advances every enabled animator by the frame's time.
void AdvanceAnimators();
/// Advances every playing clip player.
void AdvanceClipPlayers();

}  // namespace hr::detail
