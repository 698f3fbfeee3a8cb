// Material descriptions, as scenes give them inline (with a "base" asset) and as files hold them.
#include "FuzzSupport.h"
#include "reflect/Json.h"
#include "render/Material.h"
#include "render/MaterialJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hr;
    fuzz::Init();
    json j;
    if (!ParseJson(fuzz::Text(data, size), "material.json", j)) return 0;
    fuzz::Reached("parsed");
    // As a scene field reads it: a name, or a description with an optional base asset.
    MaterialPtr inline_;
    ReadContext ctx;
    ctx.file = "material.json";
    Status read = ReadValue(detail::TypeOf<MaterialPtr>(), &inline_, j, ctx, "material");
    fuzz::Require(read.ok() || read.problem().file == "material.json", "a material's problem names its file");
    if (read && inline_) {
        fuzz::Accepted("read as a scene field");
        Material copy(*inline_);
        copy.Lerp(*inline_, copy, 0.5f);
        (void)WriteMaterialJson(copy).dump();
    }
    // As an asset file holds it.
    Material asset;
    if (ReadMaterialJson(asset, j)) fuzz::Accepted("read as an asset");
    Runtime::Get().Reset();
    return 0;
}
