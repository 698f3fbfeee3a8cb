// Decoding downloaded pictures: GIF frames composed by their disposal modes, delays, the limits
// checked before any pixel is decoded, truncated and broken files, stills, and a mutation run over
// a small animation (nothing may crash or read outside the file).
#include "platform/PictureDecode.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "GifFiles.h"
#include "GifWriter.h"
#include "PngWriter.h"

namespace hr::test {
namespace {

using tools::GifFrame;
using tools::GifWriter;
using tools::Rgb;

const std::vector<Rgb> kPalette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// The RGBA of pixel (x, y) of frame f.
std::array<int, 4> Pixel(const Picture& p, int f, int x, int y) {
    const uint8_t* px = p.frame(f) + (size_t(y) * size_t(p.width) + size_t(x)) * 4;
    return {px[0], px[1], px[2], px[3]};
}

GifFrame Patch(int x, int y, int w, int h, uint8_t index, int disposal) {
    GifFrame f;
    f.x = x, f.y = y, f.w = w, f.h = h;
    f.indices.assign(size_t(w) * size_t(h), index);
    f.disposal = disposal;
    return f;
}

std::string ThreeColourGif() {
    GifWriter gif(4, 2, kPalette);
    gif.AddFrame(std::vector<uint8_t>(8, 0), 4);                   // red, 40 ms
    gif.AddFrame(std::vector<uint8_t>{1, 1, 1, 1, 2, 2, 2, 2}, 0); // green over blue, "0"
    gif.AddFrame(std::vector<uint8_t>(8, 3), 1);                   // white, 10 ms
    return gif.Finish();
}

TEST(PictureDecode, GifFramesComeOutInOrderWithTheirDelays) {
    Result<Picture> p = DecodeGif(ThreeColourGif(), "three.gif");
    ASSERT_TRUE(p) << p.status().ToString();
    EXPECT_EQ(p->width, 4);
    EXPECT_EQ(p->height, 2);
    ASSERT_EQ(p->frameCount(), 3);
    EXPECT_EQ(Pixel(*p, 0, 3, 1), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(*p, 1, 0, 0), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(*p, 1, 2, 1), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(*p, 2, 1, 1), (std::array<int, 4>{255, 255, 255, 255}));
    // 40 ms as written; "0" and 10 ms are shown as browsers show them.
    EXPECT_EQ(p->delaysMs, (std::vector<int>{40, 100, 100}));
}

// Partial frames over a red picture: kept, restored to the background, restored to the frame before.
TEST(PictureDecode, DisposalModesComposeEachFrameOnTheRightPredecessor) {
    GifWriter gif(4, 4, kPalette);
    gif.AddFrame(std::vector<uint8_t>(16, 0), 5);  // all red
    gif.AddFrame(Patch(0, 0, 2, 2, 1, 1));          // green top-left, kept
    gif.AddFrame(Patch(0, 0, 4, 1, 2, 3));          // blue top row, then back to the picture before it
    gif.AddFrame(Patch(3, 3, 1, 1, 3, 1));          // a white dot
    gif.AddFrame(Patch(2, 2, 2, 2, 1, 2));          // green bottom-right, then cleared
    gif.AddFrame(Patch(0, 3, 1, 1, 3, 1));
    Result<Picture> p = DecodeGif(gif.Finish(), "disposal.gif");
    ASSERT_TRUE(p) << p.status().ToString();
    ASSERT_EQ(p->frameCount(), 6);
    EXPECT_EQ(Pixel(*p, 2, 3, 0), (std::array<int, 4>{0, 0, 255, 255}));
    // Frame 3 starts from frame 1 (the blue row is undone): green top-left, red top-right.
    EXPECT_EQ(Pixel(*p, 3, 0, 0), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(*p, 3, 3, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(*p, 3, 3, 3), (std::array<int, 4>{255, 255, 255, 255}));
    // Frame 5 starts with frame 4's square returned to what was under it.
    EXPECT_EQ(Pixel(*p, 4, 2, 2), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(*p, 5, 2, 2), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(*p, 5, 3, 3), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(PictureDecode, TransparentPixelsLeaveWhatWasUnderThem) {
    GifWriter gif(2, 1, kPalette);
    gif.AddFrame(std::vector<uint8_t>{0, 1}, 5);
    GifFrame f = Patch(0, 0, 2, 1, 2, 1);
    f.indices = {3, 2};
    f.transparentIndex = 3;
    gif.AddFrame(f);
    Result<Picture> p = DecodeGif(gif.Finish(), "see-through.gif");
    ASSERT_TRUE(p) << p.status().ToString();
    EXPECT_EQ(Pixel(*p, 1, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(*p, 1, 1, 0), (std::array<int, 4>{0, 0, 255, 255}));
}

std::string FlatGif(int w, int h, int frames) {
    GifWriter gif(w, h, kPalette);
    for (int f = 0; f < frames; ++f) gif.AddFrame(std::vector<uint8_t>(size_t(w) * size_t(h), uint8_t(f % 4)), 2);
    return gif.Finish();
}

// Each file is refused, with the source and the reason in the problem; nothing is read or written
// outside the file or the pictures (the sanitizer build runs this too).
TEST(PictureDecode, OversizedOrBrokenGifsAreRefusedWithTheReason) {
    std::string good = FlatGif(8, 8, 3);
    std::string badCodeSize = good;
    badCodeSize[badCodeSize.find('\x2C') + 10] = 12;  // the first frame's LZW code size
    std::string unknownBlock = good;
    unknownBlock[unknownBlock.find('\x2C')] = '\x07';
    const std::string flat = GifWriter::EncodeImageData(std::vector<uint8_t>(16, 1), 2);
    std::string noPalette = OneFrame(4, 4, flat);
    noPalette[10] = char(noPalette[10] & 0x7F);
    noPalette.erase(13, 12);  // the 4 colours
    GifWriter offset(4, 4, kPalette);
    GifFrame far = Patch(65535, 0, 65535, 4, 0, 1);
    offset.AddRawFrame(far, flat);
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"too wide", FlatGif(2049, 1, 1), "larger than 2048x2048"},
        {"too tall", FlatGif(1, 2049, 1), "larger than 2048x2048"},
        {"too many frames", FlatGif(2, 2, 201), "more than 200 frames"},
        {"cut in a frame", good.substr(0, good.size() / 2), "cut short"},
        {"no trailer", good.substr(0, good.size() - 1), "cut short"},
        {"header only", good.substr(0, 13), "cut short"},
        {"not a GIF", "\x89PNG\r\n\x1a\n0000000000", "not a GIF"},
        {"empty", "", "not a GIF"},
        {"bad code size", badCodeSize, "bad code size"},
        {"unknown block", unknownBlock, "unknown block"},
        {"code past the table", OneFrame(4, 4, Codes(2, {{4, 3}, {1, 3}, {7, 3}})), "LZW code 7 beyond its table of 6"},
        {"a string code right after a clear", OneFrame(4, 4, Codes(2, {{4, 3}, {6, 3}})), "LZW code 6"},
        {"a string code after a later clear", OneFrame(4, 4, Codes(2, {{4, 3}, {1, 3}, {2, 3}, {4, 3}, {7, 3}})),
         "LZW code 7 beyond its table of 6"},
        {"no width", OneFrame(0, 4, flat), "has no pixels (0x4)"},
        {"no height", OneFrame(4, 0, flat), "has no pixels (4x0)"},
        {"past the right edge", OneFrame(5, 4, flat), "lies outside the picture"},
        {"offset past 65535", offset.Finish(), "lies outside the picture"},
        {"code size 0", OneFrame(4, 4, std::string(1, '\0') + flat.substr(1)), "bad code size"},
        {"code size 12", OneFrame(4, 4, std::string(1, '\x0C') + flat.substr(1)), "bad code size"},
        {"no colour table", noPalette, "has no colour table"},
    };
    for (const Case& c : cases) {
        Result<Picture> p = DecodeGif(c.bytes, "https://promo.test/pictures/x.gif");
        ASSERT_FALSE(p) << c.name;
        EXPECT_NE(p.status().ToString().find(c.says), std::string::npos) << c.name << ": " << p.status().ToString();
        EXPECT_NE(p.status().ToString().find("https://promo.test/pictures/x.gif"), std::string::npos) << c.name;
    }
}

TEST(PictureDecode, TheDecodedTotalIsCappedAsWell) {
    PictureLimits limits;
    limits.maxDecodedBytes = 8 * 8 * 4 * 2;
    EXPECT_TRUE(DecodeGif(FlatGif(8, 8, 2), "two.gif", limits));
    Result<Picture> p = DecodeGif(FlatGif(8, 8, 3), "three.gif", limits);
    ASSERT_FALSE(p);
    EXPECT_NE(p.status().ToString().find("too large to decode"), std::string::npos);
}

TEST(PictureDecode, GifLayoutIsReadFromTheBlocksAlone) {
    Result<GifLayout> layout = ReadGifLayout(FlatGif(30, 20, 7), "layout.gif", 200);
    ASSERT_TRUE(layout) << layout.status().ToString();
    EXPECT_EQ(layout->width, 30);
    EXPECT_EQ(layout->height, 20);
    EXPECT_EQ(layout->frames, 7);
}

TEST(PictureDecode, StillsDecodeAndOversizedOnesAreRefusedUnread) {
    std::vector<uint8_t> rgba = {10, 20, 30, 255, 40, 50, 60, 128};
    Result<Picture> p = DecodeStill(tools::EncodePng(rgba, 2, 1), "still.png");
    ASSERT_TRUE(p) << p.status().ToString();
    EXPECT_EQ(p->rgba, rgba);
    EXPECT_EQ(p->frameCount(), 1);

    Result<Picture> big = DecodeStill(tools::EncodePng(std::vector<uint8_t>(2049 * 2 * 4, 7), 2049, 2), "big.png");
    ASSERT_FALSE(big);
    EXPECT_NE(big.status().ToString().find("larger than"), std::string::npos);
    for (const std::string& junk : {std::string(), std::string("<html>503</html>"), std::string(300, '\xff')}) {
        Result<Picture> bad = DecodeStill(junk, "junk.png");
        ASSERT_FALSE(bad);
        EXPECT_NE(bad.status().ToString().find("junk.png"), std::string::npos);
    }
}

// Random damage to a valid animation: each result is a picture of the stated size or a problem.
TEST(PictureDecode, DamagedGifsNeverCrashTheDecoder) {
    GifWriter gif(16, 12, kPalette);
    for (int f = 0; f < 4; ++f) {
        std::vector<uint8_t> px(16 * 12);
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 7 + size_t(f) * 3) % 4);
        GifFrame frame = Patch(0, 0, 16, 12, 0, f % 4);
        frame.indices = px;
        gif.AddFrame(frame);
    }
    const std::string original = gif.Finish();
    std::mt19937 random(20240611);
    int decoded = 0;
    for (int run = 0; run < 3000; ++run) {
        std::string bytes = original;
        int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e) {
            size_t at = random() % bytes.size();
            switch (random() % 4) {
                case 0: bytes[at] = static_cast<char>(random()); break;
                case 1: bytes.erase(at, 1 + random() % 8); break;
                case 2: bytes.insert(at, 1 + random() % 8, static_cast<char>(random())); break;
                default: bytes.resize(at); break;
            }
            if (bytes.empty()) break;
        }
        Result<Picture> p = DecodeGif(bytes, "fuzz.gif");
        if (!p) continue;
        ++decoded;
        EXPECT_EQ(p->rgba.size(), p->frameBytes() * size_t(p->frameCount()));
        EXPECT_LE(p->width, 2048);
    }
    EXPECT_GT(decoded, 0) << "some damage (inside pixel data) still decodes";
}

}  // namespace
}  // namespace hr::test
