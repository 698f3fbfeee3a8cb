// `holdrun lint`: checks a content folder the way the game will use it and lists every problem with
// its file and JSON place. Scenes, prefabs, materials and animator controllers are loaded through
// the engine's own loaders (so a file that lints clean is one the game loads); the built, dormant
// objects are then checked for what the game relies on and the loaders cannot know: the level
// scenes' race controller, tags, finish and stop points, the clips the renderer must have, and the
// texts and voices each level of the build list needs.
//
// A scene or prefab that fails to load is reported, mended in memory where the loader pointed
// (the bad value dropped or emptied) and loaded again, so one pass lists each of its problems.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/Status.h"

namespace hr::game {

/// One problem: the file, a JSON pointer into it ("/objects/4/components/1/prefab", "" for the
/// whole file) and what is wrong.
struct LintProblem {
    std::string file;
    std::string place;
    std::string message;

    /// "file: place: message", paths relative to the working folder.
    std::string ToString() const;
    bool operator==(const LintProblem&) const = default;
};

/// The mission text of level n (1-based), or false when the build has none for it. The game's
/// own table (LevelDiscription) by default; tests put their own in its place, null puts it back.
using MissionTextLookup = std::function<bool(int level, std::string* text)>;
void SetMissionTextLookup(MissionTextLookup lookup);

/// Checks every file of the content folder `dir` (the game's types must be registered).
std::vector<LintProblem> LintContent(const std::string& dir);

/// The number of a level scene, named "Level" followed by its number (1 to 4 digits); 0 for any
/// other name.
int LevelOfScene(const std::string& name);

/// The engine's place syntax ("objects[4].components[1].prefab") as a JSON pointer.
std::string ToJsonPointer(const std::string& place);

struct LintOptions {
    std::string contentDir;  ///< default the project's content/
};

/// The command: prints each problem on `out` and a summary on `err`; 0 clean, 1 with problems,
/// 2 when the folder cannot be used.
int RunLint(const LintOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hr::game
