// What every fuzz target shares: the engine set up once (its content from tests/fuzz/content, its
// log kept off the terminal), and a check that stops the run with a message when a property the
// readers promise does not hold.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "EngineSetup.h"
#include "core/Content.h"
#include "core/Log.h"
#include "core/Runtime.h"

namespace hr::fuzz {

/// The folder the targets' references (prefabs, materials, controllers) resolve in.
inline std::string ContentDir() { return std::string(HR_FUZZ_DIR) + "/content"; }

/// Once per process: the engine and the fuzz content folder.
inline void Init() {
    static bool done = false;
    if (done) return;
    done = true;
    InitEngine();
    LogToStderr(false);  // bad content logs a lot; the log is not what is tested
    if (!Content::SetDir(ContentDir())) {
        std::fprintf(stderr, "fuzz: the content folder %s does not load\n", ContentDir().c_str());
        std::abort();
    }
}

/// Stops the run (a finding, like a crash) when `ok` is false.
inline void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace hr::fuzz
