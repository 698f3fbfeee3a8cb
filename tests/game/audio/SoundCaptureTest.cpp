// A short level through the scene runner with its sound captured: the WAV is silent where nothing
// plays, carries the coin where the coin plays, the music at bgMusicValue and lower once faded,
// and nothing of the effects once sound is switched off (nothing at all once music is too).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "AudioTestSetup.h"
#include "platform/SceneRunner.h"
#include "support/Files.h"
#include "support/Ok.h"

namespace hr::test {
namespace {

#if !defined(__EMSCRIPTEN__)

double Rms(const std::vector<float>& s, int rate, double from, double to) {
    size_t a = size_t(std::max(0.0, from) * rate), b = std::min(size_t(to * rate), s.size());
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

TEST(SoundCapture, TheWavHoldsWhatThePlayerHears) {
    namespace fs = std::filesystem;
    test::TempDir temp("sound-capture");  // one per run: runs side by side must not share the file
    const fs::path& dir = temp.path();
    RunnerOptions options;
    options.scene = AudioFixture("Level.json");
    options.dump = "none";
    options.dataDir = dir.string();
    options.audioOut = (dir / "level.wav").string();
    std::ostringstream out;
    SceneRunner runner(options, out);
    ASSERT_TRUE(test::Ok(runner.Start()));
    auto runTo = [&](double t) {
        while (runner.clock() < t - 1e-9) ASSERT_TRUE(test::Ok(runner.Step()));
    };
    using game::SoundManager;
    runTo(0.1);
    SoundManager* m = SoundManager::instance.get();
    ASSERT_TRUE(m);
    m->CancelInvoke();  // hold the music at its starting level until asked
    m->fadeOutSound = false;
    SoundManager::SetMusicVolume(m->bgMusicValue);

    runTo(0.5);
    SoundManager::PlaySfx(m->Fx_CoinCollect);
    runTo(1.0);
    SoundManager::PlayMusic(m->Bg1);
    runTo(2.0);
    m->fadeOutSound = true;  // down to 0.3 by 2.58 s
    runTo(3.5);
    m->ToggleSound();
    runTo(3.6);
    SoundManager::PlaySfx(m->Fx_CoinCollect);
    runTo(4.0);
    m->ToggleMusic();
    runTo(4.5);
    AudioClipPtr coin = m->Fx_CoinCollect, music = m->Bg1;
    runner.Finish();

    std::string err;
    AudioClipPtr wav = AudioClip::FromWavFile(options.audioOut, "heard", &err);
    ASSERT_TRUE(wav) << err;
    const int rate = wav->frequency;
    EXPECT_EQ(wav->samplesPerChannel(), int(4.5 * rate));
    const std::vector<float>& s = wav->samples;
    const double dt = 1.0 / 60;
    // The clip's own level over the part of it heard in [from, to) when it started at `at`.
    auto clipRms = [&](const AudioClip& c, double at, double from, double to) {
        return Rms(c.samples, c.frequency, from - at, to - at);
    };

    EXPECT_LT(Rms(s, rate, 0, 0.5), 1e-4);
    double coinLen = coin->length();
    EXPECT_NEAR(Rms(s, rate, 0.5 + dt, 0.5 + coinLen) / clipRms(*coin, 0.5, 0.5 + dt, 0.5 + coinLen), 1.0, 0.03);
    EXPECT_LT(Rms(s, rate, 0.5 + coinLen + 0.01, 1.0), 1e-4);

    auto musicLevel = [&](double from, double to) { return Rms(s, rate, from, to) / clipRms(*music, 1.0, from, to); };
    EXPECT_NEAR(musicLevel(1.1, 2.0), m->bgMusicValue, 0.01);
    double fading = musicLevel(2.1, 2.5);
    EXPECT_LT(fading, 0.6);
    EXPECT_GT(fading, 0.35);
    EXPECT_NEAR(musicLevel(2.7, 3.5), 0.3, 0.01);
    EXPECT_NEAR(musicLevel(3.6, 3.95), 0.3, 0.01);  // the coin with sound off adds nothing
    EXPECT_LT(Rms(s, rate, 4.05, 4.5), 1e-4);      // music off: silence at once
}

#endif

}  // namespace
}  // namespace hr::test
