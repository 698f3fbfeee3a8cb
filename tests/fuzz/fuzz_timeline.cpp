// Input timelines for `holdrun sim --input`: any text either plays on a small scene (for half a
// second of events) or stops the run with a problem naming the timeline file and the event.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FuzzSupport.h"
#include "platform/SceneRunner.h"

namespace {

std::string Scratch(const char* name) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    return (dir / ("hr-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()))).string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hr;
    fuzz::Init();
    static const std::string input = Scratch("timeline.json");
    static const std::string dataDir = Scratch("data");
    std::ofstream(input, std::ios::binary | std::ios::trunc) << fuzz::Text(data, size);
    std::filesystem::remove(dataDir + "/holdrun.log");

    RunnerOptions o;
    o.scene = "Timeline";
    o.contentDir = fuzz::ContentDir();
    o.dataDir = dataDir;
    o.inputFile = input;
    o.frames = 30;
    o.dump = "none";
    std::ostringstream out;
    SceneRunner runner(o, out);
    Status run = runner.Run();
    run ? fuzz::Accepted("played") : fuzz::Reached("refused");
    if (!run) fuzz::Require(run.problem().file == input, "a timeline's problem names the timeline");
    Runtime::Get().Reset();
    return 0;
}
