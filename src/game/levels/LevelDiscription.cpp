#include "game/levels/LevelDiscription.h"

namespace hr::game {
namespace {

const std::string& Wrapped(const std::vector<std::string>& table, int index) {
    const int n = static_cast<int>(table.size());
    return table[((index % n) + n) % n];
}

}  // namespace

const std::vector<std::string> LevelDiscription::levleDiscription = {
    // Training Yard
    "Hold to send your runners, let go to stop them. Get the squad past the sliding gate and the lifting gate.",
    "A sliding gate, spinning blades and a hammer. Wait for the green light, then hold and run.",
    "The yard's last test: a lifting gate, carriers, spikes and a cart. Keep all six together at every stop.",
    // Gates and Blades
    "Five sliding gates, one before each stop. Wait for green, then hold.",
    "The gates lift and drop in turn. Run under them only while they are up.",
    "Spinning blades guard all three stretches. Send your five through the gaps to the finish.",
    // First Moves
    "Hammers pound the path, with a step, a gap and a vault between them. Run when the hammer lifts.",
    "Carriers sweep across the track, with two vaults after the second. Send your runners in behind them.",
    "Rows of spikes rise in a wave: run in behind it. Jump the bar and the high box on the way.",
    // Carts, Beams and Rams
    "Carts patrol the track. Knock the loose boxes aside and slip past the carts.",
    "A beam closes across the track. Pass each one while it is open, and run and jump off the wall.",
    "Rams punch across the path. Crouch and crawl under the low roof, and get all six past the rams.",
    // Pipes and Cutters
    "Rows of pipes rise from the floor. Cross when they sink, and vault the boxes between them.",
    "Cutters sweep across the track, and no lights warn you. On the second stretch a drone takes out the enemies for you.",
    "Sliding and lifting gates back to back, and the first ledge to hang from and climb.",
    // Mixing It Up
    "Blades and hammers together. Collect the coins along the steps of the second stretch.",
    "Carriers and spikes with a cutter between them. Jump the bar and the box, and take them one at a time.",
    "Carts and closing beams. Hang from the ledge, drop back down and knock the boxes aside.",
    // To the Harbour
    "Rams and pipes, a wall to run and a cutter. Time slows down at the third stretch: use it to watch the pipes.",
    "Gates, blades and a cutter stand between you and the pier. Get all six aboard the ship and it sails away.",
    "The long ledge: hop, turn, climb the ladder and the wall, then hang free. Gates, carriers and hammers on either side.",
    // Under Fire
    "Spikes, carts and beams, closer together now. Hold only while the way ahead is clear.",
    "Rams, pipes and cutters. On the last stretch a drone strikes the enemies waiting by the track.",
    "Three traps to one stop point, a climb and a drop. At the finish your squad opens fire on the bunker.",
    // Rows of Three
    "Carriers, spikes and carts in a row of three. Take them one by one and keep all six together.",
    "A beam, a ram and pipes in a row. Run over the drift marking on the second stretch and watch it light up.",
    "The long ledge again, between mixed traps. Four runners and no room for mistakes.",
    // Tighter Still
    "Five stretches with the traps packed tighter: hammers, carriers, spikes, carts and pipes. Wait for green every time.",
    "Gates, rams and beams. Jump the bar, push through the boxes and keep all six in line.",
    "Ledges with a trap after each. Climb, drop, and run for the ship waiting at the pier.",
    // Every Trap
    "Every kind of trap in one course, with steps and vaults between. Four runners against all of them.",
    "Every trap again, for a group of six. Run the wall, and past the finish take aim at the bunker.",
    "The long ledge and five stretches of traps. Take each stretch as it comes.",
    // Six Stops
    "Six stop points to reach. On the third stretch the drone wipes out the enemies ahead of you.",
    "Two rams around a sliding gate, and six stops. Every one of them is a test of timing.",
    "Two ledges and six stop points. Bring all four to the pier and the ship carries them off.",
    // Seven Stops
    "Seven stop points now. Run the wall, vault the boxes and send no runner early.",
    "Pipes, carriers and rams, a bar to jump and a roof to crawl under. At the finish your squad shoots down the bunker.",
    "The long ledge, for a group of six. Keep them close and hang on.",
    // Closer Still
    "The traps come closer still. Time slows down at the fifth stretch: watch the hammers and spikes closely.",
    "Two cutters among the traps. Near the end a drone swoops on the enemies beside the track.",
    "Every ledge is followed by two traps. Reach the pier and board the ship to finish.",
    // Four in a Row
    "Four traps to one stop point. Jump, run the wall and climb the steps, and hold only when it is safe.",
    "Hammers, spikes, carts and carriers in one run. Finish it and fire at the bunker.",
    "The long ledge and a climb, among beams, rams and blades. Six runners, six stops.",
    // The Last Run
    "Eight stop points, the longest run yet. On the third stretch the drone clears the enemies for you.",
    "Everything, closest together. Hold for the shortest moments and keep all six alive.",
    "The last course: every trap, every move, seven stop points. Bring all six to the ship and sail home.",
};

const std::vector<std::string> LevelDiscription::levelHeading = {
    "Training Yard", "Gates and Blades", "First Moves", "Carts, Beams and Rams", "Pipes and Cutters",
    "Mixing It Up", "To the Harbour", "Under Fire", "Rows of Three", "Tighter Still", "Every Trap",
    "Six Stops", "Seven Stops", "Closer Still", "Four in a Row", "The Last Run",
};

const std::string& LevelDiscription::MissionOf(int playingLevelNum) {
    return Wrapped(levleDiscription, playingLevelNum - 1);
}

const std::string& LevelDiscription::HeadingOf(int setNumber) { return Wrapped(levelHeading, setNumber); }

}  // namespace hr::game
