// Command line of `holdrun`: `play` opens a scene in the window (`holdrun` alone plays the build
// list's first scene), `sim` runs a scene headless and prints JSON lines of state, `shot` runs one
// the same way and saves a frame as a picture, `lint` checks the content, `campaign` plays the game
// through its levels with a built-in player.
#include "app/Commands.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>

#include "game/tools/Campaign.h"
#include "game/tools/ContentLint.h"
#include "platform/Http.h"
#include "platform/SceneRunner.h"
#include "platform/Settings.h"
#include "platform/UrlOpener.h"
#include "platform/native/CurlHttp.h"
#include "platform/native/Player.h"
#include "platform/native/Shot.h"
#include "platform/native/SpawnUrlOpener.h"

namespace hr::app {
namespace {

/// "0.5,1,2.25" into numbers; throws CLI::ValidationError on a bad entry.
std::vector<double> ParseTimes(const std::string& text) {
    // Splits at commas one part at a time. Order and duplicates are kept as typed: "2,0.5,2" gives
    // 2, 0.5, 2.
    std::vector<double> out;
    size_t start = 0;
    // The test is <=, not <, so an empty text or a trailing comma still gives one last empty part,
    // which std::stod refuses: "1,2," reads 1 and 2, then start equals the size, the part is ""
    // and the whole list is rejected.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        try {
            size_t used = 0;
            double v = std::stod(part, &used);
            // std::stod stops quietly at the first character it can't use, so the count it reports
            // must cover the whole part: "1.5x" gives 1.5 with used at 3 of 4. This throw lands in
            // the catch just below, so a bad tail, a negative number and a non-number end in the
            // same message.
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

/// The house adverts' settings, on every command that runs a scene.
void AddAdOptions(CLI::App* cmd, RunnerOptions& run) {
    // CLI11 keeps references to these fields and writes them while parsing, so the options object
    // passed in must outlive the parse. A flag that isn't given leaves its field as it was.
    cmd->add_option("--ad-fill", run.adFill, "Share of advert loads that fill, 0..1 (default 1)");
    cmd->add_option("--ad-latency", run.adLatency, "Seconds from an advert load to its result (default 0.5)");
}

/// "720x1280" into a width and a height; throws CLI::ValidationError otherwise.
void ParseSize(const std::string& text, const std::string& flag, int* width, int* height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // Exactly three conversions must succeed. "720x1280" fills w, x and h; "720x" stops at two,
    // and "720x1280p" fills extra as a fourth, so both are refused. The outputs are written only
    // after every check passes, so a bad text leaves the caller's size untouched.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 1 || h < 1 ||
        w > 8192 || h > 8192)
        throw CLI::ValidationError(flag, "'" + text + "' is not a size WxH (1..8192 each)");
    *width = w;
    *height = h;
}

/// The promotion server's address and the authority file to trust for it: from the flags, else from
/// HOLDRUN_PROMO_BASE and HOLDRUN_PROMO_CA. They go to the run settings the game reads. Throws
/// CLI::ValidationError for an address that is not https or a file that does not exist.
struct PromoFlags {
    // Both strings are bound by reference in Add and filled by the parse, so the object has to
    // stay in place from Add until Apply. Empty means that the flag wasn't given.
    std::string base;
    std::string ca;

    void Add(CLI::App* command) {
        command->add_option("--promo-base", base, "Cross-promotion server's root address (https://...)");
        command->add_option("--promo-ca", ca, "PEM file of authorities to trust for that server (tests)");
    }
    // Must run after the parse, when the flags have their values. A value that is empty from both
    // sources leaves its setting alone.
    void Apply() const {
        std::string b = Pick(base, "HOLDRUN_PROMO_BASE"), c = Pick(ca, "HOLDRUN_PROMO_CA");
        if (!b.empty()) {
            if (!Http::IsHttpsAddress(b)) throw CLI::ValidationError("--promo-base", "'" + b + "' is not an https:// address");
            Settings::Set("promo.base", b);
        }
        if (!c.empty()) {
            // Opening the file only proves that it can be read; what goes into the settings is its
            // path, not its contents.
            std::ifstream in(c);
            if (!in) throw CLI::ValidationError("--promo-ca", "cannot read '" + c + "'");
            Settings::Set("promo.ca", c);
        }
    }
    // The flag wins over the environment. A variable set to an empty text counts the same as one
    // that isn't set, and the null from getenv becomes "" before it can reach std::string.
    static std::string Pick(const std::string& flag, const char* variable) {
        if (!flag.empty()) return flag;
        const char* v = std::getenv(variable);
        return v ? v : "";
    }
};

/// The exit code of a command: 0, or 2 with its problem on one line.
int Report(const char* command, const hr::Status& status) {
    if (status) return 0;
    std::cerr << "holdrun " << command << ": " << status.ToString() << "\n";
    return 2;
}

}  // namespace

// Works in three stages: declare the options bound to locals, parse and check them inside one try,
// then run the chosen command. Nothing starts before all the arguments have passed, and the result
// is the process's exit code.
int Main(int argc, char** argv) {
    CLI::App app{"Holdrun: hold to run. Commands run the game's scenes headless or in a window."};
    // Zero subcommands is allowed so that a bare call can fall through to playing; two in one call
    // is a parse error.
    app.require_subcommand(0, 1);

    PlayOptions play;
    // Sizes are taken as text and split after the parse; while this stays empty, the size already
    // in play.window stands.
    std::string windowSize;
    CLI::App* playCmd = app.add_subcommand("play", "Play a scene in the window (default: the build list's first)");
    playCmd->add_option("scene", play.run.scene, "A scene file's path or a scene name from the build list");
    // Held apart from play.run.seed and copied only when the flag was given, since 0 is a valid
    // seed and can't stand for "no seed".
    uint32_t playSeed = 0;
    auto* playSeedOpt = playCmd->add_option("--seed", playSeed, "Seed of the random generator");
    playCmd->add_option("--window", windowSize, "Window size WxH in screen coordinates (default 540x960)");
    playCmd->add_flag("--fullscreen", play.window.fullscreen, "Start fullscreen (F11 toggles)");
    playCmd->add_option("--data-dir", play.run.dataDir, "Folder for saved settings and the log");
    playCmd->add_option("--content", play.run.contentDir, "Content folder (default: the project's content/)");
    AddAdOptions(playCmd, play.run);
    PromoFlags playPromo;
    playPromo.Add(playCmd);

    RunnerOptions sim;
    std::string dumpAt;
    // Seconds, frames and seed are copied into sim only if given, so these zeros never reach the
    // runner by themselves. dt is copied every time, so its initial value here is the real
    // default.
    double seconds = 0, dt = 1.0 / 60.0;
    int frames = 0;
    uint32_t seed = 0;
    CLI::App* simCmd = app.add_subcommand("sim", "Run a scene headless at a fixed frame time and print JSON state");
    simCmd->add_option("scene", sim.scene, "A scene file's path or a scene name from the build list")->required();
    auto* secondsOpt = simCmd->add_option("--seconds", seconds, "Run length in seconds (default 10)");
    // Giving both lengths is a parse error, so the runner never has to choose between them.
    auto* framesOpt = simCmd->add_option("--frames", frames, "Run length in frames")->excludes(secondsOpt);
    simCmd->add_option("--dt", dt, "Frame time in seconds (default 1/60)");
    auto* seedOpt = simCmd->add_option("--seed", seed, "Seed of the random generator");
    simCmd->add_option("--input", sim.inputFile, "JSON timeline of input events")->check(CLI::ExistingFile);
    simCmd->add_option("--dump", sim.dump, "all, none, or comma-separated object paths (default all)");
    auto* dumpAtOpt = simCmd->add_option("--dump-at", dumpAt, "Comma-separated clock times to dump at");
    simCmd->add_option("--dump-every", sim.dumpEvery, "Dump every T seconds of the clock")->excludes(dumpAtOpt);
    simCmd->add_option("--data-dir", sim.dataDir, "Folder for saved settings and the log");
    simCmd->add_option("--content", sim.contentDir, "Content folder (default: the project's content/)");
    AddAdOptions(simCmd, sim);
    simCmd->add_option("--audio-out", sim.audioOut, "WAV file to render the run's sound into, frame by frame");
    PromoFlags simPromo;
    simPromo.Add(simCmd);

    ShotOptions shot;
    std::string shotSize;
    CLI::App* shotCmd = app.add_subcommand("shot", "Run a scene headless to a time and save that frame as a PNG");
    shotCmd->add_option("scene", shot.run.scene, "A scene file's path or a scene name from the build list")->required();
    shotCmd->add_option("--at", shot.at, "Seconds to run before the picture is taken")->required();
    shotCmd->add_option("--out", shot.out, "PNG file to write")->required();
    shotCmd->add_option("--size", shotSize, "Picture size WxH in pixels (default 720x1280)");
    shotCmd->add_option("--input", shot.run.inputFile, "JSON timeline of input events")->check(CLI::ExistingFile);
    shotCmd->add_option("--data-dir", shot.run.dataDir, "Folder for saved settings and the log");
    shotCmd->add_option("--content", shot.run.contentDir, "Content folder (default: the project's content/)");
    AddAdOptions(shotCmd, shot.run);
    PromoFlags shotPromo;
    shotPromo.Add(shotCmd);

    game::LintOptions lint;
    CLI::App* lintCmd = app.add_subcommand("lint", "Check every scene, prefab, material, controller and level table");
    lintCmd->add_option("--content", lint.contentDir, "Content folder (default: the project's content/)");

    game::CampaignOptions campaign;
    // The default policy goes through the same ParsePolicy check as a typed one.
    std::string levels, policy = "bot";
    uint32_t campaignSeed = 0;
    CLI::App* campaignCmd =
        app.add_subcommand("campaign", "Play the game from the loader through its levels with a built-in player");
    auto* levelsOpt = campaignCmd->add_option("--levels", levels, "Levels to play, A-B or A (default: all of the build list)");
    campaignCmd->add_option("--policy", policy, "bot, hold or release-all (default bot)");
    campaignCmd->add_option("--record", campaign.record,
                            "Write the player's events as an input timeline for holdrun sim Loader --input");
    campaignCmd->add_option("--data-dir", campaign.dataDir, "Folder for saved settings and the log (default: a fresh one)");
    auto* campaignSeedOpt = campaignCmd->add_option("--seed", campaignSeed, "Seed of the random generator");
    campaignCmd->add_option("--content", campaign.contentDir, "Content folder (default: the project's content/)");
    campaignCmd->add_option("--level-seconds", campaign.levelSeconds, "Game seconds a level may last (default 300)")
        ->check(CLI::PositiveNumber);
    campaignCmd->add_flag("--verbose", campaign.verbose, "Trace each level's sends and crashes on stderr");

    // The checks after the parse sit inside this try too: CLI::ValidationError derives from
    // CLI::ParseError, so a bad size, time or address ends in the same one-line message and exit
    // code as an unknown flag.
    try {
        app.parse(argc, argv);
        if (campaignCmd->parsed()) {
            std::string error;
            // The option tests true only if it was on the command line; without it first and last
            // keep their initial values.
            if (*levelsOpt && !game::ParseLevelRange(levels, &campaign.first, &campaign.last, &error))
                throw CLI::ValidationError("--levels", error);
            if (!game::ParsePolicy(policy, &campaign.policy))
                throw CLI::ValidationError("--policy", "'" + policy + "' is not bot, hold or release-all");
            if (*campaignSeedOpt) campaign.seed = campaignSeed;
        }
        if (!shotSize.empty()) ParseSize(shotSize, "--size", &shot.width, &shot.height);
        if (!windowSize.empty()) ParseSize(windowSize, "--window", &play.window.width, &play.window.height);
        if (*dumpAtOpt) sim.dumpAt = ParseTimes(dumpAt);
        // Each Apply is tied to the command that will run because it also reads the environment: a
        // bad HOLDRUN_PROMO_BASE stops sim, shot and play, but not lint or campaign.
        if (simCmd->parsed()) simPromo.Apply();
        if (shotCmd->parsed()) shotPromo.Apply();
        // An empty list of parsed subcommands is the bare call. Its flags are then empty, so only
        // the environment can supply the values.
        if (playCmd->parsed() || app.get_subcommands().empty()) playPromo.Apply();
    } catch (const CLI::CallForHelp& e) {
        // Help arrives as an exception that also derives from ParseError, so it has to be caught
        // ahead of the general handler; exit prints the help text and returns 0.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "holdrun: " << e.what() << " (see holdrun --help)\n";
        return 2;
    }

    // Installed once the arguments are accepted and before any command runs, so a scene finds the
    // backend in place from its first frame.
    Http::SetBackend(MakeCurlHttpBackend());
    if (simCmd->parsed()) {
        if (*secondsOpt) sim.seconds = seconds;
        if (*framesOpt) sim.frames = frames;
        if (*seedOpt) sim.seed = seed;
        sim.dt = dt;
        SceneRunner runner(sim, std::cout);
        return Report("sim", runner.Run());
    }
    // The same condition as for playPromo.Apply above; the two must change together, or a bare
    // call would play without its promotion settings.
    if (playCmd->parsed() || app.get_subcommands().empty()) {
        if (*playSeedOpt) play.run.seed = playSeed;
        // Only the window opens addresses in the system; headless runs just log them.
        UrlOpener::SetBackend(MakeSpawnUrlOpener());
        return Report("play", Play(play));
    }
    // Lint and campaign return their own exit codes, which are passed on as they are, while sim,
    // play and shot return a Status that Report turns into 0 or 2.
    if (lintCmd->parsed()) return game::RunLint(lint, std::cout, std::cerr);
    if (campaignCmd->parsed()) return game::RunCampaign(campaign, std::cout, std::cerr);
    if (shotCmd->parsed()) return Report("shot", TakeShot(shot));
    return 2;
}

}  // namespace hr::app
