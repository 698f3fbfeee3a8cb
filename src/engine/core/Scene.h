// Scenes and the build list. A scene is a named set of root objects loaded from a scene file; loads
// happen at the start of the next frame (single loads replace every scene but the keep-alive one).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Event.h"

namespace hr {

class GameObject;

struct Scene {
    std::string name;
    std::string path;     ///< the scene file, empty for scenes made in code
    int buildIndex = -1;  ///< place in the build list, -1 when not in it
    int handle = 0;       ///< unique per load
    bool isLoaded = false;
    std::vector<GameObject*> roots;  ///< in order

    int rootCount() const { return static_cast<int>(roots.size()); }
};

enum class LoadSceneMode { Single, Additive };

/// A background load; done on a later frame.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
    bool failed = false;
    std::string error;
};

class SceneManager {
public:
    /// Queues a load for the start of the next frame. Unknown names are logged and ignored.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads over a later frame than LoadScene would.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Additive);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Additive);

    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* scene);
    static int sceneCount();                   ///< loaded scenes, the keep-alive one not counted
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCountInBuildSettings();
    /// Name of the scene at a build index, or "" when out of range.
    static std::string GetSceneNameByBuildIndex(int buildIndex);
    static int GetBuildIndexByName(const std::string& name);
    /// Whether a load of the named scene (asked for by name or by build index) is queued and has
    /// not happened yet.
    static bool IsLoadQueued(const std::string& name);

    /// Raised after a scene's objects are awake and enabled, before their Start.
    static Event<Scene*, LoadSceneMode>& sceneLoaded();
};

}  // namespace hr
