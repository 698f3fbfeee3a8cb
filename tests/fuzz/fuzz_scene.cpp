// Scene files: any text either loads (and wakes) or is refused with a problem naming the file and
// place, and a refused scene leaves no object behind.
#include "FuzzSupport.h"
#include "core/GameObject.h"
#include "core/Object.h"
#include "core/Scene.h"
#include "reflect/SceneLoader.h"

namespace {

// Objects and components held by a scene's trees.
uint32_t Held(hr::Scene* scene) {
    uint32_t n = 0;
    for (hr::GameObject* root : scene->roots)
        hr::WalkTree(root, [&](hr::GameObject* go, int) {
            n += 1 + static_cast<uint32_t>(go->components().size());
            return hr::WalkStep::Into;
        });
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hr;
    const uint32_t before = fuzz::FreshRuntime();
    Runtime& rt = Runtime::Get();
    Result<SceneDocument> doc = SceneLoader::Parse(fuzz::Text(data, size), "fuzz.json");
    if (doc) {
        fuzz::Reached("parsed");
        Status loaded = rt.LoadSceneDocument(*doc, LoadSceneMode::Single);
        if (loaded) {
            fuzz::Accepted("loaded and run");
            rt.Frame(1.0 / 60);  // what loaded must also run
        } else {
            fuzz::Require(loaded.problem().file == "fuzz.json", "a scene's problem names the scene file");
            fuzz::Require(SceneManager::sceneCount() == 0, "a refused scene leaves no scene behind");
            // Only the prefab templates it read stay, for the next scene that wants them.
            fuzz::Require(detail::LiveObjectCount() == before + Held(rt.templateScene()),
                          "a refused scene leaves no object behind");
        }
    } else {
        fuzz::Require(doc.status().problem().file == "fuzz.json", "a scene's problem names its file");
    }
    rt.Reset();
    fuzz::Require(detail::LiveObjectCount() == before, "a reset leaves no object alive");
    return 0;
}
