// Every key the game keeps in the saved settings store, spelled once. Keys are case-sensitive.
// Integers used as flags hold 1 for true and 0 for false; "default" is what a reader gets when the
// key is absent (readers that disagree say so where they read).
#pragma once

#include <string>

namespace hr::game::keys {

// Progress through the levels.
inline constexpr const char* currentLevel = "currentLevel";        ///< int: the level reached and played next (49 just after winning the last)
inline constexpr const char* SelectedLevel = "SelectedLevel";      ///< int, default 1: the level the map focuses on
inline constexpr const char* DisplayLevel = "DisplayLevel";        ///< int, default 1: the level number shown next
inline constexpr const char* isLevelComplete = "isLevelComplete";  ///< flag: a level was just won (the map animates it)
inline constexpr const char* levelSelection = "levelSelection";    ///< flag: the map opens in free-selection mode
inline constexpr const char* lastPlayedLevel = "lastPlayedLevel";  ///< int: the level the map points at in free selection
inline constexpr const char* playingFromLS = "playingFromLS";      ///< flag: the running level was chosen freely on the map
inline constexpr const char* loopCount = "loopCount";              ///< int, default 0: completed passes (only 0 is written)
inline constexpr const char* Newlevel = "Newlevel";                ///< flag: the last level was won (read by nobody)
inline constexpr const char* home = "home";                        ///< flag: the loader has run (read by nobody)
inline constexpr const char* starsOfLevel = "starsOfLevel";        ///< + level number in decimal: stars earned there
/// The key of the stars earned on level n: "starsOfLevel" followed by n in decimal ("starsOfLevel12").
inline std::string StarsOfLevel(int level) { return starsOfLevel + std::to_string(level); }
inline constexpr const char* lossCount = "lossCount";              ///< int, default 0: failures (only 0 is written)
inline constexpr const char* firstDrift = "firstDrift";            ///< flag, default 1: the drift hint is still to come

// Coins and powers.
inline constexpr const char* totalCoins = "totalCoins";              ///< int, default 0: the coin total
inline constexpr const char* FlyingPowerCount = "FlyingPowerCount";  ///< int, default 5
inline constexpr const char* BlastPowerCount = "BlastPowerCount";    ///< int, default 0

// Switches.
inline constexpr const char* haptic = "haptic";                    ///< flag, default 0: 1 means haptics off
inline constexpr const char* MusicPreference = "MusicPreference";  ///< flag, default 1: music on
inline constexpr const char* SoundPreference = "SoundPreference";  ///< flag, default 1: sound effects on

// The promotion client's registration.
inline constexpr const char* IsDeviceRegistered = "IsDeviceRegistered";      ///< flag, default 0
inline constexpr const char* IsNewAppIDRegistered = "IsNewAppIDRegistered";  ///< flag, default 0

}  // namespace hr::game::keys
