// JSON conversions of registered values: reading scene and input values into fields, and writing
// fields into dumps. Only .cpp files include this (it brings in nlohmann-json). Reading never
// throws: every problem comes back as a Status naming the file and the JSON path.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Status.h"
#include "reflect/Registry.h"

namespace hr {

using json = nlohmann::json;

/// Parses JSON text. Never throws: a syntax error (or a number too large for a double) is a
/// problem naming `file` and the line and column. Nesting deeper than kMaxJsonDepth is refused.
Status ParseJson(const std::string& text, const std::string& file, json& out);
constexpr int kMaxJsonDepth = 256;
/// Reads and parses a JSON file.
Status ReadJsonFile(const std::string& file, json& out);

/// Reads the content file <folder>/<name>.json (a material, a controller, ...), naming the asset's
/// `kind` when it is missing. `file` receives the path either way.
Status ReadContentJson(const std::string& folder, const std::string& kind, const std::string& name, json& out,
                       std::string* file);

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
    GameObject* current = nullptr;  ///< the object being read, for problems
    std::string baseName;           ///< see PendingRef
    std::string file;               ///< the file being read; problems name it
    /// Resolves {"prefab": name} to a template.
    std::function<Result<GameObject*>(const std::string& name)> templateFor;
    /// When set, {"ref": path} is resolved at once (input scripts) instead of queued.
    std::function<GameObject*(const std::string& path)> resolveNow;
};

/// Sets `out` to the place of element `index` within `place` ("where[3]"), reusing its storage.
void ElementPlace(const std::string& place, size_t index, std::string& out);

/// Reads `j` into the value at `value`. A problem names ctx.file and `where`.
Status ReadValue(const FieldType& type, void* value, const json& j, ReadContext& ctx, const std::string& where);
/// Reads a JSON object of fields into a registered record or component (keys not fields are
/// problems, except those in `skip`).
Status ReadFields(const TypeInfo* type, void* self, const json& j, ReadContext& ctx, const std::string& where,
                  const std::vector<std::string>& skip = {});

/// A number as a float, or a problem when it does not fit one (a float field given 1e300).
Result<float> FloatOf(const json& j);
/// A whole number as an int, or a problem when it is not one or does not fit.
Result<int> IntOf(const json& j);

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
Result<MethodArg> ArgFromJson(const json& j, MethodArg::Kind kind, ReadContext& ctx, const std::string& where);

}  // namespace hr
