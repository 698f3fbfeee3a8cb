// The sound output: what the sources say is what the captured WAV holds, sample for sample and in
// step with the frames (volumes, mute, pitch, loops, one-shots at a scale, stop, the listener's
// volume and pause, time scale 0); no device means a silent game and one log line.
#include <gtest/gtest.h>

#include "support/Files.h"

#include <cmath>
#include <filesystem>
#include <functional>

#include "EngineSetup.h"
#include "audio/AudioListener.h"
#include "audio/AudioOutput.h"
#include "audio/AudioSource.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/Time.h"

namespace hr::test {
namespace {

constexpr int kRate = 44100;
constexpr double kDt = 0.01;  // 441 samples a frame

/// A sine of `hz` at amplitude `amp`.
AudioClipPtr Sine(float seconds, float hz, float amp = 0.8f) {
    int n = static_cast<int>(seconds * kRate);
    auto clip = AudioClip::Create("Sine", n, 1, kRate);
    for (int i = 0; i < n; ++i) clip->samples[size_t(i)] = amp * std::sin(2 * 3.14159265358979f * hz * i / kRate);
    return clip;
}

class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitEngine();
        Runtime::Get().Reset();
        path_ = (tmp_.path() / "heard.wav").string();
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    void TearDown() override {
        AudioOutput::Close();
        Time::timeScale = 1;
        Runtime::Get().Reset();
        std::filesystem::remove(path_);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Runtime::Get().Frame(kDt);
    }
    /// Closes the capture and reads it back.
    AudioClipPtr Heard() {
        AudioOutput::Close();
        std::string err;
        auto wav = AudioClip::FromWavFile(path_, "heard", &err);
        EXPECT_TRUE(wav) << err;
        return wav;
    }

    AudioSource* source = nullptr;
    test::TempDir tmp_{"audio"};
    std::string path_;
};

#if !defined(__EMSCRIPTEN__)

double Rms(const AudioClip& wav, double from, double to) {
    size_t a = size_t(from * wav.frequency), b = std::min(size_t(to * wav.frequency), wav.samples.size());
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(wav.samples[i]) * wav.samples[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

int ZeroCrossings(const AudioClip& wav, double from, double to) {
    int n = 0;
    for (size_t i = size_t(from * wav.frequency) + 1; i < size_t(to * wav.frequency); ++i)
        n += (wav.samples[i - 1] < 0) != (wav.samples[i] < 0);
    return n;
}

TEST_F(AudioOutputTest, CaptureHoldsTheVoiceSampleForSampleInStepWithTheFrames) {
    std::string err;
    ASSERT_TRUE(AudioOutput::OpenCapture(path_, &err)) << err;
    auto clip = Sine(1.0f, 440);
    source->clip = clip;
    source->volume = 0.5f;
    source->Play();  // between frames, at clock 0: heard from the end of the first frame on
    Frames(30);
    source->SetTime(0.7f);  // a jump in the model is a jump in the sound
    Frames(20);
    auto wav = Heard();
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->frequency, kRate);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->samplesPerChannel(), 50 * 441);  // exactly the frames' time
    for (int i = 0; i < 441; ++i) ASSERT_EQ(wav->samples[size_t(i)], 0.0f) << i;
    // OpenAL ramps a start over its first render call of 128 samples; from there on the samples match.
    EXPECT_GT(std::abs(wav->samples[441 + 100]), 0.0f);
    for (int i = 441 + 128; i < 30 * 441; ++i)
        ASSERT_NEAR(wav->samples[size_t(i)], 0.5f * clip->samples[size_t(i)], 3e-4) << i;
    // SetTime(0.7) before frame 31: from the end of that frame the clip plays on from 0.71 s.
    for (int i = 31 * 441 + 128; i < 50 * 441; ++i)
        ASSERT_NEAR(wav->samples[size_t(i)], 0.5f * clip->samples[size_t(i - 31 * 441 + int(0.71 * kRate))], 3e-4) << i;
}

TEST_F(AudioOutputTest, WhatTheSourcesSayIsWhatIsHeard) {
    struct Case {
        const char* name;
        std::function<void(AudioSource*)> during;  // at 0.2 s, with the clip playing since 0
        double expectedRms;                        // over 0.25..0.45 s; the clip alone is 0.8/sqrt(2)
    };
    const double full = 0.8 / std::sqrt(2.0);
    const Case cases[] = {
        {"volume", [](AudioSource* s) { s->volume = 0.25f; }, 0.25 * full},
        {"mute", [](AudioSource* s) { s->mute = true; }, 0},
        {"stop", [](AudioSource* s) { s->Stop(); }, 0},
        {"pause", [](AudioSource* s) { s->Pause(); }, 0},
        {"listener volume", [](AudioSource*) { AudioListener::SetVolume(0.5f); }, 0.5 * full},
        {"listener pause", [](AudioSource*) { AudioListener::SetPause(true); }, 0},
        {"listener pause ignored", [](AudioSource* s) { s->ignoreListenerPause = true; AudioListener::SetPause(true); }, full},
        {"time scale 0", [](AudioSource*) { Time::timeScale = 0; }, full},
        {"one-shot at a scale on top", [](AudioSource* s) { s->Stop(); s->PlayOneShot(s->clip, 0.5f); }, 0.5 * full},
        {"inactive", [](AudioSource* s) { s->gameObject()->SetActive(false); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime::Get().Reset();
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->playOnAwake = false;
        std::string err;
        ASSERT_TRUE(AudioOutput::OpenCapture(path_, &err)) << err;
        source->clip = Sine(1.0f, 441);  // 100 samples a period: whole periods in every window
        source->Play();
        Frames(20);
        c.during(source);
        Frames(30);
        auto wav = Heard();
        ASSERT_TRUE(wav);
        EXPECT_NEAR(Rms(*wav, 0.02, 0.2), full, 0.01);
        EXPECT_NEAR(Rms(*wav, 0.25, 0.45), c.expectedRms, 0.01);
        AudioListener::ResetState();
        Time::timeScale = 1;
    }
}

TEST_F(AudioOutputTest, PitchLoopsAndOneShotsPlayAsTheModelCounts) {
    std::string err;
    ASSERT_TRUE(AudioOutput::OpenCapture(path_, &err)) << err;
    source->clip = Sine(0.4f, 441);
    source->pitch = 2;  // twice the tone, over in 0.2 s
    source->Play();
    auto* looper = GameObject::Create("Looper")->AddComponent<AudioSource>();
    looper->playOnAwake = false;
    Frames(40);  // 0.4 s
    looper->clip = Sine(0.1f, 441, 0.4f);
    looper->loop = true;
    looper->Play();
    Frames(60);  // 1.0 s
    looper->Stop();
    looper->PlayOneShot(Sine(0.2f, 441, 0.3f), 1);
    looper->PlayOneShot(Sine(0.2f, 441, 0.3f), 1);  // two together: twice as loud
    Frames(40);  // 1.4 s
    auto wav = Heard();
    ASSERT_TRUE(wav);
    EXPECT_NEAR(ZeroCrossings(*wav, 0.05, 0.15), 2 * ZeroCrossings(*wav, 0.45, 0.55), 2);
    EXPECT_GT(Rms(*wav, 0.02, 0.19), 0.5);
    EXPECT_NEAR(Rms(*wav, 0.22, 0.4), 0, 1e-4);
    EXPECT_NEAR(Rms(*wav, 0.42, 0.99), 0.4 / std::sqrt(2.0), 0.01);  // the loop goes on past its 0.1 s
    EXPECT_NEAR(Rms(*wav, 1.02, 1.19), 0.6 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(Rms(*wav, 1.22, 1.4), 0, 1e-4);  // the one-shots ended by themselves
    EXPECT_EQ(AudioOutput::ActiveVoices(), 0);
}

TEST_F(AudioOutputTest, CaptureToAFolderThatIsNotThereSaysSo) {
    std::string err;
    EXPECT_FALSE(AudioOutput::OpenCapture("/no/such/folder/out.wav", &err));
    EXPECT_NE(err.find("/no/such/folder/out.wav"), std::string::npos) << err;
    EXPECT_FALSE(AudioOutput::IsOpen());
}

#else

TEST_F(AudioOutputTest, TheBrowserHasNoCapture) {
    std::string err;
    EXPECT_FALSE(AudioOutput::OpenCapture(path_, &err));
    EXPECT_NE(err.find("native build"), std::string::npos) << err;
}

#endif

TEST_F(AudioOutputTest, WithoutADeviceTheGameRunsSilentWithOneLogLine) {
    LogCapture log;
    EXPECT_FALSE(AudioOutput::OpenDevice("no such sound device"));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("plays silent"));
    source->clip = Sine(0.2f, 441);
    source->Play();
    Frames(5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(AudioOutput::IsOpen());
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace hr::test
