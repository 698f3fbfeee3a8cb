// Downloaded GIFs: any bytes open as an animation of the size the file states, within the limits,
// or are refused with a problem naming the source. Every frame of one that opened decodes whole, the
// loop's second pass shows what the first showed, a frame asked for out of order shows the same as
// in its pass, and the same file taken as a still shows the animation's first frame.
#include "FuzzSupport.h"
#include "platform/GifStream.h"

#include <algorithm>
#include <vector>

namespace {

// FNV-1a over a frame, so each pass keeps a few bytes per frame rather than the frames.
uint64_t Hash(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hr;
    fuzz::Init();
    const std::string bytes = fuzz::Text(data, size);
    // Smaller limits than the game's keep each input quick; the checks are the same code.
    PictureLimits limits;
    limits.maxWidth = limits.maxHeight = 512;
    limits.maxFrames = 40;
    limits.maxHeldBytes = size_t(16) << 20;
    Result<GifStream> stream = GifStream::Open(bytes, "fuzz.gif", limits);
    if (!stream) {
        fuzz::Reached("refused");
        fuzz::Require(stream.status().problem().file == "fuzz.gif", "a GIF's problem names its source");
        return 0;
    }
    fuzz::Accepted("opened");
    const int n = stream->frameCount();
    fuzz::Require(stream->width() >= 1 && stream->width() <= 512 && stream->height() >= 1 && stream->height() <= 512,
                  "the size is in the limits");
    fuzz::Require(n >= 1 && n <= 40, "the frame count is in the limits");
    fuzz::Require(stream->heldBytes() <= limits.maxHeldBytes, "what the stream keeps is in the limits");
    fuzz::Require(int(stream->delaysMs().size()) == n &&
                      std::all_of(stream->delaysMs().begin(), stream->delaysMs().end(), [](int d) { return d >= 20; }),
                  "every frame has a delay of at least 20 ms");
    std::vector<uint64_t> pass;
    for (int f = 0; f < n; ++f) {
        stream->Next();
        fuzz::Require(stream->frameIndex() == f && stream->canvas(), "the frames come in order");
        pass.push_back(Hash(stream->canvas(), stream->frameBytes()));
    }
    Result<Picture> still = DecodeStill(bytes, "fuzz.gif", limits);
    fuzz::Require(still && still->frameCount() == 1 && still->rgba.size() == stream->frameBytes() &&
                      Hash(still->rgba.data(), still->rgba.size()) == pass[0],
                  "as a still, the file shows its first frame");
    for (int f = 0; f < n; ++f) {
        stream->Next();
        fuzz::Require(Hash(stream->canvas(), stream->frameBytes()) == pass[size_t(f)], "the second pass shows the first");
    }
    const int back = int(size % size_t(n));
    stream->Frame(back);
    fuzz::Require(Hash(stream->canvas(), stream->frameBytes()) == pass[size_t(back)],
                  "a frame asked for out of order shows the same as in its pass");
    return 0;
}
