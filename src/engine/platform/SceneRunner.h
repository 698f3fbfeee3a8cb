// The headless scene runner behind `holdrun sim`: runs a scene at a fixed frame time, applies a
// timeline of input events and prints JSON lines of state. Tests drive it in-process.
//
// Input file: a JSON array of events sorted by "t" (seconds of unscaled time since the run started,
// frames × frame time), each applied at the start of the first frame whose clock reaches t:
//   {"t": 0.5, "call": "Root/Obj", "component": "Type", "method": "name", "arg": ...}
//   {"t": 0.5, "set": "Root/Obj", "component": "Type", "field": "name", "value": ...}
//   {"t": 1, "key": "space", "action": "down" | "up"}
//   {"t": 1, "pointer": "down" | "up" | "click", "target": "Canvas/Path"}
//   {"t": 1, "pointer": "drag", "target": "Canvas/Path", "delta": [dx, dy]}
// Dump line: {"t", "time", "frame", "scene", "objects": [...], "statics": {...}}.
// With `audioOut` the sound of the run is captured: the WAV file's sample at t × rate is what was
// heard at the dump's "t".
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/Status.h"

namespace hr {

struct RunnerOptions {
    std::string scene;               ///< a scene file's path or a build-list name
    std::optional<double> seconds;   ///< run length; default 10 s
    std::optional<int> frames;
    double dt = 1.0 / 60.0;          ///< frame time
    std::optional<uint32_t> seed;
    std::string inputFile;
    std::string dump = "all";        ///< "all", "none" or comma-separated object paths
    std::vector<double> dumpAt;      ///< clock times to dump at
    double dumpEvery = 0;            ///< dump period; 0 = off
    std::string dataDir;             ///< saved settings and log; default the XDG data directory
    std::string contentDir;          ///< default the project's content/
    double adFill = 1;               ///< house adverts: share of loads that fill, 0..1
    double adLatency = 0.5;          ///< house adverts: seconds from a load to its result
    std::string audioOut;            ///< WAV file the sound is rendered into, frame by frame; "" none
};

class SceneRunner {
public:
    SceneRunner(RunnerOptions options, std::ostream& out);
    ~SceneRunner();
    /// Runs the whole timeline. A problem (a bad option, file or event) names the file and place;
    /// `holdrun sim` then exits with code 2.
    Status Run();

    // Step by step, for tests: Start, then Step per frame, then Finish.
    Status Start();
    Status Step();  ///< one frame with the events due; a problem with an event stops the run
    void Finish();
    int frame() const { return frame_; }
    double clock() const { return frame_ * options_.dt; }
    /// The dump line for the current state, without a newline.
    std::string DumpLine() const;

private:
    struct Impl;
    Status ApplyEvent(size_t index);
    Status CheckOptions();
    RunnerOptions options_;
    std::ostream& out_;
    Impl* impl_;
    int frame_ = 0;
    int totalFrames_ = 0;
};

}  // namespace hr
