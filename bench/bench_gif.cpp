// Playing a promoted app's animation: a 120-frame 480 x 480 GIF of our own drawing (flat shapes over
// a dithered sky, as promotion pictures look), decoded frame by frame onto one canvas as the GIF
// player shows it. The figure to watch is per_frame (time per decoded frame); the goal is at most
// 0.5 ms in a release build. Opening (the block walk and the check of every frame's codes, which
// the player does once per picture) is timed on its own, and so is a first pass from the file's
// bytes, which pays for the canvas's fresh memory too.
#include <benchmark/benchmark.h>

#include <string>

#include "Drawings.h"
#include "platform/GifStream.h"

namespace {

const std::string& Animation() {
    static const std::string gif = hr::tools::DrawHopGif(480, 480, 120);
    return gif;
}

void PerFrame(benchmark::State& state, int frames) {
    state.counters["frames"] = frames;
    state.counters["file_kb"] = double(Animation().size()) / 1024;
    state.counters["per_frame"] =
        benchmark::Counter(double(frames) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every frame in turn on an open stream, loop after loop, as an advert plays.
void BM_GifStreamFrames(benchmark::State& state) {
    hr::Result<hr::GifStream> stream = hr::GifStream::Open(Animation(), "bench.gif");
    if (!stream) {
        state.SkipWithError(stream.status().ToString().c_str());
        return;
    }
    const int frames = stream->frameCount();
    for (auto _ : state) {
        for (int f = 0; f < frames; ++f) {
            stream->Next();
            benchmark::DoNotOptimize(stream->canvas()[0]);
        }
    }
    PerFrame(state, frames);
    state.counters["held_kb"] = double(stream->heldBytes()) / 1024;
}
BENCHMARK(BM_GifStreamFrames)->Unit(benchmark::kMillisecond);

// Opening from the file's bytes, then the first pass through every frame.
void BM_GifOpenAndFirstPass(benchmark::State& state) {
    Animation();  // drawn before the clock runs
    int frames = 0;
    for (auto _ : state) {
        hr::Result<hr::GifStream> stream = hr::GifStream::Open(Animation(), "bench.gif");
        if (!stream) {
            state.SkipWithError(stream.status().ToString().c_str());
            return;
        }
        frames = stream->frameCount();
        for (int f = 0; f < frames; ++f) {
            stream->Next();
            benchmark::DoNotOptimize(stream->canvas()[0]);
        }
    }
    PerFrame(state, frames);
}
BENCHMARK(BM_GifOpenAndFirstPass)->Unit(benchmark::kMillisecond);

// The open alone: the file kept, its blocks walked, every frame's codes checked.
void BM_GifOpen(benchmark::State& state) {
    Animation();
    for (auto _ : state) {
        hr::Result<hr::GifStream> stream = hr::GifStream::Open(Animation(), "bench.gif");
        if (!stream) state.SkipWithError(stream.status().ToString().c_str());
        benchmark::DoNotOptimize(stream);
    }
}
BENCHMARK(BM_GifOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
