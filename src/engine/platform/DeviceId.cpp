// Making, reading and keeping the device identifier.
#include "platform/DeviceId.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "core/Log.h"

namespace hr {
namespace {

// Holds one identifier for the process and, where possible, keeps it in a file between runs. Open
// reads the kept text and accepts it if usable; otherwise it makes a new one and tries to write
// it. Get works without Open, making an identifier on first use. All of them share one static
// state, which has no lock.
struct State {
    std::string id;
    std::string path;
};

State& S() {
    static State s;
    return s;
}

// Random version-4 UUID text. random_device reads the system's entropy on both platforms.
std::string MakeId() {
    std::random_device device;
    uint8_t b[16];
    for (int i = 0; i < 16; i += 4) {
        uint32_t v = device();
        for (int k = 0; k < 4; ++k) b[i + k] = static_cast<uint8_t>(v >> (8 * k));
    }
    // The high half of byte 6 becomes 4, the version: 0xAB turns into 0x4B. The next line sets
    // byte 8's top bits to 10, the variant: 0xFF turns into 0xBF.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 15];
    }
    return out;
}

// A kept identifier: one line of 1 to 128 printable characters (spaces excluded).
bool Usable(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    for (unsigned char c : id)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

// Strips trailing line ends because Keep() writes one, and a newline left in place would fail
// Usable() on the next run.
std::string ReadKept(const std::string& path, bool* present) {
    std::ifstream in(path, std::ios::binary);
    *present = static_cast<bool>(in);
    if (!in) return "";
    std::stringstream text;
    text << in.rdbuf();
    std::string id = text.str();
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    return id;
}

bool Keep(const std::string& path, const std::string& id) {
    // Writes to a neighbouring file and renames it over the target, so a write that fails midway
    // leaves the existing file as it was.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

}  // namespace

void DeviceId::Open(const std::string& dataDir) {
    State& s = S();
    // Forgets any earlier identifier first, so reopening never mixes two folders' state.
    s = State{};
    if (dataDir.empty()) return;
    s.path = (std::filesystem::path(dataDir) / "device-id").string();
    bool present = false;
    std::string kept = ReadKept(s.path, &present);
    if (Usable(kept)) {
        s.id = kept;
        return;
    }
    // A missing file is the normal first run and is not logged.
    if (present) Log("DeviceId: " + s.path + " holds no usable identifier; making a new one");
    s.id = MakeId();
    if (!Keep(s.path, s.id)) {
        Log("DeviceId: cannot write " + s.path + "; the identifier lasts for this run only");
        s.path.clear();
    }
}

std::string DeviceId::Get() {
    State& s = S();
    // Stored as well as returned, so later calls give the same text until Open or a reset.
    if (s.id.empty()) s.id = MakeId();
    return s.id;
}

std::string DeviceId::filePath() { return S().path; }
void DeviceId::ResetForTests() { S() = State{}; }

}  // namespace hr
