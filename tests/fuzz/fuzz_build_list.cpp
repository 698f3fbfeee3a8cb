// The build list: any text is a list of scene names or a problem naming the file and place.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hr;
    fuzz::Init();
    Result<std::vector<std::string>> scenes = Content::ParseBuildList(fuzz::Text(data, size), "build.json");
    scenes ? fuzz::Accepted("read") : fuzz::Reached("refused");
    if (!scenes) fuzz::Require(scenes.status().problem().file == "build.json", "a build list's problem names its file");
    return 0;
}
