// A course-like scene of a given number of objects, shared by the frame benchmarks: a camera, a
// sun, four lamps, a track, six animated runners, a dust effect, a canvas of 24 widgets, and the
// rest in groups of ten props (a root with nine drawn children, every fourth with a box collider,
// and with `tickers` every third with a Ticker behaviour) spread over a 300-unit track.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace bench {

using json = nlohmann::json;

// Keys in `extra` are written after the three base ones, so a repeated key replaces the base
// value; the default empty object adds nothing.
inline json SceneObject(const std::string& name, json pos, json comps, json extra = json::object()) {
    json o = {{"name", name}, {"position", pos}, {"components", comps}};
    for (auto& [k, v] : extra.items()) o[k] = v;
    return o;
}

inline json SceneWidget(const std::string& name, json pos, json size, json comps) {
    // The RectTransform is put first and the caller's components are appended one by one, which
    // keeps the list flat. Placement lives in this component, so a widget has no "position" key.
    json all = json::array({{{"type", "RectTransform"}, {"anchoredPosition", pos}, {"sizeDelta", size}}});
    for (auto& c : comps) all.push_back(c);
    return {{"name", name}, {"components", all}};
}

inline json SceneCanvas() {
    json widgets = json::array();
    widgets.push_back(SceneWidget("TopBar", {0, 600}, {720, 90}, {{{"type", "Image"}, {"color", {0, 0, 0, 0.4}}}}));
    widgets.push_back(SceneWidget("Level", {0, 600}, {400, 80},
                                  {{{"type", "Text"}, {"text", "LEVEL 12"}, {"fontSize", 56}, {"alignment", "MiddleCenter"}},
                                   {{"type", "Outline"}}}));
    widgets.push_back(SceneWidget("Coins", {260, 600}, {180, 60},
                                  {{{"type", "Text"}, {"text", "1 250"}, {"fontSize", 40}, {"alignment", "MiddleRight"}}}));
    // The pips form a centred row from x = -255 to 255, with 6 units between neighbours. Fill runs
    // from 0.1 to 0.95, so no two pips share a fill amount.
    for (int i = 0; i < 18; ++i)
        widgets.push_back(SceneWidget("Pip", {-255 + 30 * i, 460}, {24, 24},
                                      {{{"type", "Image"}, {"color", {1, 0.8, 0.2, 1}}, {"imageType", "Filled"},
                                        {"fillMethod", "Radial360"}, {"fillAmount", 0.05 * i + 0.1}}}));
    widgets.push_back(SceneWidget("Hint", {0, -380}, {600, 120},
                                  {{{"type", "Text"}, {"text", "Hold to run!"}, {"fontSize", 36}, {"alignment", "MiddleCenter"}}}));
    // BM_FrameScene in bench_core.cpp sends its presses to (360, 100) and counts on hitting this
    // pedal, so moving or resizing it can change what that benchmark measures.
    widgets.push_back(SceneWidget("Pedal", {0, -540}, {720, 200},
                                  {{{"type", "Image"}, {"color", {1, 1, 1, 0.15}}}, {{"type", "EventTrigger"}}}));
    widgets.push_back(SceneWidget("Pause", {-300, 600}, {80, 80}, {{{"type", "Image"}}, {{"type", "Button"}}}));
    return {{"name", "Canvas"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}}, {"children", widgets}};
}

/// Writes the scene to a temporary file and returns its path.
inline std::string WriteScene(int objectCount, bool tickers) {
    // `mesh` may be a plain name or an object with a "generator" key; both forms occur in `kinds`
    // below.
    auto renderer = [](const json& mesh, const json& color) {
        return json{{"type", "MeshRenderer"}, {"mesh", mesh}, {"materials", json::array({{{"color", color}}})}};
    };
    json objects = json::array();
    objects.push_back(SceneObject("Main Camera", {0, 6, -10},
                                  {{{"type", "Camera"}, {"fieldOfView", 60}, {"farClipPlane", 300}, {"clearFlags", "Skybox"}}},
                                  {{"tag", "MainCamera"}, {"rotation", {18, 0, 0}}}));
    objects.push_back(SceneObject("Sun", {0, 10, 0}, {{{"type", "Light"}, {"lightType", "Directional"}}}, {{"rotation", {50, -30, 0}}}));
    for (int i = 0; i < 4; ++i)
        objects.push_back(SceneObject("Lamp", {i % 2 ? 4 : -4, 3, 10 + 20 * i}, {{{"type", "Light"}, {"range", 12}}}));
    objects.push_back(SceneObject("Track", {0, -0.5, 150}, {renderer("Cube", {0.85, 0.82, 0.75, 1})}, {{"scale", {10, 1, 300}}}));
    json controller = {{"defaultState", "Run"}, {"states", {{{"name", "Run"}, {"clip", "Run"}, {"length", 0.7}, {"loop", true}}}}};
    for (int i = 0; i < 6; ++i)
        objects.push_back(SceneObject("Runner", {-3.75 + 1.5 * i, 0, 2.0 + 3.0 * i},
                                      {{{"type", "Animator"}, {"controller", controller}},
                                       {{"type", "SkinnedMeshRenderer"}, {"rig", "Runner"}, {"materials", {{{"color", {0.9, 0.3, 0.2, 1}}}}}}}));
    objects.push_back(SceneObject("Dust", {0, 0.2, 4},
                                  {{{"type", "ParticleSystem"}, {"emissionRate", 30}, {"startLifetime", 1.5}, {"startSize", 0.4},
                                    {"startSpeed", 1.5}, {"material", {{"shader", "Particles/Alpha Blended"}}}}}));
    json canvas = SceneCanvas();
    // Must come after the fixed objects are pushed and before the groups are: 14 objects so far, 1
    // canvas and its 24 widgets make 39. The canvas is counted here although it is pushed last.
    const int fixed = static_cast<int>(objects.size()) + 1 + static_cast<int>(canvas["children"].size());

    const json kinds[] = {"Cube", "Sphere", "Capsule", "Cylinder", {{"generator", "Cone"}},
                          {{"generator", "Cube"}, {"x", 2}, {"y", 0.4}, {"z", 1}}};
    const json colors[] = {{0.95, 0.3, 0.2, 1}, {0.2, 0.6, 0.95, 1}, {0.95, 0.8, 0.2, 1}, {0.4, 0.85, 0.4, 1}};
    // Rounds down to whole groups, so the scene can be up to nine objects short: 1000 gives (1000
    // - 39) / 10 = 96 groups, 999 objects in all. A count below 49 gives no groups and leaves just
    // the fixed objects.
    const int groups = (objectCount - fixed) / 10;
    for (int g = 0; g < groups; ++g) {
        // Spreads the groups evenly from z = 2 to just short of 299; with 96 groups the last is at
        // about 295.9. The body runs only when `groups` is at least 1, so the division never sees
        // zero.
        float z = 2.0f + 297.0f * float(g) / float(groups);
        json children = json::array();
        for (int c = 0; c < 9; ++c) {
            // Numbers the props across groups, so meshes and colours carry on cycling instead of
            // restarting: the first prop of group 1 has i = 9, a Cylinder in the second colour.
            // The pairing repeats every 12 props.
            int i = g * 9 + c;
            json comps = json::array({renderer(kinds[i % 6], colors[i % 4])});
            // Both tests use `c`, not `i`, so every group has the same load: colliders on props 0,
            // 4 and 8, tickers on 0, 3 and 6.
            if (c % 4 == 0) comps.push_back({{"type", "BoxCollider"}});
            if (tickers && c % 3 == 0) comps.push_back({{"type", "Ticker"}});
            // A 3 x 3 upright grid around the group's root; c / 3 must stay an integer division to
            // give whole rows. Prop 5 lands at x = 1.2, y = 1.5.
            children.push_back(SceneObject("Prop", {float(c % 3) * 1.2f - 1.2f, 0.5f + float(c / 3), 0},
                                           comps, {{"rotation", {0, (i * 53) % 360, 0}}, {"scale", {0.5, 0.5, 0.5}}}));
        }
        objects.push_back({{"name", "Group"}, {"position", {float((g * 37) % 9) - 4.0f, 0, z}}, {"children", children}});
    }
    objects.push_back(canvas);

    // The count and the "t" suffix keep variants in separate files; a repeat call with the same
    // arguments overwrites its file. Deleting it is left to the caller.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("hr-bench-scene-" + std::to_string(objectCount) + (tickers ? "t" : "") + ".json"))
                           .string();
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // caller gets the path to load.
    std::ofstream(path) << json{{"name", "Course"}, {"objects", objects}}.dump();
    return path;
}

}  // namespace bench
