// The start screen's texts: one mission briefing per level and one heading per chapter (a set of
// levels). The tables have fixed lengths; the game runs past them after its first pass through the
// levels (the level number keeps counting), so reads wrap around to the start of each table.
#pragma once

#include <string>
#include <vector>

namespace hr::game {

class LevelDiscription {
public:
    static const std::vector<std::string> levleDiscription;  ///< 48 briefings, by level number - 1
    static const std::vector<std::string> levelHeading;      ///< 16 chapter headings, by set number

    /// The briefing of a level (1-based number of any size; wraps around the table).
    static const std::string& MissionOf(int playingLevelNum);
    /// The heading of a set (0-based set number of any size; wraps around the table).
    static const std::string& HeadingOf(int setNumber);
};

}  // namespace hr::game
