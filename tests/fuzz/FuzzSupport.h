// What every fuzz target shares: the engine set up once (its content from tests/fuzz/content, its
// log kept off the terminal), and a check that stops the run with a message when a property the
// readers promise does not hold.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "EngineSetup.h"
#include "core/Content.h"
#include "core/Log.h"
#include "core/Object.h"
#include "core/Runtime.h"

namespace hr::fuzz {

/// The folder the targets' references (prefabs, materials, controllers) resolve in.
inline std::string ContentDir() { return std::string(HR_FUZZ_DIR) + "/content"; }

/// How many inputs reached each stage of a target ("parsed", "loaded", ...), printed when the run
/// ends, to show how deep the inputs get and not only that nothing broke.
inline std::map<std::string, long>& Stages() {
    static std::map<std::string, long> stages;
    return stages;
}
inline void Reached(const char* stage) { ++Stages()[stage]; }

}  // namespace hr::fuzz

/// Defined by the mutation loop (FuzzMain.cpp), which keeps inputs a reader took to make more like
/// them; absent under libFuzzer, which follows coverage instead.
extern "C" __attribute__((weak)) void HrFuzzAccepted();

namespace hr::fuzz {

/// Reached(stage) for an input the reader took.
inline void Accepted(const char* stage) {
    Reached(stage);
    if (HrFuzzAccepted) HrFuzzAccepted();
}

/// Once per process: the engine and the fuzz content folder.
inline void Init() {
    static bool done = false;
    if (done) return;
    done = true;
    Stages();  // made before the printer is registered, so it outlives it
    std::atexit([] {
        for (const auto& [stage, count] : Stages()) std::fprintf(stderr, "fuzz: %ld inputs %s\n", count, stage.c_str());
    });
    InitEngine();
    LogToStderr(false);  // bad content logs a lot; the log is not what is tested
    if (!Content::SetDir(ContentDir())) {
        std::fprintf(stderr, "fuzz: the content folder %s does not load\n", ContentDir().c_str());
        std::abort();
    }
}

/// Set-up for an input that builds objects: the engine, a runtime reset; returns how many objects a
/// reset leaves alive, which is what the input must leave once it is reset too.
inline uint32_t FreshRuntime() {
    Init();
    Runtime::Get().Reset();
    return detail::LiveObjectCount();
}

/// Stops the run (a finding, like a crash) when `ok` is false.
inline void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace hr::fuzz
