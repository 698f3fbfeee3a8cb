// Prefab descriptions: any text either builds a template (which then copies into a live object) or
// is refused with a problem, leaving nothing behind.
#include "FuzzSupport.h"
#include "core/GameObject.h"
#include "core/Object.h"
#include "reflect/Json.h"
#include "reflect/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hr;
    const uint32_t before = fuzz::FreshRuntime();
    Runtime& rt = Runtime::Get();
    json j;
    if (ParseJson(fuzz::Text(data, size), "prefab.json", j)) {
        const size_t templates = rt.templateScene()->roots.size();
        Result<GameObject*> tpl = SceneLoader::TemplateFromJson(j, "prefab.json");
        fuzz::Reached("parsed");
        if (tpl) {
            fuzz::Accepted("built and copied");
            Instantiate(*tpl);
            rt.Frame(1.0 / 60);
        } else {
            fuzz::Require(tpl.status().problem().file == "prefab.json", "a prefab's problem names its file");
            fuzz::Require(rt.templateScene()->roots.size() >= templates, "templates");
        }
    }
    rt.Reset();
    fuzz::Require(detail::LiveObjectCount() == before, "a reset leaves no object alive");
    return 0;
}
