// GIF files for the decoder's tests, written with the tools' GIF writer: palettes whose colours
// differ in every channel, and image data made of codes given one by one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "GifWriter.h"

namespace hr::test {

// n colours, all different (red is the index), blue high (so swapped channels show).
inline std::vector<tools::Rgb> Colours(int n, int seed) {
    std::vector<tools::Rgb> out;
    for (int i = 0; i < n; ++i)
        out.push_back({uint8_t(i), uint8_t(37 * i + seed), uint8_t(255 - ((i * 3 + seed) & 0x7F))});
    return out;
}

// Image data from codes given with their widths, packed as GIF packs them.
inline std::string Codes(int minCodeSize, const std::vector<std::pair<int, int>>& codes) {
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    for (auto [code, width] : codes) {
        bits |= uint32_t(code) << count;
        count += width;
        for (; count >= 8; count -= 8, bits >>= 8) bytes += char(bits & 0xFF);
    }
    if (count > 0) bytes += char(bits & 0xFF);
    return std::string(1, char(minCodeSize)) + tools::GifWriter::SubBlocks(bytes);
}

// A file of one frame of w x h at the corner of a 4 x 4 canvas in 4 colours, with the image data given.
inline std::string OneFrame(int w, int h, const std::string& imageData) {
    tools::GifWriter gif(4, 4, Colours(4, 2));
    tools::GifFrame f;
    f.w = w, f.h = h;
    gif.AddRawFrame(f, imageData);
    return gif.Finish();
}

}  // namespace hr::test
