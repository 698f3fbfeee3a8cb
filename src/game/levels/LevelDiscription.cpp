/*
 * Turns a level number or a set number into its text by indexing two constant tables. Both lookups
 * go through one helper that wraps the index, so a number beyond the end or below the start still
 * lands on an entry. The tables are parallel: three consecutive briefings belong to one heading,
 * in the same order. Callers get references into the tables, not copies. Both tables are filled
 * while the program's static objects are built, so the static initialisers of other files must not
 * depend on them.
 */
#include "game/levels/LevelDiscription.h"

namespace hr::game {
namespace {

// The table must not be empty, as its size is the divisor.
const std::string& Wrapped(const std::vector<std::string>& table, int index) {
    const int n = static_cast<int>(table.size());
    // In C++ the remainder of a negative number is negative or zero, hence the added n and the
    // second remainder. With 48 entries, -1 becomes -1, then 47, the last entry; 50 becomes 2.
    return table[((index % n) + n) % n];
}

}  // namespace

// The position is the key: entry i belongs to heading i / 3. Level 7 reads entry 6, the first of
// "First Moves", which is heading 2. Inserting or removing a line shifts every later level's
// briefing and changes the length at which the numbers wrap, so keep three lines to a heading.
const std::vector<std::string> LevelDiscription::levleDiscription = {
    // Training Yard
    "Hold to send your runners, let go to stop them. Pass the two gates.",
    "A sliding gate, blades and a hammer. Wait for green, then hold.",
    "The yard's last test: four traps in a row. Keep all six together.",
    // Gates and Blades
    "Five sliding gates, one before each stop. Wait for green, then hold.",
    "The gates lift and drop in turn. Run under them only while they are up.",
    "Spinning blades guard every stretch. Send your five through the gaps.",
    // First Moves
    "Hammers pound the path, with a step, a gap and a vault between.",
    "Carriers sweep the track. Send your runners in behind them, then vault.",
    "Spikes rise in a wave: run in behind it. Jump the bar and the box.",
    // Carts, Beams and Rams
    "Carts patrol the track. Knock the boxes aside and slip past the carts.",
    "Beams close across the track. Pass them open, and run up the wall.",
    "Rams punch across the path. Crawl under the roof and get all six past.",
    // Pipes and Cutters
    "Rows of pipes rise from the floor. Cross when they sink.",
    "Cutters sweep the track, with no lights to warn you. A drone clears the enemies.",
    "Sliding and lifting gates back to back, and a ledge to climb.",
    // Mixing It Up
    "Blades and hammers together. Grab the coins on the second stretch.",
    "Carriers and spikes, with a cutter between. Take them one at a time.",
    "Carts and beams. Hang from the ledge, drop, and knock the boxes aside.",
    // To the Harbour
    "Rams, pipes and a cutter. Time slows down on the third stretch.",
    "Gates, blades and a cutter. Get all six aboard the ship.",
    "The long ledge: hop, turn, climb and hang free, between the traps.",
    // Under Fire
    "Spikes, carts and beams, closer together. Hold only when it is clear.",
    "Rams, pipes and cutters. On the last stretch, a drone strikes the enemies.",
    "Three traps to a stop. At the finish, open fire on the bunker.",
    // Rows of Three
    "Carriers, spikes and carts in a row. Take them one by one.",
    "A beam, a ram and pipes. Run over the drift marking and light it up.",
    "The long ledge between mixed traps. Four runners, no room for mistakes.",
    // Tighter Still
    "Five stretches, with the traps packed tighter. Wait for green every time.",
    "Gates, rams and beams. Jump the bar and push through the boxes.",
    "Ledges with a trap after each. Then run for the ship.",
    // Every Trap
    "Every kind of trap in one course. Four runners against them all.",
    "Every trap again, for six. Past the finish, take aim at the bunker.",
    "The long ledge and five stretches of traps. Take each as it comes.",
    // Six Stops
    "Six stops to reach. On the third stretch, the drone clears the enemies.",
    "Two rams around a sliding gate, and six stops to reach.",
    "Two ledges and six stops. Bring all four to the ship.",
    // Seven Stops
    "Seven stops now. Run the wall, vault the boxes, and send no one early.",
    "Pipes, carriers and rams. At the finish, shoot down the bunker.",
    "The long ledge, for a group of six. Keep them close.",
    // Closer Still
    "The traps come closer still. Time slows down on the fifth stretch.",
    "Two cutters among the traps. Near the end, a drone hunts the enemies.",
    "Every ledge is followed by two traps. Then board the ship.",
    // Four in a Row
    "Four traps to a stop. Hold only when the way is clear.",
    "Hammers, spikes, carts and carriers. Then fire at the bunker.",
    "The long ledge and a climb, among beams, rams and blades.",
    // The Last Run
    "Eight stops, the longest run yet. The drone clears the third stretch.",
    "Everything, closest together. Hold for the shortest moments.",
    "The last course: every trap and every move. Then sail home on the ship.",
};

// Must stay in the order of the groups above, because nothing but position ties a heading to its
// briefings.
const std::vector<std::string> LevelDiscription::levelHeading = {
    "Training Yard", "Gates and Blades", "First Moves", "Carts, Beams and Rams", "Pipes and Cutters",
    "Mixing It Up", "To the Harbour", "Under Fire", "Rows of Three", "Tighter Still", "Every Trap",
    "Six Stops", "Seven Stops", "Closer Still", "Four in a Row", "The Last Run",
};

// Level numbers start at 1, so one is taken off before wrapping: 48 reads the last entry, 49 the
// first again, and 0 the last.
const std::string& LevelDiscription::MissionOf(int playingLevelNum) {
    return Wrapped(levleDiscription, playingLevelNum - 1);
}

// Set numbers start at 0 and are used as they are: 15 is the last heading and 16 wraps to the
// first.
const std::string& LevelDiscription::HeadingOf(int setNumber) { return Wrapped(levelHeading, setNumber); }

}  // namespace hr::game
