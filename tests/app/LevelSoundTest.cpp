// The sound of level 1 as `holdrun sim Level1 --audio-out` renders it, played with pointer events
// only (the start button, then holds of the pedal): the WAV holds the music from its first sample
// on, a commander's line where the dump shows a new hold acknowledged, and the coin where the dump
// shows a racer crossing a trap. Each sound is found by fitting the clip the game plays (made by the
// game's own synthesiser, or spoken at build time) to the WAV at the frame boundaries of the dump's
// window, together with the music heard there: the fitted gain must be the volume the game plays it
// at, and away from the sound's moment the same fit finds nothing. The voices need espeak-ng at build
// time; without them that part is skipped, saying so.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "audio/AudioClip.h"
#include "audio/Resources.h"
#include "game/GameSetup.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using hr::AudioClip;
using hr::AudioClipPtr;

constexpr double kDt = 1.0 / 60;
constexpr double kDumpEvery = 0.05;
constexpr double kCoinVolume = 0.25;  // a trap crossing's coin
constexpr double kVoiceVolume = 1;    // the commander's lines

/// What a sound looks like in the WAV at a moment: a clip that starts at `at` seconds.
struct Fit {
    double at = 0;
    double gain = 0;       // the clip's fitted level
    double musicGain = 0;  // the music's, fitted with it
    double explained = 0;  // the share of the WAV's energy there that the fit accounts for
};

/// A clip's samples at the WAV's rate (voices are spoken at a lower one), mono.
std::vector<float> AtRate(const AudioClip& clip, int rate) {
    if (clip.frequency == rate) return clip.samples;
    const double step = double(clip.frequency) / rate;
    const size_t n = size_t(clip.samples.size() / step);
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double x = i * step;
        const size_t j = size_t(x);
        const double f = x - j;
        const float b = j + 1 < clip.samples.size() ? clip.samples[j + 1] : 0.0f;
        out[i] = float(clip.samples[j] * (1 - f) + b * f);
    }
    return out;
}

class LevelSound {
public:
    LevelSound(std::vector<float> wav, int rate, std::vector<float> music, double musicAt)
        : wav_(std::move(wav)), rate_(rate), music_(std::move(music)), musicAt_(musicAt) {}

    /// The least-squares levels of `clip` started at `at`, of the looping music and of `with` (a
    /// sound the game plays at the same moment) over the `seconds` after `at`.
    Fit FitAt(const std::vector<float>& clip, double at, double seconds, const std::vector<float>* with = nullptr) const {
        const long from = std::lround(at * rate_);
        const long n = std::min<long>(std::lround(seconds * rate_), long(clip.size()));
        constexpr int kMax = 3;
        double a[kMax][kMax] = {}, b[kMax] = {}, ww = 0;
        auto basis = [&](long i, double* x) {
            int k = 0;
            x[k++] = clip[i];
            if (!music_.empty()) x[k++] = MusicAt(from + i);
            if (with) x[k++] = i < long(with->size()) ? (*with)[i] : 0.0;
            return k;
        };
        int k = 0;
        for (long i = 0; i < n && from + i < long(wav_.size()); ++i) {
            if (from + i < 0) continue;
            double x[kMax];
            k = basis(i, x);
            const double w = wav_[from + i];
            ww += w * w;
            for (int r = 0; r < k; ++r) {
                b[r] += w * x[r];
                for (int c = 0; c < k; ++c) a[r][c] += x[r] * x[c];
            }
        }
        // The normal equations, by elimination (the clips differ, so the system is regular).
        double g[kMax] = {};
        double m[kMax][kMax + 1];
        for (int r = 0; r < k; ++r) {
            for (int c = 0; c < k; ++c) m[r][c] = a[r][c];
            m[r][k] = b[r];
        }
        for (int p = 0; p < k; ++p) {
            if (std::abs(m[p][p]) < 1e-12) continue;
            for (int r = 0; r < k; ++r) {
                if (r == p) continue;
                const double f = m[r][p] / m[p][p];
                for (int c = p; c <= k; ++c) m[r][c] -= f * m[p][c];
            }
        }
        for (int r = 0; r < k; ++r) g[r] = std::abs(m[r][r]) < 1e-12 ? 0 : m[r][k] / m[r][r];
        Fit f;
        f.at = at;
        f.gain = g[0];
        f.musicGain = music_.empty() ? 0 : g[1];
        // The residual's energy from the normal equations: |w|^2 - g.b.
        double fitted = 0;
        for (int r = 0; r < k; ++r) fitted += g[r] * b[r];
        f.explained = ww > 0 ? fitted / ww : 0;
        return f;
    }

    /// The best fit, by the clip's level, among the frame boundaries from `from` to `to`.
    Fit Best(const std::vector<float>& clip, double from, double to, double seconds,
             const std::vector<float>* with = nullptr) const {
        Fit best;
        best.gain = -1e9;
        for (double at = std::floor(from / kDt) * kDt; at <= to + 1e-9; at += kDt) {
            const Fit f = FitAt(clip, at, seconds, with);
            if (f.gain > best.gain) best = f;
        }
        return best;
    }

private:
    double MusicAt(long sample) const {
        const long start = std::lround(musicAt_ * rate_);
        if (sample < start || music_.empty()) return 0;
        return music_[size_t(sample - start) % music_.size()];
    }

    std::vector<float> wav_;
    int rate_;
    std::vector<float> music_;
    double musicAt_;
};

/// A moment the dump shows between two of its samples.
struct Moment {
    double after = 0, by = 0;  // the samples' clocks: the change happened in (after, by]
    std::string what;
    bool wholeGroup = false;   // a crossing that completed the group
};

const json* Fields(const json& dump, const std::string& path, const std::string& type) {
    for (const json& o : dump["objects"])
        if (o.value("path", "") == path)
            for (const json& c : o["components"])
                if (c.value("type", "") == type) return &c["fields"];
    return nullptr;
}

/// One run of level 1 with its sound and dump, shared by the tests below.
struct LevelRun {
    std::string problem;  // "" when the run and its files are fine
    std::vector<Moment> holds, crossings;
    bool won = false;
    AudioClipPtr wav;
    std::vector<float> music;  // Bg1 at the WAV's rate
    double musicAt = 0;        // where it starts in the WAV
    Fit musicStart;
};

/// A run that went wrong, saying how.
LevelRun Failed(std::string why) {
    LevelRun r;
    r.problem = std::move(why);
    return r;
}

LevelRun PlayLevelOne() {
    LevelRun run;
    hr::game::InitGame();
    const fs::path dir = fs::temp_directory_path() / ("holdrun-level-sound-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Start, then three holds at moments when the traps let the group through (as the bot plays it).
    const json input = json::array({
        {{"t", 16.9}, {"pointer", "click"}, {"target", "GameplayUI/StartUI/PlayButton"}},
        {{"t", 16.95}, {"pointer", "down"}, {"target", "GameplayUI/Pedal"}},
        {{"t", 18}, {"pointer", "up"}, {"target", "GameplayUI/Pedal"}},
        {{"t", 19.7}, {"pointer", "down"}, {"target", "GameplayUI/Pedal"}},
        {{"t", 20.6}, {"pointer", "up"}, {"target", "GameplayUI/Pedal"}},
        {{"t", 22.3}, {"pointer", "down"}, {"target", "GameplayUI/Pedal"}},
        {{"t", 23.25}, {"pointer", "up"}, {"target", "GameplayUI/Pedal"}},
    });
    std::ofstream(dir / "input.json") << input.dump(1);
    const fs::path wavFile = dir / "level1.wav";
    const std::string cmd = std::string(HR_HOLDRUN_EXE) + " sim Level1 --seconds 28 --input " + (dir / "input.json").string() +
                            " --audio-out " + wavFile.string() + " --dump Race,Trap1/Crossing,Trap2/Crossing --dump-every " +
                            json(kDumpEvery).dump() + " --data-dir " + (dir / "data").string() + " 2>/dev/null";
    std::vector<json> dumps;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return Failed("cannot run " + cmd);
    std::string out;
    std::array<char, 65536> buf{};
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    if (pclose(p) != 0) return Failed("the run failed: " + cmd);
    for (size_t at = 0; at < out.size();) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        if (out.compare(at, 9, "{\"frame\":") == 0) dumps.push_back(json::parse(out.substr(at, end - at)));
        at = end + 1;
    }

    // The dump's moments: a hold acknowledged (the pedal's new-hold latch rising) and a racer paid
    // at a trap (the crossing's count rising, or going back to 0 as the fourth racer crosses).
    for (size_t i = 1; i < dumps.size(); ++i) {
        const json* race = Fields(dumps[i], "Race", "TweenController");
        const json* before = Fields(dumps[i - 1], "Race", "TweenController");
        if (!race || !before) return Failed("no race controller in the dump");
        const double a = dumps[i - 1]["t"], b = dumps[i]["t"];
        if ((*race)["isTouchDownClick"] == true && (*before)["isTouchDownClick"] == false)
            run.holds.push_back({a, b, "hold"});
        for (const char* trap : {"Trap1/Crossing", "Trap2/Crossing"}) {
            const json* now = Fields(dumps[i], trap, "TrapCrossedScript");
            const json* was = Fields(dumps[i - 1], trap, "TrapCrossedScript");
            if (!now || !was) return Failed(std::string("no ") + trap + " in the dump");
            const int n = (*now)["count"], m = (*was)["count"];
            if (n == m + 1 || (n == 0 && m > 0)) run.crossings.push_back({a, b, trap, n == 0});
            if (n != m && n != m + 1 && n != 0)
                return Failed(std::string(trap) + " counted two racers between the samples at " + std::to_string(a) + " and " +
                        std::to_string(b));
        }
        run.won = run.won || (*race)["isLevelComplete"] == true;
    }
    std::string error;
    run.wav = AudioClip::FromWavFile(wavFile.string(), "heard", &error);
    fs::remove_all(dir);
    if (!run.wav) return Failed(error);

    // The music: from its first sample, in the first frames of the run (the shared screens start
    // it as they come up), the only sound until the start screen's briefing speaks at 2 s.
    AudioClipPtr bg1 = hr::Resources::LoadAudioClip("Music/Bg1");
    if (!bg1) return Failed("no clip Music/Bg1");
    run.music = AtRate(*bg1, run.wav->frequency);
    run.musicStart = LevelSound(run.wav->samples, run.wav->frequency, {}, 0).Best(run.music, 0, 0.2, 1.5);
    run.musicAt = run.musicStart.at;
    return run;
}

class LevelOneSound : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run_ = new LevelRun(PlayLevelOne()); }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(run_->problem, "");
        ASSERT_TRUE(run_->won) << "the level was won";
    }
    static LevelSound Heard() { return {run_->wav->samples, run_->wav->frequency, run_->music, run_->musicAt}; }
    static inline LevelRun* run_ = nullptr;
};

TEST_F(LevelOneSound, TheMusicPlaysFromItsFirstSampleAsTheLevelComesUp) {
    const int rate = run_->wav->frequency;
    EXPECT_EQ(run_->wav->samplesPerChannel(), 28 * rate) << "as long as the run";
    // Its level is the sound manager's, between its floor (0.3) and its start (0.65).
    const Fit& start = run_->musicStart;
    std::printf("music: from %.4f s at %.3f, %.4f of the sound\n", start.at, start.gain, start.explained);
    EXPECT_LE(start.at, 0.1) << "Bg1 starts with the level";
    EXPECT_GT(start.explained, 0.95) << "Bg1 from its start at " << start.at << " s is what is heard";
    EXPECT_TRUE(start.gain > 0.3 && start.gain < 0.66) << start.gain;
    const LevelSound none(run_->wav->samples, rate, {}, 0);
    EXPECT_LT(none.FitAt(run_->music, start.at + 0.25, 1.5).explained, 0.2) << "and from its start only";
}

TEST_F(LevelOneSound, EachTrapCrossingTheDumpShowsSoundsTheCoin) {
    ASSERT_EQ(run_->crossings.size(), 8u) << "four racers across each of the two traps";
    AudioClipPtr coin = hr::Resources::LoadAudioClip("Sfx/Coin");
    AudioClipPtr perfect = hr::Resources::LoadAudioClip("Sfx/Perfect");
    ASSERT_TRUE(coin && perfect);
    const int rate = run_->wav->frequency;
    const LevelSound heard = Heard();
    // Each crossing's coin starts at a frame boundary of its window (or the frame after it: the
    // sound of a frame is mixed after its update), at the coin's volume, over the music. The whole
    // group across a trap also draws a "perfect" praise, whose sound comes with the coin.
    const std::vector<float> coinAt = AtRate(*coin, rate), perfectAt = AtRate(*perfect, rate);
    const double coinSeconds = std::min<double>(coin->length(), 0.25);
    for (const Moment& m : run_->crossings) {
        const Fit f = heard.Best(coinAt, m.after, m.by + kDt, coinSeconds, m.wholeGroup ? &perfectAt : nullptr);
        std::printf("coin (%s): dump (%.4f, %.4f], WAV from %.4f s at %.3f, music %.3f\n", m.what.c_str(), m.after, m.by,
                    f.at, f.gain, f.musicGain);
        EXPECT_NEAR(f.gain, kCoinVolume, 0.25 * kCoinVolume) << m.what << " crossing by " << m.by << " s";
    }
    // Half a second before the first crossing nothing of the coin is there.
    const Moment& first = run_->crossings[0];
    const Fit quiet = heard.Best(coinAt, first.after - 0.6, first.after - 0.5, coinSeconds);
    EXPECT_LT(quiet.gain, 0.2 * kCoinVolume) << "no coin at " << quiet.at << " s";
}

TEST_F(LevelOneSound, EachNewHoldTheDumpShowsSoundsACommandersLine) {
    ASSERT_EQ(run_->holds.size(), 3u) << "each hold is acknowledged once";
    std::vector<std::vector<float>> lines;
    for (int i = 1; i <= 5; ++i)
        if (AudioClipPtr line = hr::Resources::LoadAudioClip("Voice/Commander" + std::to_string(i)))
            lines.push_back(AtRate(*line, run_->wav->frequency));
    if (lines.size() < 5)
        GTEST_SKIP() << "the commander's lines were not spoken at build time (no espeak-ng): the voices go unchecked";
    const LevelSound heard = Heard();
    for (const Moment& m : run_->holds) {
        Fit best;
        int which = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Fit f = heard.Best(lines[i], m.after, m.by + kDt, 0.5);
            if (i == 0 || f.gain > best.gain) best = f, which = int(i) + 1;
        }
        std::printf("commander: dump (%.4f, %.4f], WAV Commander%d from %.4f s at %.3f\n", m.after, m.by, which, best.at,
                    best.gain);
        EXPECT_NEAR(best.gain, kVoiceVolume, 0.25 * kVoiceVolume) << "a commander's line at the hold by " << m.by << " s";
    }
}

}  // namespace
