// Drawing the promotion pictures on a palette canvas.
#include "Drawings.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "GifWriter.h"
#include "PngWriter.h"

namespace hr::tools {
namespace {

// Palette slots. 0..15 are the sky from top to horizon.
enum : uint8_t {
    // Slots 16 to 31 follow the sky, so kCount is 32 and fills a 5-bit GIF colour table exactly;
    // one more slot would double the table to 64 entries.
    kSky = 0, kGround = 16, kGroundDark, kTrack, kTeal, kSkyProp, kPink, kLilac, kSteel, kInk, kWhite,
    kPrimary, kCoin, kEdge, kWall, kShadow, kPinkDark, kCount
};

// Weights b by num/den in int arithmetic and rounds down: 0x5C to 0xCC at 1/15 gives (92 * 14 +
// 204) / 15 = 99. den must not be 0, and num stays within 0..den so that the result fits a byte.
Rgb Mix(Rgb a, Rgb b, int num, int den) {
    auto m = [&](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * (den - num) + y * num) / den); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

std::vector<Rgb> Palette(int variant) {
    Rgb top = variant == 0 ? Rgb{0x5C, 0x99, 0xEB} : Rgb{0x3A, 0x2E, 0x7A};
    Rgb horizon = variant == 0 ? Rgb{0xCC, 0xE3, 0xF7} : Rgb{0xFF, 0xB3, 0xC8};
    std::vector<Rgb> p(kCount);
    // Dividing by 15 rather than 16 makes slot 0 exactly `top` and slot 15 exactly `horizon`.
    for (int i = 0; i < 16; ++i) p[size_t(kSky + i)] = Mix(top, horizon, i, 15);
    p[kGround] = {0x85, 0xCC, 0xA3};
    p[kGroundDark] = {0x5F, 0xA8, 0x80};
    p[kTrack] = {0xF5, 0xF7, 0xFB};
    p[kTeal] = {0x2E, 0xD6, 0xC4};
    p[kSkyProp] = {0x5C, 0xC2, 0xFF};
    p[kPink] = {0xFF, 0x7D, 0xBA};
    p[kLilac] = {0xA8, 0x8C, 0xFF};
    p[kSteel] = {0x5E, 0x66, 0x79};
    p[kInk] = {0x2B, 0x2B, 0x36};
    p[kWhite] = {0xFF, 0xFF, 0xFF};
    p[kPrimary] = {0x3D, 0x8B, 0xFF};
    p[kCoin] = {0xFF, 0xD2, 0x3B};
    p[kEdge] = {0x8C, 0x7A, 0xFF};
    p[kWall] = {0xD6, 0xD1, 0xFF};
    p[kShadow] = {0x6A, 0x9E, 0x86};
    p[kPinkDark] = {0xD6, 0x5A, 0x96};
    return p;
}

// One palette index per pixel, rows from the top. GIF frames take `px` as it is, while PNGs go
// through Rgba. Shapes simply overwrite, so the order of drawing decides what is in front.
struct Canvas8 {
    int w, h;
    std::vector<uint8_t> px;
    Canvas8(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height), 0) {}

    // Clips to the canvas, which lets shapes run past its edges.
    void Put(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * size_t(w) + size_t(x)] = c;
    }
    // x1 and y1 are exclusive. The limits are clamped before the loops because the pixels are
    // written without Put's check; an empty or inverted box draws nothing.
    void Box(int x0, int y0, int x1, int y1, uint8_t c) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) px[size_t(y) * size_t(w) + size_t(x)] = c;
    }
    // An ellipse of radii rx, ry around (cx, cy).
    void Oval(float cx, float cy, float rx, float ry, uint8_t c) {
        // int() drops the fraction, so the scan is widened by a pixel on each side; the test at
        // the pixel's centre decides what is filled.
        for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
            for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
                float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                if (dx * dx + dy * dy <= 1) Put(x, y, c);
            }
    }
    // A box with rounded corners of radius r.
    void RoundBox(int x0, int y0, int x1, int y1, int r, uint8_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Both distances are 0 outside the corner squares, so the sides stay straight.
                // With r = 4 the outermost pixel has dx = dy = 3, and 18 > 16 leaves it out; the
                // next one along has 4 + 9 = 13 and is drawn.
                int dx = std::max({x0 + r - x - 1, 0, x - (x1 - r)}), dy = std::max({y0 + r - y - 1, 0, y - (y1 - r)});
                if (dx * dx + dy * dy <= r * r) Put(x, y, c);
            }
    }
    // A filled triangle.
    void Triangle(float ax, float ay, float bx, float by, float cx, float cy, uint8_t c) {
        int x0 = int(std::min({ax, bx, cx})), x1 = int(std::max({ax, bx, cx})) + 1;
        int y0 = int(std::min({ay, by, cy})), y1 = int(std::max({ay, by, cy})) + 1;
        // Twice the signed area of the triangle p, q, (x, y): its sign tells on which side of the
        // line pq the point lies.
        auto edge = [](float px, float py, float qx, float qy, float x, float y) {
            return (qx - px) * (y - py) - (qy - py) * (x - px);
        };
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float fx = x + 0.5f, fy = y + 0.5f;
                float e0 = edge(ax, ay, bx, by, fx, fy), e1 = edge(bx, by, cx, cy, fx, fy), e2 = edge(cx, cy, ax, ay, fx, fy);
                // Accepting all signs alike in either direction lets callers give the corners in
                // any order. Zero counts as inside, so triangles that share an edge leave no gap.
                if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) Put(x, y, c);
            }
    }
    // The sky's 16 bands from the top to `horizon`, dithered between neighbours (ordered 4x4).
    void Sky(int horizon) {
        static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        for (int y = 0; y < std::min(h, horizon); ++y) {
            // There are 15 steps between 16 bands. With horizon 360, row 100 has level 66: band 4
            // and 2 sixteenths. Only the threshold 0 in its bayer row is below 2, so every fourth
            // pixel shows band 5.
            int level = y * 15 * 16 / std::max(1, horizon);  // sixteenths of a band
            for (int x = 0; x < w; ++x) {
                int band = level / 16 + ((level % 16) > bayer[y & 3][x & 3] ? 1 : 0);
                px[size_t(y) * size_t(w) + size_t(x)] = static_cast<uint8_t>(kSky + std::min(15, band));
            }
        }
    }

    // Expands to four bytes a pixel for the PNG encoder, fully opaque. Each index must be below
    // the palette's size, as there is no check here.
    std::vector<uint8_t> Rgba(const std::vector<Rgb>& palette) const {
        std::vector<uint8_t> out(px.size() * 4);
        for (size_t i = 0; i < px.size(); ++i) {
            const Rgb& c = palette[px[i]];
            out[i * 4] = c.r, out[i * 4 + 1] = c.g, out[i * 4 + 2] = c.b, out[i * 4 + 3] = 255;
        }
        return out;
    }
};

// Truncates towards zero: the result is in [0, 1) for v >= 0, but a negative v keeps its sign
// (-0.25 stays -0.25).
float Frac(float v) { return v - float(int(v)); }

// A cloud of three puffs.
void Cloud(Canvas8& c, float x, float y, float s) {
    // The puffs reach from 1.15 s left of x to 1.2 s right of it.
    c.Oval(x, y, 0.9f * s, 0.45f * s, kWhite);
    c.Oval(x - 0.6f * s, y + 0.12f * s, 0.55f * s, 0.35f * s, kWhite);
    c.Oval(x + 0.6f * s, y + 0.1f * s, 0.6f * s, 0.38f * s, kWhite);
}

}  // namespace

std::string DrawHopGif(int width, int height, int frames, int variant) {
    GifWriter gif(width, height, Palette(variant));
    const int ground = height * 3 / 4;
    const float ball = width * 0.07f, blockW = width / 4.0f;
    for (int f = 0; f < frames; ++f) {
        // t stops short of 1, since the frame at t = 1 would repeat the moment the loop starts
        // again.
        float t = float(f) / float(frames);
        Canvas8 c(width, height);
        c.Sky(ground);
        Cloud(c, Frac(0.3f - t) * (width * 1.4f) - width * 0.2f, height * 0.18f, width * 0.12f);
        Cloud(c, Frac(0.8f - t) * (width * 1.4f) - width * 0.2f, height * 0.32f, width * 0.08f);
        c.Box(0, ground, width, height, kGround);
        c.Box(0, ground, width, ground + height / 40 + 1, kTrack);
        // Blocks scroll left by exactly two spacings per loop.
        for (int k = -1; k < 6; ++k) {
            // The spacing is 1.5 * blockW, or 0.375 of the width. At t = 0 a block -2 would end
            // right at the left edge, so k can start at -1.
            float x = (k - 2.0f * t) * blockW * 1.5f + width * 0.6f;
            // The + 8 keeps the remainder from going negative at k = -1: 7 % 3 = 1 gives 0.09 of
            // the height.
            float bh = height * (0.06f + 0.03f * float((k + 8) % 3));
            c.RoundBox(int(x), int(ground - bh), int(x + blockW * 0.6f), ground, int(width * 0.015f) + 1,
                       (k + 8) % 2 ? kTeal : kLilac);
        }
        // Two hops per loop, each a parabola.
        float u = Frac(2 * t);
        // 4u(1 - u) is 0 at both ends of a hop and 1 in the middle, so the ball peaks at 0.35 of
        // the height.
        float lift = 4 * u * (1 - u) * height * 0.35f;
        float cx = width * 0.3f, cy = ground - ball - lift;
        // Shrinks with the lift, down to half the ball's radius at the peak.
        float shadow = ball * (1.0f - 0.5f * lift / (height * 0.35f));
        c.Oval(cx, ground + height / 80.0f, shadow, shadow * 0.25f, kShadow);
        // Flattened to 85% during the first and last 8% of each hop, around the landing.
        c.Oval(cx, cy, ball, ball * (u < 0.08f || u > 0.92f ? 0.85f : 1.0f), variant == 0 ? kPink : kCoin);
        c.Oval(cx - ball * 0.35f, cy - ball * 0.35f, ball * 0.25f, ball * 0.2f, kWhite);
        // Coins float above the blocks and scroll with them.
        for (int k = 0; k < 5; ++k) {
            // The last term is half a block's width (0.6 * blockW), which centres the coin on its
            // block.
            float x = (k - 2.0f * t) * blockW * 1.5f + width * 0.6f + blockW * 0.3f;
            c.Oval(x, ground - height * 0.22f, width * 0.02f, width * 0.02f, kCoin);
        }
        // 4 hundredths of a second a frame: 50 frames make a loop of 2 seconds.
        gif.AddFrame(c.px, 4);
    }
    return gif.Finish();
}

std::string DrawGlideGif(int width, int height, int frames) {
    GifWriter gif(width, height, Palette(0));
    for (int f = 0; f < frames; ++f) {
        float t = float(f) / float(frames);
        Canvas8 c(width, height);
        int horizon = height * 2 / 3;
        // The sky goes on below the horizon because hilltops dip up to 0.1 of the height under it;
        // height / 6 covers that, so no bare strip shows between them.
        c.Sky(horizon + height / 6);
        Cloud(c, Frac(0.5f - t) * (width * 1.3f) - width * 0.15f, height * 0.2f, height * 0.12f);
        Cloud(c, Frac(1.0f - t) * (width * 1.3f) - width * 0.15f, height * 0.35f, height * 0.09f);
        // Hills: parabolic bumps scrolling once per loop.
        for (int x = 0; x < width; ++x) {
            // u runs over [0, 2), two hills to a width: its whole part picks the colour and its
            // fraction the place on the hill. For x / width + t = 0.625, u is 1.25: the lighter
            // hill, a quarter of the way across.
            float u = Frac(float(x) / width + t) * 2;
            float bump = Frac(u);
            int top = horizon + int(height * 0.1f * (1 - 4 * bump * (1 - bump)));
            c.Box(x, top, x + 1, height, int(u) % 2 ? kGround : kGroundDark);
        }
        // The kite rides up and down once per loop.
        float v = Frac(t + 0.25f);
        // y grows downwards, so the kite is lowest (0.55 of the height) at t = 0.25 and highest
        // (0.3) at t = 0.75, where v wraps and the parabola is 0 on both sides.
        float y = height * (0.3f + 0.25f * 4 * v * (1 - v));
        float x = width * 0.5f;
        float s = height * 0.12f;
        c.Triangle(x - s, y, x + s, y - s * 0.3f, x + s * 0.2f, y + s * 0.5f, kLilac);
        // Shares the long edge from the left tip with the first triangle and is drawn over it, as
        // the kite's darker fold.
        c.Triangle(x - s, y, x + s * 0.2f, y + s * 0.5f, x - s * 0.1f, y + s * 0.15f, kEdge);
        for (int k = 1; k <= 4; ++k) c.Oval(x - s - k * s * 0.35f, y + k * s * 0.12f, s * 0.08f, s * 0.08f, kPink);
        gif.AddFrame(c.px, 5);
    }
    return gif.Finish();
}

std::string DrawTilesPng(int width, int height) {
    std::vector<Rgb> palette = Palette(0);
    Canvas8 c(width, height);
    c.Box(0, 0, width, height, kWall);
    const uint8_t colours[] = {kTeal, kPink, kLilac, kSkyProp, kCoin, kPrimary};
    int cols = 6, rows = 4, gap = width / 60 + 1;
    // Rounding down leaves spare pixels at the right and bottom: a width of 600 gives gap 11 and
    // tw 87, which fill 599.
    int tw = (width - gap * (cols + 1)) / cols, th = (height - gap * (rows + 1)) / rows;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k) {
            int x = gap + k * (tw + gap), y = gap + r * (th + gap);
            c.RoundBox(x, y + th / 10, x + tw, y + th, tw / 6, kSteel);
            // Covers all but the lowest tenth of the steel shape, which remains as a rim. Modulo 6
            // the index is k - r, so a row shows all six colours and touching tiles differ.
            c.RoundBox(x, y, x + tw, y + th - th / 10, tw / 6, colours[(r * 5 + k * 7) % 6]);
        }
    return EncodePng(c.Rgba(palette), width, height);
}

std::string DrawStackPng(int width, int height) {
    std::vector<Rgb> palette = Palette(0);
    Canvas8 c(width, height);
    int ground = height * 7 / 8;
    c.Sky(ground);
    c.Box(0, ground, width, height, kGround);
    const uint8_t colours[] = {kTeal, kPink, kLilac, kSkyProp, kPrimary};
    int bh = height / 14, y = ground;
    for (int k = 0; k < 9; ++k) {
        // Widths fall from 9/12 to 1/12 of the picture, and the blocks shift left and right in
        // turn by width / 30.
        int bw = width * (9 - k) / 12, x = width / 2 - bw / 2 + (k % 2 ? width / 30 : -width / 30);
        c.RoundBox(x, y - bh, x + bw, y, bh / 4, colours[k % 5]);
        y -= bh;
    }
    // After the loop y is the top of the tower; a radius of 0.45 bh keeps the coin just above it.
    c.Oval(width * 0.5f, float(y - bh / 2), bh * 0.45f, bh * 0.45f, kCoin);
    return EncodePng(c.Rgba(palette), width, height);
}

}  // namespace hr::tools
