#include "core/Content.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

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

std::string Content::SetDir(const std::string& dir) {
    State& s = state();
    s.dir = dir;
    s.scenes.clear();
    std::string file = dir + "/build.json";
    if (!fs::exists(file)) return "";  // a content folder without a build list has no build scenes
    std::ifstream in(file);
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        return file + ": not valid JSON: " + e.what();
    }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return file + ": expected an object with a \"scenes\" array";
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const auto& e = j["scenes"][i];
        if (!e.is_string()) return file + ": scenes[" + std::to_string(i) + "]: expected a scene name";
        s.scenes.push_back(e.get<std::string>());
    }
    return "";
}

const std::string& Content::Dir() {
    State& s = state();
    if (s.dir.empty()) SetDir(DefaultDir());
    return s.dir;
}

int Content::SceneCount() {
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
    return fs::exists(p) ? p : std::string();
}

std::string Content::PrefabPath(const std::string& name) {
    std::string p = Dir() + "/prefabs/" + name + ".json";
    return fs::exists(p) ? p : std::string();
}

std::string Content::PathOf(const std::string& relative) { return Dir() + "/" + relative; }

}  // namespace hr
