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
    "Hold to send your runners, let go to stop them. Get the whole squad past the swinging bar.",
    "Two blades sweep the path. Wait for the green light, then hold and run.",
    "The yard's last test: three traps in a row. Keep the squad together at every stop.",
    // Harbour Gates
    "The harbour gates slam shut in turns. Time your runs between them.",
    "Crates swing from the cranes above the quay. Run while they swing away.",
    "A laser fence guards the pier. Cross it when it blinks off.",
    // Rooftops
    "Vault the vents and leap the gaps between the rooftops.",
    "Fans spin on every roof. Release your runners one by one through the gaps.",
    "A helicopter watches the roofs. Reach the landing pad before it lands.",
    // Factory Floor
    "Presses stamp down on the line. Run in the gaps between the strokes.",
    "Saws slide across the conveyor. Near misses fill your fever bar.",
    "The furnace doors open and close. Use a blast charge if you are stuck.",
    // Canal Run
    "Barges block the towpath in turns. Hold only while the way is clear.",
    "Lock gates swing shut across the canal. Wait for green on each one.",
    "Bridges rise and fall. Cross them while they are down.",
    // Night Market
    "Stall shutters drop without warning. Watch the lights and run on green.",
    "Lanterns swing low over the alley. Duck past them one runner at a time.",
    "The market closes tonight: every trap at once. Bring the whole squad home.",
    // Quarry
    "Boulders roll down the ramp. Send runners between them.",
    "Drills pound the ground ahead. Keep clear while they strike.",
    "The quarry blasts on a timer. Cross before the charges go off.",
    // Ice Station
    "Icicles fall from the station roof. Watch the warning lights.",
    "Snow ploughs sweep the runway. Run behind them, never ahead.",
    "The station's gates freeze shut in turns. Get everyone through.",
    // Jungle Ruins
    "Stone blades swing in the old temple. Wait for them to pass.",
    "Spikes rise from the temple floor. Run when they sink.",
    "The idol's hall is guarded by every trap. Use your jetpack to fly over.",
    // Desert Base
    "Turrets sweep the sand. Move while they look away.",
    "A drone patrols the base. Stay out of its beam.",
    "Gunmen guard the gate. Reach the finish with the whole squad.",
    // Sky Bridges
    "The bridges sway high above the city. Hold steady and cross in turns.",
    "Wind fans push across the walkways. Release runners between the gusts.",
    "The last bridge breaks apart behind you. Keep running and do not stop.",
    // Subway
    "Trains rush past the platforms. Cross only when the light is green.",
    "Doors slide shut along the tunnel. Time each release.",
    "The subway's power rails spark on and off. Jump them when they are dark.",
    // Space Port
    "Rocket exhausts fire across the launch pad. Wait for each burn to end.",
    "Laser gates pulse in the hangar. Near misses earn blast charges.",
    "Launch day: the whole port is live. Fly over what you cannot run past.",
    // Volcano
    "Lava jets burst from the rocks. Run while they are quiet.",
    "Rock crushers guard the crater path. Time your runs between the blows.",
    "The volcano is waking. Get the squad across before it erupts.",
    // Fortress
    "The fortress gates drop like guillotines. Only green means go.",
    "Cannons sweep the courtyard. Run behind the shots.",
    "The keep's hall is a maze of blades. Keep the squad tight.",
    // Final Run
    "Every trap you have beaten returns. Stay calm and hold only on green.",
    "The finish is in sight but the course fights back. Use every charge you have.",
    "The last run. Bring all your runners over the line to complete the game.",
};

const std::vector<std::string> LevelDiscription::levelHeading = {
    "Training Yard", "Harbour Gates", "Rooftops",   "Factory Floor", "Canal Run",  "Night Market",
    "Quarry",        "Ice Station",   "Jungle Ruins", "Desert Base", "Sky Bridges", "Subway",
    "Space Port",    "Volcano",       "Fortress",   "Final Run",
};

const std::string& LevelDiscription::MissionOf(int playingLevelNum) {
    return Wrapped(levleDiscription, playingLevelNum - 1);
}

const std::string& LevelDiscription::HeadingOf(int setNumber) { return Wrapped(levelHeading, setNumber); }

}  // namespace hr::game
