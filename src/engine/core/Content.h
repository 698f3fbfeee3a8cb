// Where content lives: the content folder (scenes, prefabs, materials, controllers) and the build
// list, content/build.json, which orders the scenes: {"scenes": ["Loader", "GameplayEssentials", ...]}.
#pragma once

#include <string>
#include <vector>

#include "core/Status.h"

namespace hr {

class Content {
public:
    /// Sets the content folder and reads its build list (a folder without one has no build scenes).
    /// A bad build list is a problem naming the file and place; the folder is set all the same,
    /// with no build scenes.
    static Status SetDir(const std::string& dir);
    /// The scene names of a build list's text; `file` names it in problems.
    static Result<std::vector<std::string>> ParseBuildList(const std::string& text, const std::string& file);
    static const std::string& Dir();
    /// The project's own content folder, found from the executable's build location.
    static std::string DefaultDir();

    static int SceneCount();
    static std::string SceneNameAt(int buildIndex);  ///< "" when out of range
    static int BuildIndexOf(const std::string& name); ///< -1 when not in the list
    /// The file of a scene in the build list (or any scene file under scenes/), "" when absent.
    static std::string ScenePath(const std::string& name);
    static std::string PrefabPath(const std::string& name);
    /// A file under the content folder.
    static std::string PathOf(const std::string& relative);
    /// Whether something is at `path`; false, never an exception, for a path the system refuses
    /// (a name too long, a bad character), as content and input may name anything.
    static bool Exists(const std::string& path);
};

}  // namespace hr
