// Where content lives: the content folder (scenes, prefabs, materials, controllers) and the build
// list, content/build.json, which orders the scenes: {"scenes": ["Loader", "GameplayEssentials", ...]}.
#pragma once

#include <string>
#include <vector>

namespace hr {

class Content {
public:
    /// Sets the content folder and reads its build list. Returns "" or an error naming the file.
    static std::string SetDir(const std::string& dir);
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
};

}  // namespace hr
