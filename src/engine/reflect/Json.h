// JSON conversions of registered values: reading scene and input values into fields, and writing
// fields into dumps. Only .cpp files include this (it brings in nlohmann-json).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "reflect/Registry.h"

namespace hr {

using json = nlohmann::json;

/// Reads and parses a JSON file. Returns "" or "<file>: cannot be read" / "<file>: not valid JSON: ...".
std::string ReadJsonFile(const std::string& file, json& out);

/// Reads the content file <folder>/<name>.json (a material, a controller, ...), naming the asset's
/// `kind` when it is missing. Returns "" or the error; `file` receives the path either way.
std::string ReadContentJson(const std::string& folder, const std::string& kind, const std::string& name, json& out,
                            std::string* file);

/// Bad content: the message says what is wrong; the loader adds the file and place.
struct ContentError : std::runtime_error {
    std::string where;  ///< JSON path of the offending value
    ContentError(std::string w, const std::string& what) : std::runtime_error(what), where(std::move(w)) {}
};

/// A reference met while reading, resolved once every object exists.
struct PendingRef {
    RefBase* slot = nullptr;
    const TypeInfo* componentType = nullptr;  ///< null for object references
    std::string path;
    std::string where;
    GameObject* base = nullptr;  ///< prefab root the path is relative to, or null for the scene
    GameObject* owner = nullptr; ///< the object whose field holds the reference
    std::string baseName;        ///< the prefab root's own name, which paths inside it start with
    std::string file;            ///< the file the reference was read from
};

struct ReadContext {
    std::vector<PendingRef> refs;
    GameObject* base = nullptr;
    GameObject* current = nullptr;  ///< the object being read, for error messages
    std::string baseName;           ///< see PendingRef
    std::string file;
    /// Resolves {"prefab": name} to a template; throws ContentError when it cannot.
    std::function<GameObject*(const std::string& name, const std::string& where)> templateFor;
    /// When set, {"ref": path} is resolved at once (input scripts) instead of queued.
    std::function<GameObject*(const std::string& path)> resolveNow;
};

/// Reads `j` into the value at `value`; throws ContentError naming `where`.
void ReadValue(const FieldType& type, void* value, const json& j, ReadContext& ctx, const std::string& where);
/// Reads a JSON object of fields into a registered record or component (keys not fields are errors,
/// except those in `skip`).
void ReadFields(const TypeInfo* type, void* self, const json& j, ReadContext& ctx, const std::string& where,
                const std::vector<std::string>& skip = {});

json WriteValue(const FieldType& type, const void* value);
json WriteFields(const TypeInfo* type, const void* self);

/// The dump text of a reference: the target object's path, "prefab:Name" for templates, or null.
json RefToJson(const RefBase& ref);

/// The state of one object as the scene runner dumps it: path, name, tag, layer, active, world
/// position and rotation (Euler degrees), local scale, and every component with its fields.
json DumpObject(const GameObject* go);
/// Every registered static, {"Type": {"field": value}}.
json DumpStatics();

/// Parses a method argument from JSON for a method expecting `kind`.
MethodArg ArgFromJson(const json& j, MethodArg::Kind kind, ReadContext& ctx, const std::string& where);

}  // namespace hr
