// The briefings and theme headings of the 48 levels.
#include "game/levels/LevelDiscription.h"

namespace hr::game {

const std::vector<std::string>& LevelDiscription::levleDiscription() {
    static const std::vector<std::string> texts = {
        // Training Grounds
        "Tap start, then hold to send your runners one by one. Let go when the blades swing in.",
        "Two sweepers guard the yard. Wait for the green light and send the whole squad across.",
        "The crusher drops on a beat. Count it, hold, and bring every runner home.",
        // Rooftop Run
        "Leap the gaps between the rooftops. Hold only while the fans are spinning down.",
        "Vault the rails and slip past the spinning vents before they turn red.",
        "The last roof is the highest. Climb, hang and drop in on the finish.",
        // Harbour Docks
        "Cranes swing crates over the quay. Time the gaps and keep your group together.",
        "The ship's cannon sweeps the deck. Run when it reloads.",
        "Dodge the rolling barrels and reach the lighthouse.",
        // Laser Vault
        "Lasers blink across the corridor. Hold through the dark, stop on the glow.",
        "Crawl beneath the beams, then sprint before the grid closes.",
        "Break into the vault. One touch of red and the alarm is yours.",
        // Desert Canyon
        "Boulders tumble down the canyon. Wait for the dust to settle.",
        "The bridge sways over the gorge. Cross in small groups.",
        "Out-run the sand storm to the oasis.",
        // Neon City
        "Wall-run across the neon signs. Keep away from the live wires.",
        "Traffic lights rule this street. Move on green, freeze on red.",
        "The drone is watching. Slip through while it turns away.",
        // Frozen Peaks
        "Ice saws spin on the frozen lake. Near misses charge your blast.",
        "Avalanche gates slam shut. Hold, release, hold again.",
        "Reach the summit before the storm. Use your flying power over the crevasse.",
        // Jungle Temple
        "Spike traps hide in the temple floor. Watch the stones for their warning.",
        "Swing past the rolling logs and hang from the old vines.",
        "The idol chamber is guarded by blades. Take them one at a time.",
        // Factory Floor
        "Presses stamp out parts on the line. Ride the belt between the blows.",
        "Robot arms sweep the hall. Send your runners in their shadow.",
        "Shut down the factory: reach the red switch at the end.",
        // Sky Bridge
        "A bridge of glass over the clouds. The rotors are faster than they look.",
        "Drop onto the moving platforms and hold your nerve.",
        "Fly between the towers and land in the zone.",
        // Volcano Core
        "Lava vents flare in turns. Count the flames and pass between them.",
        "The rock bridge cracks behind you. Do not stop on it.",
        "Cross the heart of the volcano with every runner alive.",
        // Space Station
        "Airlocks cycle open and shut. Time your dash between them.",
        "The station spins. Follow the gravity rails past the turbines.",
        "Escape the station before the reactor blows.",
        // Haunted Manor
        "Swinging axes in the hall of portraits. Stay calm and wait for green.",
        "The floor boards give way. Jump the gaps to the stairs.",
        "Break out of the manor before midnight strikes.",
        // Pirate Cove
        "The pirates fire from the cliffs. Run between the volleys.",
        "Cross the rope bridge while the cannons reload.",
        "Grab the treasure and make for the ship.",
        // Storm Coast
        "Lightning strikes the pylons. Hold only between the flashes.",
        "The waves crash over the pier. Pass in the lull.",
        "Outrun the storm to the safe harbour.",
        // The Gauntlet
        "Every trap you have beaten is back. Show what you have learned.",
        "The gauntlet tightens. Near misses are your best friend.",
        "The final run. Bring your whole squad over the line.",
    };
    return texts;
}

const std::vector<std::string>& LevelDiscription::levelHeading() {
    static const std::vector<std::string> headings = {
        "TRAINING GROUNDS", "ROOFTOP RUN", "HARBOUR DOCKS", "LASER VAULT",
        "DESERT CANYON",    "NEON CITY",   "FROZEN PEAKS",  "JUNGLE TEMPLE",
        "FACTORY FLOOR",    "SKY BRIDGE",  "VOLCANO CORE",  "SPACE STATION",
        "HAUNTED MANOR",    "PIRATE COVE", "STORM COAST",   "THE GAUNTLET",
    };
    return headings;
}

std::string LevelDiscription::MissionOf(int level) {
    const auto& texts = levleDiscription();
    return level >= 1 && level <= static_cast<int>(texts.size()) ? texts[static_cast<size_t>(level - 1)] : "";
}

std::string LevelDiscription::HeadingOf(int level, int levelSet) {
    const auto& headings = levelHeading();
    if (level < 1 || levelSet < 1) return "";
    const int i = (level - 1) / levelSet;
    return i < static_cast<int>(headings.size()) ? headings[static_cast<size_t>(i)] : "";
}

}  // namespace hr::game
