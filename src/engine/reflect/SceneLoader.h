// Scene and prefab files. A scene file is {"name": ..., "objects": [object, ...]}; an object is
// {"name", "tag", "layer", "active", "position", "rotation", "scale", "components": [{"type": T, field: value}],
// "children": [...]} or a prefab instance {"prefab": "Name", ...overrides}. A prefab file
// (content/prefabs/<Name>.json) holds one object. References are {"ref": "Root/Child#2"} (from the scene
// root; inside a prefab, from the prefab's root) or {"prefab": "Name"} for templates. Prefab files are
// read once per run (Runtime::Reset forgets them, and the templates built from them). Scenes loaded
// with Load, and prefab files, keep their parse for the process while the file's bytes stay the same,
// so loading the same scene again reads the file but does not parse it again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Status.h"

namespace hr {

class GameObject;
struct Scene;

struct SceneDocument {
    std::string file;
    std::string name;
    std::shared_ptr<nlohmann::json> json;        ///< this document's own JSON (Parse, ReadFile)
    std::shared_ptr<const nlohmann::json> kept;  ///< or the parse kept for the file, shared (Load)
    const nlohmann::json& Json() const;
};

class SceneLoader {
public:
    /// Parses a scene file's text; `file` names it in problems.
    static Result<SceneDocument> Parse(const std::string& text, const std::string& file);
    /// Reads and parses a scene file.
    static Result<SceneDocument> ReadFile(const std::string& path);
    /// Reads a scene file, reusing the parse kept for it while its bytes are unchanged. Problems are
    /// the same as ReadFile's on every load; the document's JSON is shared and stays unchanged.
    static Result<SceneDocument> Load(const std::string& path);
    /// Builds the scene's objects dormant (not awake) as roots of `scene`; `roots` receives them.
    /// A problem names the file, the place and the object ("objects[0].components[1].size (object
    /// Root/Child)"); `roots` then holds what was built so far.
    static Status Build(const SceneDocument& doc, Scene* scene, std::vector<GameObject*>& roots);
    /// The template of a prefab, loaded on first use into the template store.
    static Result<GameObject*> Template(const std::string& prefabName);
    /// Builds a template from an object description in memory (tests and tools).
    static Result<GameObject*> TemplateFromJson(const nlohmann::json& object, const std::string& label);

private:
    struct Builder;
};

}  // namespace hr
