// Scene and prefab files. A scene file is {"name": ..., "objects": [object, ...]}; an object is
// {"name", "tag", "layer", "active", "position", "rotation", "scale", "components": [{"type": T, field: value}],
// "children": [...]} or a prefab instance {"prefab": "Name", ...overrides}. A prefab file
// (content/prefabs/<Name>.json) holds one object. References are {"ref": "Root/Child#2"} (from the scene
// root; inside a prefab, from the prefab's root) or {"prefab": "Name"} for templates.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace hr {

class GameObject;
struct Scene;

struct SceneDocument {
    std::string file;
    std::string name;
    std::shared_ptr<nlohmann::json> json;
};

class SceneLoader {
public:
    /// Reads and parses a scene file. Returns "" or an error naming the file.
    static std::string ReadFile(const std::string& path, SceneDocument& out);
    /// Builds the scene's objects dormant (not awake) as roots of `scene`; `roots` receives them.
    /// On error returns "file: place (object path): problem", and `roots` holds what was built so far.
    static std::string Build(const SceneDocument& doc, Scene* scene, std::vector<GameObject*>& roots);
    /// The template of a prefab, loaded on first use into the template store. Null and `error` set
    /// when the prefab is missing or bad.
    static GameObject* Template(const std::string& prefabName, std::string* error);
    /// Builds a template from an object description in memory (tests and tools).
    static GameObject* TemplateFromJson(const nlohmann::json& object, const std::string& label, std::string* error);

private:
    struct Builder;
};

}  // namespace hr
