// Decoding pictures that come from outside (downloads): stills (PNG and JPEG through stb_image, a
// GIF's first frame) and animated GIFs with their frame delays (our own GIF decoder, GifDecode.cpp).
// Everything is checked against limits before any pixel is decoded, so a hostile file cannot ask
// for gigabytes: the size and the frame count come from the file's own headers (a GIF's blocks are
// walked first, which also catches a truncated file), and the decoded total is capped as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Status.h"

namespace hr {

struct PictureLimits {
    int maxWidth = 2048;
    int maxHeight = 2048;
    int maxFrames = 200;
    size_t maxDecodedBytes = size_t(256) << 20;  ///< all frames' RGBA together
};

/// RGBA8 frames of one size, rows from the top, one after another.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;     ///< frameCount() * width * height * 4 bytes
    std::vector<int> delaysMs;     ///< per frame; a still has one frame of delay 0

    int frameCount() const { return static_cast<int>(delaysMs.size()); }
    size_t frameBytes() const { return size_t(width) * size_t(height) * 4; }
    const uint8_t* frame(int i) const { return rgba.data() + frameBytes() * size_t(i); }
};

/// A still picture. `source` names it in the problem (the address it came from).
Result<Picture> DecodeStill(std::string_view bytes, const std::string& source, const PictureLimits& limits = {});

/// Every frame of a GIF, each composed over the previous ones as the file's disposal modes say.
/// Delays under 20 ms (many files say 0) become 100 ms, as browsers show them.
Result<Picture> DecodeGif(std::string_view bytes, const std::string& source, const PictureLimits& limits = {});

/// What a GIF's headers say, without decoding: logical size and number of frames.
struct GifLayout {
    int width = 0;
    int height = 0;
    int frames = 0;
};
/// Walks the blocks of a GIF. Fails on anything that is not a complete, well-formed block sequence,
/// or once the frame count passes `maxFrames`.
Result<GifLayout> ReadGifLayout(std::string_view bytes, const std::string& source, int maxFrames);

}  // namespace hr
