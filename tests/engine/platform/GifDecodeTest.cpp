// Our GIF decoder against stb_image, pixel for pixel, on files written here: interlaced frames, local
// palettes, transparency under each disposal, small and offset frames, the background colour, a full
// code table with and without a deferred clear, data that ends early or runs long. Then the few
// places where stb shows something other than the file says, and cut files. (Broken files, each
// refused with its reason, are in PictureDecodeTest.)
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "GifFiles.h"
#include "GifWriter.h"
#include "StbGif.h"
#include "platform/PictureDecode.h"

namespace hr::test {
namespace {

using tools::GifFrame;
using tools::GifWriter;
using tools::Rgb;

std::vector<uint8_t> Noise(size_t n, int colours, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> out(n);
    for (uint8_t& v : out) v = uint8_t(random() % uint32_t(colours));
    return out;
}

// Mostly flat, with runs and stripes: long LZW strings and codes that name themselves.
std::vector<uint8_t> Stripes(int w, int h, int colours, int seed) {
    std::vector<uint8_t> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[size_t(y) * size_t(w) + size_t(x)] = uint8_t(((x + seed) / 3 + y / 2) % colours);
    return out;
}

GifFrame Rect(int x, int y, int w, int h, std::vector<uint8_t> indices, int disposal = 1, int transparent = -1) {
    GifFrame f;
    f.x = x, f.y = y, f.w = w, f.h = h;
    f.indices = std::move(indices);
    f.disposal = disposal;
    f.transparentIndex = transparent;
    f.delayCentis = 3 + x;
    return f;
}

// The LZW bytes of image data (code size byte and sub-blocks).
std::string Payload(const std::string& imageData) {
    std::string out;
    for (size_t at = 1; at < imageData.size() && imageData[at] != 0; at += 1 + uint8_t(imageData[at]))
        out.append(imageData, at + 1, uint8_t(imageData[at]));
    return out;
}

std::string Interlaced() {
    GifWriter gif(13, 19, Colours(16, 1));
    GifFrame first = Rect(0, 0, 13, 19, Noise(13 * 19, 16, 1));
    first.interlaced = true;
    gif.AddFrame(first);
    // Every height up to two full interlace periods, so each pass starts past the end sometimes.
    for (int h = 1; h <= 17; ++h) {
        GifFrame f = Rect(h % 5, 19 - h, 7, h, Stripes(7, h, 16, h), 1, h % 3 == 0 ? 2 : -1);
        f.interlaced = true;
        gif.AddFrame(f);
    }
    return gif.Finish();
}

std::string LocalPalettes() {
    GifWriter gif(20, 10, Colours(4, 2));
    GifFrame f = Rect(0, 0, 20, 10, Noise(200, 256, 2));
    f.palette = Colours(256, 3);
    gif.AddFrame(f);
    f = Rect(3, 2, 9, 5, Noise(45, 2, 3));
    f.palette = {{10, 20, 30}, {200, 100, 50}};
    gif.AddFrame(f);
    gif.AddFrame(Rect(1, 1, 5, 5, Noise(25, 4, 4)));  // the global palette again
    f = Rect(10, 0, 10, 10, Noise(100, 8, 5), 1, 5);
    f.palette = Colours(8, 9);
    gif.AddFrame(f);
    f = Rect(0, 5, 20, 5, Noise(100, 32, 6), 1, 0);
    f.palette = Colours(32, 11);
    gif.AddFrame(f);
    return gif.Finish();
}

// A full frame, then see-through patches that overlap, all leaving the canvas by `disposal`. For
// disposal 3 every other frame keeps its pixels, so the frame two back that stb restores from is
// the picture under the frame.
std::string Disposal(int disposal) {
    GifWriter gif(16, 16, Colours(8, disposal));
    gif.AddFrame(Rect(0, 0, 16, 16, Noise(256, 8, 10)));
    const int places[][4] = {{2, 2, 8, 8}, {6, 4, 10, 9}, {0, 10, 16, 6}, {5, 5, 3, 3}, {1, 0, 6, 15}, {9, 9, 7, 7}};
    int k = 0;
    for (const auto& p : places) {
        int d = disposal == 3 && k % 2 ? 1 : disposal;
        gif.AddFrame(Rect(p[0], p[1], p[2], p[3], Noise(size_t(p[2] * p[3]), 8, 20 + k), d, k % 3));
        ++k;
    }
    return gif.Finish();
}

// The first frame partial and disposed: what it drew goes back to nothing.
std::string FirstFrameDisposed(int disposal) {
    GifWriter gif(9, 7, Colours(4, 4));
    gif.AddFrame(Rect(2, 1, 5, 4, Noise(20, 4, 7), disposal, 1));
    gif.AddFrame(Rect(4, 3, 5, 4, Noise(20, 4, 8), 1, 2));
    gif.AddFrame(Rect(0, 0, 3, 3, Noise(9, 4, 9), disposal));
    return gif.Finish();
}

// A grey background colour (stb swaps the red and blue of it; grey hides that).
std::string Background() {
    std::vector<Rgb> palette = Colours(8, 5);
    palette[3] = {90, 160, 90};
    GifWriter gif(12, 10, palette);
    gif.SetBackground(3);
    gif.AddFrame(Rect(2, 3, 6, 4, Noise(24, 8, 11), 2, 4));  // see-through pixels of frame 0 stay clear
    gif.AddFrame(Rect(7, 0, 5, 10, Noise(50, 8, 12), 1, 5));
    gif.AddFrame(Rect(0, 0, 12, 2, Noise(24, 8, 13), 3));
    return gif.Finish();
}

std::string SmallAndOffset() {
    GifWriter gif(31, 17, Colours(64, 6));
    gif.AddFrame(Rect(30, 16, 1, 1, {5}));
    gif.AddFrame(Rect(0, 0, 1, 1, {6}));
    gif.AddFrame(Rect(0, 16, 31, 1, Stripes(31, 1, 64, 1)));
    gif.AddFrame(Rect(30, 0, 1, 17, Stripes(1, 17, 64, 2)));
    gif.AddFrame(Rect(11, 5, 13, 7, Stripes(13, 7, 64, 3), 2, 0));
    gif.AddFrame(Rect(3, 9, 28, 8, Noise(28 * 8, 64, 14), 2, 7));
    gif.AddFrame(Rect(12, 6, 2, 2, {1, 2, 3, 4}));
    return gif.Finish();
}

// Noise in 256 colours fills the 4096-code table again and again.
std::string FullTable(int deferredCodes) {
    GifWriter gif(200, 150, Colours(256, 7));
    GifFrame f = Rect(0, 0, 200, 150, Noise(200 * 150, 256, 15));
    f.deferredCodes = deferredCodes;
    gif.AddFrame(f);
    f = Rect(40, 30, 120, 90, Noise(120 * 90, 200, 16), 1, 9);
    f.deferredCodes = deferredCodes;
    gif.AddFrame(f);
    f = Rect(0, 0, 200, 150, Stripes(200, 150, 256, 5));  // long strings with a full table
    f.deferredCodes = deferredCodes;
    gif.AddFrame(f);
    return gif.Finish();
}

// Image data that stops before the frame is full (no end code), and data for more pixels than
// the frame holds.
std::string ShortAndLongData() {
    GifWriter gif(24, 12, Colours(16, 8));
    gif.AddFrame(Rect(0, 0, 24, 12, Noise(288, 16, 17)));
    std::string full = GifWriter::EncodeImageData(Stripes(24, 12, 16, 4), 4);
    std::string payload = Payload(full);
    GifFrame f = Rect(0, 0, 24, 12, {}, 1, 3);
    gif.AddRawFrame(f, std::string(1, '\4') + GifWriter::SubBlocks(payload.substr(0, payload.size() / 2)));
    f.interlaced = true;
    gif.AddRawFrame(f, std::string(1, '\4') + GifWriter::SubBlocks(payload.substr(0, payload.size() / 3)));
    f = Rect(4, 4, 10, 5, {});
    gif.AddRawFrame(f, GifWriter::EncodeImageData(Noise(50 + 37, 16, 18), 4));
    return gif.Finish();
}

// Code sizes the palette does not suggest: 8 bits for 4 colours (indices past the palette are
// see-through), and 1 bit for 2 colours.
std::string OddCodeSizes() {
    GifWriter gif(10, 6, Colours(4, 9));
    gif.AddFrame(Rect(0, 0, 10, 6, Noise(60, 4, 19)));
    gif.AddRawFrame(Rect(0, 0, 10, 6, {}), GifWriter::EncodeImageData(Noise(60, 256, 20), 8));
    GifFrame f = Rect(2, 1, 8, 5, {});
    f.palette = {{1, 2, 3}, {250, 251, 252}};
    gif.AddRawFrame(f, GifWriter::EncodeImageData(Noise(40, 2, 21), 1));
    return gif.Finish();
}

struct Sample {
    std::string name;
    std::string bytes;
};

std::vector<Sample> Samples() {
    std::vector<Sample> out = {{"interlaced", Interlaced()},     {"local palettes", LocalPalettes()},
                               {"background colour", Background()}, {"small and offset", SmallAndOffset()},
                               {"full table", FullTable(0)},        {"deferred clear", FullTable(1500)},
                               {"short and long data", ShortAndLongData()}, {"odd code sizes", OddCodeSizes()}};
    for (int d = 0; d < 4; ++d) out.push_back({"disposal " + std::to_string(d), Disposal(d)});
    for (int d : {2, 3}) out.push_back({"first frame disposal " + std::to_string(d), FirstFrameDisposed(d)});
    return out;
}

// "" when the frames are the same, else the first pixel that differs.
std::string FirstDifference(const Picture& ours, const Picture& stb) {
    if (ours.width != stb.width || ours.height != stb.height || ours.frameCount() != stb.frameCount())
        return "size " + std::to_string(ours.width) + "x" + std::to_string(ours.height) + "x" +
               std::to_string(ours.frameCount()) + " against " + std::to_string(stb.width) + "x" +
               std::to_string(stb.height) + "x" + std::to_string(stb.frameCount());
    for (int f = 0; f < ours.frameCount(); ++f)
        for (size_t i = 0; i < ours.frameBytes(); i += 4) {
            const uint8_t* a = ours.frame(f) + i;
            const uint8_t* b = stb.frame(f) + i;
            if (std::equal(a, a + 4, b)) continue;
            auto rgba = [](const uint8_t* p) {
                return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
                       std::to_string(p[3]);
            };
            size_t px = i / 4;
            return "frame " + std::to_string(f) + " pixel (" + std::to_string(px % size_t(ours.width)) + ", " +
                   std::to_string(px / size_t(ours.width)) + "): " + rgba(a) + " against stb's " + rgba(b);
        }
    return "";
}

TEST(GifDecode, FramesMatchStbPixelForPixel) {
    for (const Sample& s : Samples()) {
        Result<Picture> stb = DecodeGifWithStb(s.bytes);
        ASSERT_TRUE(stb) << s.name << ": " << stb.status().ToString();
        Result<Picture> ours = DecodeGif(s.bytes, s.name);
        ASSERT_TRUE(ours) << s.name << ": " << ours.status().ToString();
        EXPECT_EQ(FirstDifference(*ours, *stb), "") << s.name;
        for (int f = 0; f < stb->frameCount(); ++f) {
            int delay = stb->delaysMs[size_t(f)];
            EXPECT_EQ(ours->delaysMs[size_t(f)], delay < 20 ? 100 : delay) << s.name << " frame " << f;
        }
    }
}

std::array<int, 4> Pixel(const Picture& p, int f, int x, int y) {
    const uint8_t* px = p.frame(f) + (size_t(y) * size_t(p.width) + size_t(x)) * 4;
    return {px[0], px[1], px[2], px[3]};
}

std::array<int, 4> Opaque(Rgb c) { return {c.r, c.g, c.b, 255}; }

// Where stb shows something else than the file says (or refuses it), ours follows the file.
TEST(GifDecode, TheDecoderFollowsTheFileWhereStbDoesNot) {
    const std::vector<Rgb> palette = Colours(8, 3);
    {  // the background colour keeps its red and blue where they are
        GifWriter gif(4, 4, palette);
        gif.SetBackground(5);
        gif.AddFrame(Rect(0, 0, 2, 2, {1, 1, 1, 1}));
        Result<Picture> p = DecodeGif(gif.Finish(), "background.gif");
        ASSERT_TRUE(p) << p.status().ToString();
        EXPECT_EQ(Pixel(*p, 0, 3, 3), Opaque(palette[5]));
        EXPECT_EQ(Pixel(*p, 0, 1, 1), Opaque(palette[1]));
    }
    {  // "previous" returns to the picture under the frame, not to a frame already taken away
        GifWriter gif(3, 1, palette);
        gif.AddFrame(Rect(0, 0, 3, 1, {0, 0, 0}));
        gif.AddFrame(Rect(0, 0, 2, 1, {1, 1}, 2));
        gif.AddFrame(Rect(1, 0, 2, 1, {2, 2}, 3));
        gif.AddFrame(Rect(2, 0, 1, 1, {3}));
        Result<Picture> p = DecodeGif(gif.Finish(), "previous.gif");
        ASSERT_TRUE(p) << p.status().ToString();
        EXPECT_EQ(Pixel(*p, 3, 0, 0), Opaque(palette[0]));
        EXPECT_EQ(Pixel(*p, 3, 1, 0), Opaque(palette[0]));  // stb brings frame 1's colour back here
        EXPECT_EQ(Pixel(*p, 3, 2, 0), Opaque(palette[3]));
    }
    {  // a control block belongs to the frame after it only
        GifWriter gif(2, 1, palette);
        GifFrame first = Rect(0, 0, 2, 1, {1, 2}, 1, 4);
        first.delayCentis = 50;
        gif.AddFrame(first);
        GifFrame second = Rect(0, 0, 2, 1, {4, 4});
        second.control = false;
        gif.AddFrame(second);
        Result<Picture> p = DecodeGif(gif.Finish(), "control.gif");
        ASSERT_TRUE(p) << p.status().ToString();
        EXPECT_EQ(Pixel(*p, 1, 0, 0), Opaque(palette[4]));
        EXPECT_EQ(p->delaysMs, (std::vector<int>{500, 100}));
    }
    {  // a full table used until the frame ends (stb stops after 4096 more codes)
        std::vector<uint8_t> noise = Noise(300 * 200, 256, 30);
        const std::vector<Rgb> colours = Colours(256, 4);
        GifWriter gif(300, 200, colours);
        GifFrame f = Rect(0, 0, 300, 200, noise);
        f.deferredCodes = -1;
        gif.AddFrame(f);
        Result<Picture> p = DecodeGif(gif.Finish(), "deferred.gif");
        ASSERT_TRUE(p) << p.status().ToString();
        for (size_t i = 0; i < noise.size(); i += 997)
            ASSERT_EQ(Pixel(*p, 0, int(i % 300), int(i / 300)), Opaque(colours[noise[i]])) << "pixel " << i;
        ASSERT_EQ(Pixel(*p, 0, 299, 199), Opaque(colours[noise.back()]));
    }
    {  // data that does not open with a clear code (stb refuses it)
        GifWriter gif(3, 1, palette);
        // Code size 3 (8 colours), so 4-bit codes: 1, 2, then 10 (= 1 2), the end code 9.
        gif.AddRawFrame(Rect(0, 0, 3, 1, {}), Codes(3, {{1, 4}, {2, 4}, {10, 4}, {9, 4}}));
        Result<Picture> p = DecodeGif(gif.Finish(), "no-clear.gif");
        ASSERT_TRUE(p) << p.status().ToString();
        EXPECT_EQ(Pixel(*p, 0, 0, 0), Opaque(palette[1]));
        EXPECT_EQ(Pixel(*p, 0, 1, 0), Opaque(palette[2]));
        EXPECT_EQ(Pixel(*p, 0, 2, 0), Opaque(palette[1]));
    }
}

// A code that names itself (the previous string and its own first byte), in the smallest file.
TEST(GifDecode, ACodeDefinedByItsOwnUseRepeatsThePreviousString) {
    const std::vector<Rgb> palette = Colours(4, 1);
    GifWriter gif(5, 1, palette);
    // Clear (4), 1, then 6 = "1 1" before it is defined, then 7 = "1 1 1"... the frame holds five.
    gif.AddRawFrame(Rect(0, 0, 5, 1, {}), Codes(2, {{4, 3}, {1, 3}, {6, 3}, {7, 3}, {5, 4}}));
    Result<Picture> p = DecodeGif(gif.Finish(), "kwkwk.gif");
    ASSERT_TRUE(p) << p.status().ToString();
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Pixel(*p, 0, x, 0), Opaque(palette[1])) << x;
}

// Every cut of a file (in a header, a palette, a control block, a frame's data) is refused.
TEST(GifDecode, EveryCutOfAFileIsRefused) {
    const std::string whole = LocalPalettes();
    ASSERT_TRUE(DecodeGif(whole, "whole.gif"));
    for (size_t n = 0; n < whole.size(); ++n) {
        Result<Picture> p = DecodeGif(whole.substr(0, n), "cut.gif");
        ASSERT_FALSE(p) << "cut at " << n;
        const std::string why = p.status().ToString();
        EXPECT_TRUE(why.find("cut short") != std::string::npos || why.find("not a GIF") != std::string::npos)
            << "cut at " << n << ": " << why;
    }
}

// A GIF where a still is expected shows its first frame, and needs no more of the file than that.
TEST(GifDecode, AGifServedAsAStillShowsItsFirstFrame) {
    const std::string whole = Disposal(1);
    Result<Picture> animation = DecodeGif(whole, "animation.gif");
    ASSERT_TRUE(animation) << animation.status().ToString();
    Result<Picture> still = DecodeStill(whole, "still.gif");
    ASSERT_TRUE(still) << still.status().ToString();
    ASSERT_EQ(still->frameCount(), 1);
    EXPECT_EQ(still->delaysMs, std::vector<int>{0});
    EXPECT_TRUE(std::equal(still->rgba.begin(), still->rgba.end(), animation->frame(0)));
    const size_t secondFrame = whole.find("\x21\xF9", whole.find('\x2C'));
    EXPECT_TRUE(DecodeStill(whole.substr(0, secondFrame), "first-frame-only.gif"));
    Result<Picture> big = DecodeStill(FullTable(0), "big.gif", PictureLimits{100, 100, 200, size_t(256) << 20});
    ASSERT_FALSE(big);
    EXPECT_NE(big.status().ToString().find("larger than 100x100"), std::string::npos);
}

}  // namespace
}  // namespace hr::test
