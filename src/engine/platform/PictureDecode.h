// Decoding pictures that come from outside (downloads): stills (PNG and JPEG through stb_image, a
// GIF's first frame); animated GIFs are played frame by frame by a GifStream (GifStream.h, our own
// decoder). Everything is checked against limits before any pixel is decoded, so a hostile file
// cannot ask for gigabytes: the size and the frame count come from the file's own headers (a GIF's
// blocks are walked first, which also catches a truncated file), and what a decoded picture keeps
// is capped as well.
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
    /// What a decoded picture keeps: a still's pixels; an animation's file, canvas, restore buffer
    /// and decoding buffers (about 9 bytes a pixel and the file).
    size_t maxHeldBytes = size_t(64) << 20;
};

/// RGBA8 frames of one size, rows from the top, one after another (a still is one frame).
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

}  // namespace hr
