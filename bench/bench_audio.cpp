// The audio work of one frame with 16 sources playing, on the capture backend: mirroring the
// sources into OpenAL and mixing 1/60 s of sound (735 samples) into the WAV. The goal is at most
// 50 us per frame in a release build.
//   Steady: 16 looping voices (some at another pitch, so OpenAL resamples them), nothing changing.
//   Busy:   8 looping voices whose volumes change every frame, and 8 sources taking turns to fire
//           a one-shot of 8 frames' length, so every frame one voice starts and one ends.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineSetup.h"
#include "audio/AudioListener.h"
#include "audio/AudioOutput.h"
#include "audio/AudioSource.h"
#include "core/GameObject.h"
#include "core/Runtime.h"
#include "core/Time.h"

namespace {

using namespace hr;

constexpr int kSources = 16;
constexpr double kFrame = 1.0 / 60.0;

AudioClipPtr Tone(float seconds, float hz) {
    int n = static_cast<int>(seconds * 44100);
    auto clip = AudioClip::Create("Tone", n, 1, 44100);
    for (int i = 0; i < n; ++i) clip->samples[size_t(i)] = 0.05f * std::sin(6.2831853f * hz * float(i) / 44100.0f);
    return clip;
}

std::vector<AudioSource*> Populate(bool busy) {
    InitEngine();
    Runtime::Get().Reset();
    std::vector<AudioSource*> sources;
    for (int i = 0; i < kSources; ++i) {
        auto* s = GameObject::Create("Speaker" + std::to_string(i))->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = Tone(1.0f + 0.25f * float(i % 5), 220.0f + 55.0f * float(i));
        s->loop = true;
        s->pitch = i % 4 == 3 ? 1.5f : 1.0f;
        s->volume = 0.5f;
        if (!busy || i < kSources / 2) s->Play();
        sources.push_back(s);
    }
    return sources;
}

void RunFrames(benchmark::State& state, bool busy) {
    std::vector<AudioSource*> sources = Populate(busy);
    AudioClipPtr shot = Tone(8 * float(kFrame), 880);
    std::string error;
    if (!AudioOutput::OpenCapture("/dev/null", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double clock = 0;
    auto frame = [&] {
        clock += kFrame;
        Time::realtimeSinceStartup = static_cast<float>(clock);
        AudioOutput::EndFrame();
    };
    for (int i = 0; i < 10; ++i) frame();  // every looping voice has its OpenAL source
    long frames = 0;
    for (auto _ : state) {
        if (busy) {
            for (int i = 0; i < kSources / 2; ++i)
                sources[size_t(i)]->volume = 0.3f + 0.2f * float((frames + i) % 3);
            sources[size_t(kSources / 2 + frames % (kSources / 2))]->PlayOneShot(shot, 0.5f);
        }
        frame();
        ++frames;
    }
    state.counters["voices"] = AudioOutput::ActiveVoices();
    state.counters["samples_per_frame"] = double(AudioOutput::CapturedSamples()) / double(frames + 10);
    AudioOutput::Close();
    Runtime::Get().Reset();
}

void BM_AudioFrameSteady(benchmark::State& state) { RunFrames(state, false); }
void BM_AudioFrameBusy(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_AudioFrameSteady)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioFrameBusy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
