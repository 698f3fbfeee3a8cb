// The campaign: games started from the loader, levels followed as the game moves through them,
// and the summary of what the player made of each.
#include "game/tools/Campaign.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "core/Content.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "game/tools/ContentLint.h"
#include "game/tools/InputRecord.h"
#include "platform/Prefs.h"
#include "platform/SceneRunner.h"

namespace hr::game {
namespace fs = std::filesystem;

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr double kOnwardsSeconds = 60;   // after a win, game time the screens may take to the next level
constexpr double kReachSeconds = 60;     // from the loader, game time to reach the level saved
constexpr int kFrameLimit = 1 << 30;     // the runner is stepped by hand; its own limit is never met
const char* const kCoinsKey = "totalCoins";
const char* const kLevelKey = "currentLevel";
const char* const kMapScene = "LevelProgression";

/// The level scene on show, 0 when none.
int LevelOnShow() {
    Scene* s = SceneManager::GetActiveScene();
    return s ? LevelOfScene(s->name) : 0;
}

RunnerOptions Options(const std::string& scene, const std::string& dataDir, const std::string& contentDir,
                      uint32_t seed) {
    RunnerOptions o;
    o.scene = scene;
    o.frames = kFrameLimit;
    o.dt = kDt;
    o.dump = "none";
    o.dataDir = dataDir;
    o.contentDir = contentDir;
    o.seed = seed;
    return o;
}

std::string Line(const LevelResult& r) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "level %d: %s, crashes %d, coins %d, %.1f s", r.level, r.result.c_str(), r.crashes,
                  r.coins, r.seconds);
    return buf;
}

/// A private data folder for one campaign.
std::string FreshDataDir() {
    static int count = 0;
    return (fs::temp_directory_path() /
            ("holdrun-campaign-" + std::to_string(::getpid()) + "-" + std::to_string(++count)))
        .string();
}

/// One game from the loader, followed level by level.
class Game {
public:
    Game(const CampaignOptions& o, std::string dataDir, uint32_t seed, InputRecord* record = nullptr)
        : options_(o), dataDir_(std::move(dataDir)), seed_(seed), player_(o.policy), record_(record) {}

    /// The runner's clock when the game stopped.
    double endClock() const { return endClock_; }

    /// Plays from the loader with `level` saved as reached, appending a result per level ended,
    /// until `last` is over, a level is lost or the game goes astray. Returns false with `error`
    /// for a game that cannot start.
    bool Play(int level, std::vector<LevelResult>& results, std::ostream& err, std::string* error) {
        std::ostringstream quiet;
        SceneRunner runner(Options(Content::SceneNameAt(0), dataDir_, options_.contentDir, seed_), quiet);
        if (Status started = runner.Start(); !started) {
            *error = started.ToString();
            return false;
        }
        LogToStderr(false);  // the game's own lines go to the data folder's log; stderr has the levels'
        if (options_.verbose) player_.SetTrace(&err);
        Prefs::SetInt(kLevelKey, level);  // the save of a player who has got this far
        int expected = level;
        int playing = 0;
        int ended = 0;  // the level last ended
        double began = 0, beganUnscaled = 0, deadline = Time::time + kReachSeconds;
        int coinsBefore = 0;
        bool ok = true;
        bool wonLast = false;
        while (ok) {
            player_.Act(Time::time);
            if (record_ && !record_->Capture((runner.frame() + 1) * kDt, error)) {
                runner.Finish();
                LogToStderr(true);
                return false;
            }
            if (Status stepped = runner.Step(); !stepped) {
                *error = stepped.ToString();
                runner.Finish();
                LogToStderr(true);
                return false;
            }
            const double now = Time::time;
            // The level just ended stays on show behind its end screens until the game moves on.
            if (int shown = LevelOnShow(); shown != playing && shown != 0 && shown != ended) {
                if (shown != expected) {  // the game went elsewhere: start again at the one expected
                    if (options_.verbose) err << "the game showed level " << shown << " for " << expected << "\n";
                    break;
                }
                playing = shown;
                began = now;
                beganUnscaled = Time::unscaledTime;
                if (options_.verbose) err << "level " << shown << " at " << now << " s\n";
                coinsBefore = Prefs::GetInt(kCoinsKey, 0);
                player_.NewLevel();
            }
            if (playing == 0) {
                if (now > deadline) {
                    if (options_.verbose) err << "level " << expected << " did not come up\n";
                    break;
                }
                continue;
            }
            LevelResult r{playing, "", player_.crashes(), 0, now - began};
            if (player_.race() == CampaignPlayer::Race::won) r.result = "won";
            else if (player_.gaveUp()) r.result = "crashed";
            else if (now - began > options_.levelSeconds || Time::unscaledTime - beganUnscaled > options_.levelSeconds * 2)
                r.result = "timeout";  // game time may stand still (a hint waiting for the pedal)
            if (r.result.empty()) continue;
            r.coins = Prefs::GetInt(kCoinsKey, 0) - coinsBefore;
            results.push_back(r);
            err << Line(r) << "\n" << std::flush;
            ok = r.result == "won" && playing < options_.last;
            wonLast = r.result == "won" && !ok;
            expected = playing + 1;
            ended = playing;
            playing = 0;
            deadline = now + kOnwardsSeconds;
        }
        if (record_ && wonLast && !PlayOnToTheMap(runner, error)) {
            runner.Finish();
            LogToStderr(true);
            return false;
        }
        endClock_ = runner.clock();
        runner.Finish();
        LogToStderr(true);
        return true;
    }

private:
    /// After the last win the record goes on through the screens that follow it (an advert, the
    /// level-complete screen) until the level map shows, or for kOnwardsSeconds of the clock.
    bool PlayOnToTheMap(SceneRunner& runner, std::string* error) {
        const double until = runner.clock() + kOnwardsSeconds;
        for (;;) {
            const Scene* active = SceneManager::GetActiveScene();
            if ((active && active->name == kMapScene) || runner.clock() >= until) return true;
            player_.Act(Time::time);
            if (!record_->Capture((runner.frame() + 1) * kDt, error)) return false;
            if (Status stepped = runner.Step(); !stepped) {
                *error = stepped.ToString();
                return false;
            }
        }
    }

    const CampaignOptions& options_;
    std::string dataDir_;
    uint32_t seed_;
    CampaignPlayer player_;
    InputRecord* record_;
    double endClock_ = 0;
};

}  // namespace

bool ParseLevelRange(const std::string& text, int* first, int* last, std::string* error) {
    int a = 0, b = 0;
    char dash = 0, extra = 0;
    int got = std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
    if (got == 1 && text.find_first_not_of("0123456789") == std::string::npos) b = a;
    else if (got != 3 || dash != '-' || text.find_first_not_of("0123456789-") != std::string::npos) {
        *error = "'" + text + "' is not a level or a range A-B";
        return false;
    }
    if (a < 1 || b < a) {
        *error = "'" + text + "' needs 1 <= A <= B";
        return false;
    }
    *first = a;
    *last = b;
    return true;
}

int RunCampaign(const CampaignOptions& in, std::ostream& out, std::ostream& err) {
    CampaignOptions o = in;
    const uint32_t seed = o.seed.value_or(Random::kDefaultSeed);
    std::string contentDir = o.contentDir.empty() ? Content::DefaultDir() : o.contentDir;
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) {
        err << "holdrun campaign: --content: " << contentDir << " is not a folder\n";
        return 2;
    }
    if (Status list = Content::SetDir(contentDir); !list) {
        err << "holdrun campaign: " << list.ToString() << "\n";
        return 2;
    }
    int highest = 0;
    for (int i = 0; i < Content::SceneCount(); ++i) highest = std::max(highest, LevelOfScene(Content::SceneNameAt(i)));
    if (highest == 0) {
        err << "holdrun campaign: " << contentDir << "/build.json lists no level scenes (\"Level\" + number)\n";
        return 2;
    }
    if (o.last == 0) o.last = highest;
    if (o.last > highest) {
        err << "holdrun campaign: --levels: the build list's levels end at " << highest << "\n";
        return 2;
    }
    const bool ownData = o.dataDir.empty();
    const std::string dataDir = ownData ? FreshDataDir() : o.dataDir;

    auto wallStart = std::chrono::steady_clock::now();
    std::vector<LevelResult> results;
    std::optional<InputRecord> record;
    if (!o.record.empty()) record.emplace(o.record);
    double recordSeconds = 0;
    for (int next = o.first; next <= o.last;) {
        const bool recording = record && next == o.first;
        if (record && !recording)
            err << "holdrun campaign: --record: the game starts again from the loader at level " << next << "; "
                << record->file() << " holds the first game only\n";
        Game game(o, dataDir, seed, recording ? &*record : nullptr);
        std::string error;
        size_t before = results.size();
        bool played = game.Play(next, results, err, &error);
        if (played && recording) {
            recordSeconds = game.endClock();
            played = record->Write(&error);
            if (!played) error = "--record: " + error;
        }
        if (!played) {
            err << "holdrun campaign: " << error << "\n";
            if (ownData) fs::remove_all(dataDir, ec);
            return 2;
        }
        if (results.size() == before) {
            // The game never showed the level saved as reached: the level is not playable.
            results.push_back({next, "unreached", 0, 0, 0});
            err << Line(results.back()) << "\n";
        }
        next = results.back().level + 1;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (ownData) fs::remove_all(dataDir, ec);

    nlohmann::json summary;
    summary["policy"] = PolicyName(o.policy);
    summary["seed"] = seed;
    summary["levels"] = nlohmann::json::array();
    int won = 0, crashes = 0;
    double game = 0;
    for (const LevelResult& r : results) {
        summary["levels"].push_back(
            {{"level", r.level}, {"result", r.result}, {"crashes", r.crashes}, {"coins", r.coins}, {"seconds", r.seconds}});
        won += r.result == "won";
        crashes += r.crashes;
        game += r.seconds;
    }
    summary["won"] = won;
    summary["lost"] = static_cast<int>(results.size()) - won;
    summary["crashes"] = crashes;
    summary["gameSeconds"] = game;
    summary["wallSeconds"] = wall;
    if (record)
        summary["record"] = {{"file", record->file()}, {"events", record->size()}, {"seconds", recordSeconds}};
    out << summary.dump() << "\n";
    return won == static_cast<int>(results.size()) ? 0 : 1;
}

LevelResult PlayScene(const std::string& scene, Policy policy, double seconds, const std::string& dataDir,
                      uint32_t seed, std::string* error, const std::function<void()>& afterFrame) {
    LevelResult r;
    std::ostringstream quiet;
    SceneRunner runner(Options(scene, dataDir, "", seed), quiet);
    if (Status started = runner.Start(); !started) {
        *error = started.ToString();
        r.result = "unreached";
        return r;
    }
    CampaignPlayer player(policy);
    const double began = Time::time, beganUnscaled = Time::unscaledTime;
    while (r.result.empty()) {
        player.Act(Time::time);
        if (Status stepped = runner.Step(); !stepped) {
            *error = stepped.ToString();
            break;
        }
        if (afterFrame) afterFrame();
        if (player.race() == CampaignPlayer::Race::won) r.result = "won";
        else if (player.gaveUp()) r.result = "crashed";
        else if (Time::time - began > seconds || Time::unscaledTime - beganUnscaled > seconds * 2) r.result = "timeout";
    }
    r.crashes = player.crashes();
    r.seconds = Time::time - began;
    runner.Finish();
    return r;
}

}  // namespace hr::game
