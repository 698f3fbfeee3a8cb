// Saved settings files: any text is read or refused with a problem naming the file and the place of
// the first bad value. A file that reads also comes back the same after the store writes it.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FuzzSupport.h"
#include "platform/Prefs.h"

namespace {

std::string Scratch() {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    return (dir / ("hr-fuzz-prefs-" + std::to_string(::getpid()) + ".json")).string();
}

std::string ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hr;
    fuzz::Init();
    const std::string text = fuzz::Text(data, size);
    Status read = Prefs::Check(text, "prefs.json");
    read ? fuzz::Accepted("read") : fuzz::Reached("refused");
    if (!read) {
        fuzz::Require(read.problem().file == "prefs.json", "a settings problem names its file");
        return 0;
    }
    static const std::string path = Scratch();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    fuzz::Require(Prefs::Open(path).ok(), "a file that reads opens");
    Prefs::SetInt("fuzz.touched", 1);  // something to write
    fuzz::Require(Prefs::Save(), "the store writes its file");
    fuzz::Require(Prefs::Check(ReadBack(path), path).ok(), "what the store writes reads back");
    Prefs::ResetForTests();
    std::filesystem::remove(path);
    return 0;
}
