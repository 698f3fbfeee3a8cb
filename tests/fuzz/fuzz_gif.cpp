// Downloaded GIFs: any bytes decode to whole frames of the size the file states, within the limits,
// or are refused with a problem naming the source. The block walk agrees with the decoder on the
// size and the frame count, and the same file taken as a still shows the animation's first frame.
#include "FuzzSupport.h"
#include "platform/PictureDecode.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hr;
    fuzz::Init();
    const std::string bytes = fuzz::Text(data, size);
    // Smaller limits than the game's keep each input quick; the checks are the same code.
    PictureLimits limits;
    limits.maxWidth = limits.maxHeight = 512;
    limits.maxFrames = 40;
    limits.maxDecodedBytes = size_t(16) << 20;
    Result<Picture> p = DecodeGif(bytes, "fuzz.gif", limits);
    if (!p) {
        fuzz::Reached("refused");
        fuzz::Require(p.status().problem().file == "fuzz.gif", "a GIF's problem names its source");
        return 0;
    }
    fuzz::Accepted("decoded");
    fuzz::Require(p->width >= 1 && p->width <= 512 && p->height >= 1 && p->height <= 512, "the size is in the limits");
    fuzz::Require(p->frameCount() >= 1 && p->frameCount() <= 40, "the frame count is in the limits");
    fuzz::Require(p->rgba.size() == p->frameBytes() * size_t(p->frameCount()), "every frame is whole");
    fuzz::Require(std::all_of(p->delaysMs.begin(), p->delaysMs.end(), [](int d) { return d >= 20; }),
                  "delays are at least 20 ms");
    Result<GifLayout> layout = ReadGifLayout(bytes, "fuzz.gif", limits.maxFrames);
    fuzz::Require(layout && layout->width == p->width && layout->height == p->height &&
                      layout->frames == p->frameCount(),
                  "the block walk agrees with the decoder");
    Result<Picture> still = DecodeStill(bytes, "fuzz.gif", limits);
    fuzz::Require(still && still->frameCount() == 1 && std::equal(still->rgba.begin(), still->rgba.end(), p->frame(0)),
                  "as a still, the file shows its first frame");
    return 0;
}
