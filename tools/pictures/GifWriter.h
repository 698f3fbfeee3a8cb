// Writing GIF89a files from palette pictures: a real LZW coder (so flat pictures come out small),
// per-frame delays and disposal, an endless loop. Used to draw the promotion test server's pictures,
// the decoder's test files and the benchmark's animation; nothing in the game writes GIFs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hr::tools {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

/// One frame: palette indices for a rectangle of the picture, rows from the top.
struct GifFrame {
    std::vector<uint8_t> indices;  ///< w * h entries
    int x = 0, y = 0, w = 0, h = 0;
    int delayCentis = 10;          ///< hundredths of a second
    int disposal = 1;              ///< 0 none, 1 keep, 2 back to background, 3 back to the previous frame
    int transparentIndex = -1;     ///< a palette index drawn as see-through, or -1
};

class GifWriter {
public:
    /// A picture of width x height over a global palette of 2 to 256 colours.
    GifWriter(int width, int height, std::vector<Rgb> palette);
    /// A whole-picture frame.
    void AddFrame(const std::vector<uint8_t>& indices, int delayCentis);
    void AddFrame(const GifFrame& frame);
    /// The file's bytes (header, frames, trailer).
    std::string Finish();

    /// LZW-codes palette indices as GIF image data (code size byte and sub-blocks).
    static std::string EncodeImageData(const std::vector<uint8_t>& indices, int minCodeSize);

private:
    int width_, height_;
    std::vector<Rgb> palette_;
    int tableBits_ = 1;  // the palette's size is 2^tableBits_
    std::string out_;
};

}  // namespace hr::tools
