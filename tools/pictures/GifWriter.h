// Writing GIF89a files from palette pictures: a real LZW coder (so flat pictures come out small),
// per-frame delays, disposal, transparency, local palettes and interlacing, an endless loop; and
// frames with image data of the caller's own, for files that bend the format. Used to draw the
// promotion test server's pictures, the decoder's test files and the benchmark's animation; nothing
// in the game writes GIFs.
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
    bool control = true;           ///< write the control block (delay, disposal, transparency)
    std::vector<Rgb> palette;      ///< a local palette of 2 to 256 colours, or empty for the global one
    bool interlaced = false;       ///< rows stored in the four interlaced passes
    /// Codes written once the LZW table is full before the clear code that restarts it (-1: no clear
    /// at all); 0 clears at once, as most writers do.
    int deferredCodes = 0;
};

class GifWriter {
public:
    /// A picture of width x height over a global palette of 2 to 256 colours.
    GifWriter(int width, int height, std::vector<Rgb> palette);
    /// A whole-picture frame.
    void AddFrame(const std::vector<uint8_t>& indices, int delayCentis);
    void AddFrame(const GifFrame& frame);
    /// A frame whose image data (code size byte and sub-blocks) is given as it is; `frame.indices`
    /// is not used. For files that bend the format.
    void AddRawFrame(const GifFrame& frame, const std::string& imageData);
    /// The global palette's background index (0 unless set).
    void SetBackground(int index);
    /// The file's bytes (header, frames, trailer).
    std::string Finish();

    /// LZW-codes palette indices as GIF image data (code size byte and sub-blocks).
    static std::string EncodeImageData(const std::vector<uint8_t>& indices, int minCodeSize, int deferredCodes = 0);
    /// Palette indices in the order an interlaced frame stores its rows.
    static std::vector<uint8_t> Interlace(const std::vector<uint8_t>& indices, int w, int h);
    /// Bytes cut into sub-blocks of at most 255, ended by an empty one.
    static std::string SubBlocks(const std::string& bytes);

private:
    void WriteHeaders(const GifFrame& frame);
    int width_, height_;
    std::vector<Rgb> palette_;
    int tableBits_ = 1;  // the palette's size is 2^tableBits_
    std::string out_;
};

}  // namespace hr::tools
