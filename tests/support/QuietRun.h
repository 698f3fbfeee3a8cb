// A headless run of a scene as `holdrun sim` makes it, stepped by the test: no dumps, and saved
// settings and logs in a private folder under the system's temporary directory that goes with it.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/SceneRunner.h"

namespace hr::test {

class QuietRun {
public:
    /// `tag` names the private data folder (with the process id, so parallel programs never share it).
    QuietRun(const std::string& scene, const std::string& inputFile, double seconds, const std::string& tag)
        : data_((std::filesystem::temp_directory_path() / ("holdrun-" + tag + "-" + std::to_string(::getpid()))).string()),
          runner_(Options(scene, inputFile, seconds, data_), out_) {}
    ~QuietRun() {
        runner_.Finish();
        std::filesystem::remove_all(data_);
    }
    QuietRun(const QuietRun&) = delete;
    QuietRun& operator=(const QuietRun&) = delete;

    SceneRunner& runner() { return runner_; }

private:
    static RunnerOptions Options(const std::string& scene, const std::string& inputFile, double seconds,
                                 const std::string& data) {
        RunnerOptions o;
        o.scene = scene;
        o.inputFile = inputFile;
        o.seconds = seconds;
        o.dump = "none";
        o.dataDir = data;
        return o;
    }

    std::string data_;
    std::ostringstream out_;
    SceneRunner runner_;
};

}  // namespace hr::test
