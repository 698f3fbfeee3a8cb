// `holdrun campaign`: plays the game headless from the first scene of the build (the loader), level
// after level, with the built-in player (CampaignPlayer) acting through pointer events only. It
// writes one progress line per level on stderr and a JSON summary on stdout:
//   {"policy": "bot", "seed": 1, "levels": [{"level": 1, "result": "won", "crashes": 0, "coins": 30,
//    "seconds": 41.2}, ...], "won": 48, "lost": 0, "crashes": 2, "gameSeconds": ..., "wallSeconds": ...}
// A level ends "won", "crashed" (the policy gave up after a crash) or "timeout". A lost level does
// not stop the campaign: the game starts again from the loader with the next level saved as the
// one reached, as a player's save that had got that far would.
//
// With a record file the player's pointer events of the first game go into it as the input
// timeline of `holdrun sim` (InputRecord), and after the last level's win the game plays on until
// the level map shows; the summary then has "record": {"file", "events", "seconds"}, and
// `holdrun sim Loader --input FILE --seconds SECONDS` on a data folder like the campaign's (the
// same seed) plays the same game. A game started again after a lost level is not in the file.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "game/tools/CampaignPlayer.h"

namespace hr::game {

struct CampaignOptions {
    int first = 1;                   ///< first level played
    int last = 0;                    ///< last level played; 0 = the last of the build list
    Policy policy = Policy::bot;
    std::string record;              ///< "" or a file for the player's events as an input timeline
    std::string dataDir;             ///< saved settings and log; "" = a fresh folder, removed after
    std::string contentDir;          ///< default the project's content/
    std::optional<uint32_t> seed;
    double levelSeconds = 300;       ///< game seconds a level may last before it counts as lost
    bool verbose = false;            ///< trace each level's sends and crashes on the error stream
};

struct LevelResult {
    int level = 0;
    std::string result;  ///< "won", "crashed", "timeout"
    int crashes = 0;     ///< crashes, each continue included
    int coins = 0;       ///< coins the level added to the saved total
    double seconds = 0;  ///< game time from the level's start to its end
};

/// "A-B" or "A" into the first and last level; false with `error` set when malformed.
bool ParseLevelRange(const std::string& text, int* first, int* last, std::string* error);

/// The command: 0 when the policy won every level asked for, 1 otherwise, 2 for bad options or
/// content.
int RunCampaign(const CampaignOptions& options, std::ostream& out, std::ostream& err);

/// Plays one scene (a file or a build-list name) with the player until it is won, given up or
/// `seconds` of game time have passed, calling `afterFrame` after each frame; for tests and
/// single courses.
LevelResult PlayScene(const std::string& scene, Policy policy, double seconds, const std::string& dataDir,
                      uint32_t seed, std::string* error, const std::function<void()>& afterFrame = {});

}  // namespace hr::game
