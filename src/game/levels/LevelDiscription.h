// The start screen's texts: one mission briefing per playable level and one heading per theme (a
// set of levels). Filled once, when first used.
#pragma once

#include <string>
#include <vector>

namespace hr::game {

class LevelDiscription {
public:
    /// 48 mission texts; level n's is at n - 1.
    static const std::vector<std::string>& levleDiscription();
    /// 16 theme headings; level n's is at (n - 1) / the game-flow controller's levelSet.
    static const std::vector<std::string>& levelHeading();

    /// Level n's mission text, or "" for a number outside the table (a looped or broken number).
    static std::string MissionOf(int level);
    /// The heading of level n when themes are `levelSet` levels long, or "" outside the table.
    static std::string HeadingOf(int level, int levelSet);
};

}  // namespace hr::game
