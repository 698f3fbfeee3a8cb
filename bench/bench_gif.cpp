// Decoding a promoted app's animation: a 120-frame 480 x 480 GIF of our own drawing (flat shapes
// over a dithered sky, as promotion pictures look), decoded whole as the GIF player does. The figure
// to watch is per_frame (time per decoded frame); the goal is at most 0.5 ms in a release build.
// The block walk that checks a file before any pixel is decoded is timed on its own.
#include <benchmark/benchmark.h>

#include <string>

#include "Drawings.h"
#include "platform/PictureDecode.h"

namespace {

const std::string& Animation() {
    static const std::string gif = hr::tools::DrawHopGif(480, 480, 120);
    return gif;
}

void BM_DecodeGif(benchmark::State& state) {
    const std::string& gif = Animation();
    int frames = 0;
    for (auto _ : state) {
        hr::Result<hr::Picture> picture = hr::DecodeGif(gif, "bench.gif");
        if (!picture) state.SkipWithError(picture.status().ToString().c_str());
        frames = picture ? picture->frameCount() : 0;
        benchmark::DoNotOptimize(picture);
    }
    state.counters["frames"] = frames;
    state.counters["file_kb"] = double(gif.size()) / 1024;
    state.counters["per_frame"] =
        benchmark::Counter(double(frames) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeGif)->Unit(benchmark::kMillisecond);

void BM_WalkGifBlocks(benchmark::State& state) {
    const std::string& gif = Animation();
    for (auto _ : state) benchmark::DoNotOptimize(hr::ReadGifLayout(gif, "bench.gif", 200));
}
BENCHMARK(BM_WalkGifBlocks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
