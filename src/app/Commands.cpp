// Command line of `holdrun`: `sim` runs a scene headless and prints JSON lines of state.
#include "app/Commands.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "platform/SceneRunner.h"

namespace hr::app {
namespace {

/// "0.5,1,2.25" into numbers; throws CLI::ValidationError on a bad entry.
std::vector<double> ParseTimes(const std::string& text) {
    std::vector<double> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        try {
            size_t used = 0;
            double v = std::stod(part, &used);
            if (used != part.size() || v < 0) throw std::invalid_argument(part);
            out.push_back(v);
        } catch (const std::exception&) {
            throw CLI::ValidationError("--dump-at", "'" + part + "' is not a time in seconds");
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

int Main(int argc, char** argv) {
    CLI::App app{"Holdrun: hold to run. Commands run the game's scenes headless or in a window."};
    app.require_subcommand(1);

    RunnerOptions sim;
    std::string dumpAt;
    double seconds = 0, dt = 1.0 / 60.0;
    int frames = 0;
    uint32_t seed = 0;
    CLI::App* simCmd = app.add_subcommand("sim", "Run a scene headless at a fixed frame time and print JSON state");
    simCmd->add_option("scene", sim.scene, "A scene file's path or a scene name from the build list")->required();
    auto* secondsOpt = simCmd->add_option("--seconds", seconds, "Run length in seconds (default 10)");
    auto* framesOpt = simCmd->add_option("--frames", frames, "Run length in frames")->excludes(secondsOpt);
    simCmd->add_option("--dt", dt, "Frame time in seconds (default 1/60)");
    auto* seedOpt = simCmd->add_option("--seed", seed, "Seed of the random generator");
    simCmd->add_option("--input", sim.inputFile, "JSON timeline of input events")->check(CLI::ExistingFile);
    simCmd->add_option("--dump", sim.dump, "all, none, or comma-separated object paths (default all)");
    auto* dumpAtOpt = simCmd->add_option("--dump-at", dumpAt, "Comma-separated clock times to dump at");
    simCmd->add_option("--dump-every", sim.dumpEvery, "Dump every T seconds of the clock")->excludes(dumpAtOpt);
    simCmd->add_option("--data-dir", sim.dataDir, "Folder for saved settings and the log");
    simCmd->add_option("--content", sim.contentDir, "Content folder (default: the project's content/)");

    try {
        app.parse(argc, argv);
        if (*dumpAtOpt) sim.dumpAt = ParseTimes(dumpAt);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "holdrun: " << e.what() << " (see holdrun --help)\n";
        return 2;
    }

    if (simCmd->parsed()) {
        if (*secondsOpt) sim.seconds = seconds;
        if (*framesOpt) sim.frames = frames;
        if (*seedOpt) sim.seed = seed;
        sim.dt = dt;
        SceneRunner runner(sim, std::cout);
        std::string error;
        int code = runner.Run(&error);
        if (code != 0) std::cerr << "holdrun sim: " << error << "\n";
        return code;
    }
    return 2;
}

}  // namespace hr::app
