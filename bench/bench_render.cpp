// Frame cost of the GLES3 renderer on a course-sized scene drawn offscreen at 720x1280: a 300-unit
// track with 400 props of twelve mesh kinds, six animated runners with blob shadows, a particle
// effect and a full canvas. Goal under Mesa's software renderer on two cores (LP_NUM_THREADS=2,
// set here unless given): a median frame of at most 16.7 ms and at most 60 draw calls.
// Counters: median_ms (drawing, finished on the GPU side), frame_ms (the game's frame and the
// drawing), game_ms (the game's frame alone), draw_calls, triangles. BM_RenderScene draws the shared
// N-object course of BenchScene.h.
// BM_RenderShowcase does the same for the game's showcase course, through the race camera, mid-race
// with the pedal held; there game_ms, the CPU time of one frame's game and engine work without the
// drawing, has a goal of its own: a median of at most 1 ms.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "BenchScene.h"
#include "EngineSetup.h"
#include "core/Content.h"
#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Runtime.h"
#include "game/GameSetup.h"
#include "game/race/TouchpadController.h"
#include "render/RenderTypes.h"
#include "render/gl/GlRenderer.h"
#include "render/native/EglOffscreen.h"

namespace {

using namespace hr;
using json = nlohmann::json;

json Renderer(const json& mesh, const json& color) {
    return {{"type", "MeshRenderer"}, {"mesh", mesh}, {"materials", json::array({{{"color", color}}})}};
}

json Object(const std::string& name, json pos, json comps, json extra = json::object()) {
    json o = {{"name", name}, {"position", pos}, {"components", comps}};
    for (auto& [k, v] : extra.items()) o[k] = v;
    return o;
}

json Widget(const std::string& name, json pos, json size, json comps) {
    json all = json::array({{{"type", "RectTransform"}, {"anchoredPosition", pos}, {"sizeDelta", size}}});
    for (auto& c : comps) all.push_back(c);
    return {{"name", name}, {"components", all}};
}

// The course as a scene file, so it loads through the same path as the game's.
std::string WriteCourse() {
    json objects = json::array();
    objects.push_back(Object("Main Camera", {0, 6, -10},
                             {{{"type", "Camera"}, {"fieldOfView", 60}, {"farClipPlane", 300}, {"clearFlags", "Skybox"}}},
                             {{"tag", "MainCamera"}, {"rotation", {18, 0, 0}}}));
    objects.push_back(Object("Sun", {0, 10, 0}, {{{"type", "Light"}, {"lightType", "Directional"}}}, {{"rotation", {50, -30, 0}}}));
    objects.push_back(Object("Track", {0, -0.5, 150}, {Renderer("Cube", {0.85, 0.82, 0.75, 1})}, {{"scale", {10, 1, 300}}}));

    const json kinds[] = {"Cube", "Sphere", "Capsule", "Cylinder", {{"generator", "Cone"}}, {{"generator", "RoundedPanel"}, {"width", 2}, {"height", 1}},
                          {{"generator", "Cube"}, {"x", 2}, {"y", 0.4}, {"z", 1}}, {{"generator", "Cylinder"}, {"segments", 8}},
                          {{"generator", "Sphere"}, {"segments", 10}, {"rings", 6}}, {{"generator", "Capsule"}, {"radius", 0.3}},
                          "Quad", {{"generator", "Cone"}, {"segments", 6}, {"height", 2}}};
    const json colors[] = {{0.95, 0.3, 0.2, 1}, {0.2, 0.6, 0.95, 1}, {0.95, 0.8, 0.2, 1}, {0.4, 0.85, 0.4, 1},
                           {0.7, 0.4, 0.9, 1},  {0.95, 0.55, 0.1, 1}, {0.3, 0.3, 0.35, 1}, {1, 1, 1, 1}};
    for (int i = 0; i < 400; ++i) {
        float z = 2.0f + 297.0f * float(i) / 400.0f;
        float x = float((i * 37) % 11) - 5.0f;
        objects.push_back(Object("Prop", {x, 0.5, z}, {Renderer(kinds[i % 12], colors[(i * 7) % 8])},
                                 {{"rotation", {0, (i * 53) % 360, 0}}}));
    }
    json controller = {{"defaultState", "Run"}, {"states", {{{"name", "Run"}, {"clip", "Run"}, {"length", 0.7}, {"loop", true}}}}};
    for (int i = 0; i < 6; ++i) {
        objects.push_back(Object("Runner", {-3.75 + 1.5 * i, 0, 2.0 + 3.0 * i},
                                 {{{"type", "Animator"}, {"controller", controller}},
                                  {{"type", "SkinnedMeshRenderer"}, {"rig", "Runner"}, {"materials", {{{"color", colors[i]}}}}}}));
    }
    objects.push_back(Object("Dust", {0, 0.2, 4},
                             {{{"type", "ParticleSystem"}, {"emissionRate", 30}, {"startLifetime", 1.5}, {"startSize", 0.4},
                               {"startSpeed", 1.5}, {"material", {{"shader", "Particles/Alpha Blended"}}}}}));

    json widgets = json::array();
    widgets.push_back(Widget("TopBar", {0, 600}, {720, 90}, {{{"type", "Image"}, {"color", {0, 0, 0, 0.4}}}}));
    widgets.push_back(Widget("Level", {0, 600}, {400, 80}, {{{"type", "Text"}, {"text", "LEVEL 12"}, {"fontSize", 56}, {"alignment", "MiddleCenter"}},
                                                          {{"type", "Outline"}}}));
    widgets.push_back(Widget("Coins", {260, 600}, {180, 60}, {{{"type", "Text"}, {"text", "1 250"}, {"fontSize", 40}, {"alignment", "MiddleRight"}}}));
    widgets.push_back(Widget("ProgressBack", {0, 520}, {600, 30}, {{{"type", "Image"}, {"color", {0.2, 0.2, 0.2, 1}}}}));
    widgets.push_back(Widget("Progress", {0, 520}, {600, 30},
                             {{{"type", "Image"}, {"color", {0.2, 0.9, 0.3, 1}}, {"imageType", "Filled"}, {"fillMethod", "Horizontal"}, {"fillAmount", 0.4}}}));
    for (int i = 0; i < 6; ++i)
        widgets.push_back(Widget("Pip", {-250 + 100 * i, 460}, {40, 40},
                                 {{{"type", "Image"}, {"color", {1, 0.8, 0.2, 1}}, {"imageType", "Filled"}, {"fillMethod", "Radial360"}, {"fillAmount", 0.15 * i + 0.1}}}));
    widgets.push_back(Widget("Hint", {0, -380}, {600, 120}, {{{"type", "Text"}, {"text", "Hold to run, let go to dodge the traps!"}, {"fontSize", 36}, {"alignment", "MiddleCenter"}}}));
    widgets.push_back(Widget("Pedal", {0, -540}, {720, 200}, {{{"type", "Image"}, {"color", {1, 1, 1, 0.15}}}, {{"type", "EventTrigger"}, {"keyboardHoldTarget", true}}}));
    widgets.push_back(Widget("Pause", {-300, 600}, {80, 80}, {{{"type", "Image"}, {"color", {1, 1, 1, 0.9}}}, {{"type", "Button"}}}));
    objects.push_back({{"name", "Canvas"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}}, {"children", widgets}});

    std::string path = (std::filesystem::temp_directory_path() / "hr-bench-render-course.json").string();
    std::ofstream(path) << json{{"name", "Course"}, {"objects", objects}}.dump();
    return path;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

/// Loads `scene` offscreen at 720x1280, calls `lead` each frame of the `leadFrames` before the
/// timed ones (drawing the last ten of at least ten, to warm the caches: meshes, textures,
/// shaders), then times every iteration's game frame and its drawing apart.
void MeasureScene(benchmark::State& state, const std::string& scene, int leadFrames,
                  const std::function<void(int)>& lead) {
    setenv("LP_NUM_THREADS", "2", 0);
    constexpr int kW = 720, kH = 1280;
    EglOffscreen target;
    GlRenderer renderer;
    Status ready = target.Create(kW, kH);
    if (ready) ready = renderer.Init();
    if (ready) {
        hr::game::InitGame();
        Runtime::Get().Reset();
        Screen::SetSize(kW, kH);
        ready = Runtime::Get().LoadSceneNow(scene, LoadSceneMode::Single);
    }
    if (!ready) {
        state.SkipWithError(ready.ToString().c_str());
        return;
    }
    target.Bind();
    leadFrames = std::max(leadFrames, 10);
    for (int i = 0; i < leadFrames; ++i) {
        lead(i);
        Runtime::Get().Frame(1.0 / 60);
        if (i >= leadFrames - 10) renderer.Render(kW, kH);
    }
    glFinish();
    std::vector<double> draw, game, frame;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Runtime::Get().Frame(1.0 / 60);
        auto t1 = Clock::now();
        renderer.Render(kW, kH);
        glFinish();
        auto t2 = Clock::now();
        game.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        draw.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        frame.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    }
    state.counters["median_ms"] = Median(draw);
    state.counters["frame_ms"] = Median(frame);
    state.counters["game_ms"] = Median(game);
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = renderer.stats().triangles;
    state.counters["culled"] = renderer.stats().culled;
    Runtime::Get().Reset();
}

void BM_RenderCourse(benchmark::State& state) {
    const std::string path = WriteCourse();
    MeasureScene(state, path, 10, [](int) {});
    std::filesystem::remove(path);
}
BENCHMARK(BM_RenderCourse)->Unit(benchmark::kMillisecond)->Iterations(200);

// The same frame on a course of N objects (BenchScene.h), to see how the frame grows with the tree.
void BM_RenderScene(benchmark::State& state) {
    const std::string path = bench::WriteScene(static_cast<int>(state.range(0)), false);
    MeasureScene(state, path, 10, [](int) {});
    std::filesystem::remove(path);
}
BENCHMARK(BM_RenderScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(100);

/// Into the race: at 1 s a click on the start screen's start button and the pedal held from then
/// on, as tests/fixtures/race/showcase_hold.json plays it; the timing begins 4 s in.
void BM_RenderShowcase(benchmark::State& state) {
    MeasureScene(state, Content::Dir() + "/scenes/Showcase.json", 60 * 4, [](int frame) {
        if (frame != 60) return;
        PointerEvent click;
        click.kind = PointerEvent::Kind::Click;
        click.target = RefBase(FindObjectByPath("GameplayUI/StartUI/PlayButton"));
        Input::QueuePointer(click);
        hr::game::TouchpadController::touching = true;
    });
}
BENCHMARK(BM_RenderShowcase)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
