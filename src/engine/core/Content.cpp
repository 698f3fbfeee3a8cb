/*
 * Turns scene and prefab names into file paths under one content folder, and reads the ordered
 * scene list from that folder's build.json. The folder and the list sit in one shared state, which
 * SetDir fills with the help of ParseBuildList. The scene and path lookups go through Dir first,
 * which falls back to the default folder when none is set, so they work without an earlier SetDir.
 */
#include "core/Content.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/Log.h"
#include "reflect/Json.h"

namespace hr {
namespace fs = std::filesystem;

namespace {
struct State {
    std::string dir;
    std::vector<std::string> scenes;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

std::string Content::DefaultDir() { return std::string(HR_SOURCE_DIR) + "/content"; }

Result<std::vector<std::string>> Content::ParseBuildList(const std::string& text, const std::string& file) {
    json j;
    HR_TRY(ParseJson(text, file, j));
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return Status::Fail(file, "", "expected an object with a \"scenes\" array");
    // Unknown keys are errors, so a misspelt one is reported instead of ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "scenes") return Status::Fail(file, it.key(), "unknown build list key '" + it.key() + "'");
    std::vector<std::string> scenes;
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const json& e = j["scenes"][i];
        std::string at = "scenes[" + std::to_string(i) + "]";
        if (!e.is_string() || e.get<std::string>().empty()) return Status::Fail(file, at, "expected a scene name");
        // BuildIndexOf returns the first match, so a repeated name would hold an index it could
        // never give back.
        for (const std::string& earlier : scenes)
            if (earlier == e.get<std::string>()) return Status::Fail(file, at, "'" + earlier + "' is listed twice");
        scenes.push_back(e.get<std::string>());
    }
    return scenes;
}

Status Content::SetDir(const std::string& dir) {
    State& s = state();
    // The folder is stored and the old scenes dropped before anything can fail, so after an error
    // the new folder stands with an empty list.
    s.dir = dir;
    s.scenes.clear();
    std::string file = dir + "/build.json";
    if (!Exists(file)) return {};  // a content folder without a build list has no build scenes
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::Fail(file, "", "cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Result<std::vector<std::string>> scenes = ParseBuildList(text, file);
    if (!scenes) return scenes.status();
    s.scenes = std::move(*scenes);
    return {};
}

const std::string& Content::Dir() {
    State& s = state();
    // SetDir stores the folder first, so a bad default build list is logged once, not on every
    // call.
    if (s.dir.empty()) {
        // Nobody chose a folder: the project's own, whose build list the tests and tools rely on.
        if (Status set = SetDir(DefaultDir()); !set) Log(set.ToString());
    }
    return s.dir;
}

int Content::SceneCount() {
    // Called for its effect: it loads the default build list when no folder is set.
    Dir();
    return static_cast<int>(state().scenes.size());
}

std::string Content::SceneNameAt(int i) {
    Dir();
    auto& v = state().scenes;
    return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : std::string();
}

int Content::BuildIndexOf(const std::string& name) {
    Dir();
    auto& v = state().scenes;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Content::ScenePath(const std::string& name) {
    std::string p = Dir() + "/scenes/" + name + ".json";
    return Exists(p) ? p : std::string();
}

bool Content::Exists(const std::string& path) {
    std::error_code ec;
    // The error_code form returns false on a file system error instead of throwing.
    return fs::exists(path, ec);
}

std::string Content::PrefabPath(const std::string& name) {
    std::string p = Dir() + "/prefabs/" + name + ".json";
    return Exists(p) ? p : std::string();
}

std::string Content::PathOf(const std::string& relative) { return Dir() + "/" + relative; }

}  // namespace hr
