// Baking DejaVu Sans with stb_truetype and laying out lines of text (wrapping, rich-text tags).
#include "render/gl/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace hr::gl {
namespace {

// What the atlas holds: printable ASCII, Latin-1, and the punctuation and symbols our texts use.
constexpr uint32_t kRanges[][2] = {
    {32, 126}, {160, 255}, {0x2013, 0x2026}, {0x20AC, 0x20AC}, {0x2190, 0x2193}, {0x2605, 0x2606}, {0x2713, 0x2717},
};
constexpr int kWhiteRows = 4;  // rows kept for the white block
constexpr int kBandLimit = 2048;  // rows one weight may take while it is packed

// One weight's glyphs packed into a band of rows of its own, rectangles in the band's pixels.
struct Band {
    struct Packed {
        uint32_t cp;
        stbtt_packedchar pc;
    };
    std::vector<uint8_t> pixels;  // width x kBandLimit coverage
    std::vector<Packed> glyphs;
    int rows = 0;                 // rows the glyphs (and their margins) take
};

// Packs every range at `bakeSize` pixels to the em, `margin` pixels left free around each glyph
// for the bold's growth. False when the glyphs do not fit.
bool PackBand(const std::vector<unsigned char>& ttf, int width, float bakeSize, int margin, Band* band) {
    band->pixels.assign(size_t(width) * kBandLimit, 0);
    band->glyphs.clear();
    stbtt_pack_context pack;
    // Packed inside the margin, so glyphs on the band's first row and column can grow too.
    unsigned char* origin = band->pixels.data() + size_t(margin) * width + margin;
    const int inner = width - 2 * margin, innerRows = kBandLimit - 2 * margin;
    if (!stbtt_PackBegin(&pack, origin, inner, innerRows, width, 2 * margin + 1, nullptr)) return false;
    stbtt_PackSetSkipMissingCodepoints(&pack, 1);
    bool fits = true;
    for (const auto& range : kRanges) {
        int count = static_cast<int>(range[1] - range[0] + 1);
        std::vector<stbtt_packedchar> chars(static_cast<size_t>(count));
        int first = static_cast<int>(range[0]);
        fits = stbtt_PackFontRange(&pack, ttf.data(), 0, STBTT_POINT_SIZE(bakeSize), first, count, chars.data()) && fits;
        for (int k = 0; k < count; ++k) {
            stbtt_packedchar pc = chars[static_cast<size_t>(k)];
            uint32_t cp = range[0] + static_cast<uint32_t>(k);
            if (pc.x1 == pc.x0 && pc.xadvance == 0 && cp != 32) continue;  // not in the font
            pc.x0 += margin, pc.x1 += margin, pc.y0 += margin, pc.y1 += margin;
            band->rows = std::max(band->rows, pc.y1 + margin + 1);
            band->glyphs.push_back({cp, pc});
        }
    }
    stbtt_PackEnd(&pack);
    return fits;
}

// The heavier weight: every glyph's coverage spread over a disc of `radius` pixels (soft at its
// rim), so strokes thicken by twice that across and along, and its rectangle grows by `margin`.
void Embolden(Band* band, int width, float radius, int margin) {
    struct Tap {
        int dx, dy;
        float weight;
    };
    std::vector<Tap> taps;
    for (int dy = -margin; dy <= margin; ++dy)
        for (int dx = -margin; dx <= margin; ++dx) {
            float w = std::clamp(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
            if (w > 0) taps.push_back({dx, dy, w});
        }
    const std::vector<uint8_t> src = band->pixels;
    for (Band::Packed& g : band->glyphs) {
        stbtt_packedchar& pc = g.pc;
        pc.xadvance += 2 * radius;  // the advance takes both sides' growth
        if (pc.x1 == pc.x0) continue;  // nothing drawn (spaces)
        for (int y = pc.y0; y < pc.y1; ++y)
            for (int x = pc.x0; x < pc.x1; ++x) {
                float c = src[size_t(y) * width + x];
                if (c == 0) continue;
                for (const Tap& t : taps) {
                    uint8_t& out = band->pixels[size_t(y + t.dy) * width + x + t.dx];
                    out = std::max(out, static_cast<uint8_t>(c * t.weight + 0.5f));
                }
            }
        pc.x0 -= margin, pc.y0 -= margin, pc.x1 += margin, pc.y1 += margin;
        // The grown glyph keeps its distance to the pen: it moves right by the growth.
        pc.xoff += radius - margin, pc.xoff2 += radius + margin;
        pc.yoff -= margin, pc.yoff2 += margin;
    }
}

// Next code point of UTF-8 text at `i` (advancing it); bad bytes read as U+FFFD.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = byte(i++);
    if (c < 0x80) return c;
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

bool ParseHexColor(const std::string& v, Color* out) {
    std::string h = v[0] == '#' ? v.substr(1) : v;
    if (h.size() != 6 && h.size() != 8) return false;
    unsigned parts[4] = {0, 0, 0, 255};
    for (size_t k = 0; k < h.size() / 2; ++k) {
        if (std::sscanf(h.substr(k * 2, 2).c_str(), "%2x", &parts[k]) != 1) return false;
    }
    *out = Color(parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f);
    return true;
}

bool NamedColor(const std::string& v, Color* out) {
    static const std::pair<const char*, Color> names[] = {
        {"white", {1, 1, 1}}, {"black", {0, 0, 0}}, {"red", {1, 0, 0}}, {"green", {0, 0.5f, 0}},
        {"blue", {0, 0, 1}}, {"yellow", {1, 0.92f, 0.016f}}, {"orange", {1, 0.65f, 0}}, {"grey", {0.5f, 0.5f, 0.5f}},
        {"gray", {0.5f, 0.5f, 0.5f}}, {"cyan", {0, 1, 1}}, {"magenta", {1, 0, 1}}, {"lime", {0, 1, 0}},
    };
    for (const auto& [n, c] : names)
        if (v == n) return *out = c, true;
    return ParseHexColor(v, out);
}

// A glyph to place: code point, its colour, size factor and weight.
struct Entry {
    uint32_t cp;
    Color color;
    float scale;
    bool bold;
    bool italic;
};

constexpr float kItalicSlant = 0.2f;  // x per unit of height above the baseline

// Reads a tag at s[i] == '<'; on a known tag applies it and moves i past it.
bool ApplyTag(const std::string& s, size_t& i, std::vector<Color>& colors, std::vector<float>& sizes, int& bold,
              int& italic, float baseSize) {
    size_t close = s.find('>', i);
    if (close == std::string::npos) return false;
    std::string tag = s.substr(i + 1, close - i - 1);
    bool known = true;
    Color c;
    if (tag == "b") ++bold;
    else if (tag == "/b") bold = std::max(0, bold - 1);
    else if (tag == "i") ++italic;
    else if (tag == "/i") italic = std::max(0, italic - 1);
    else if (tag.rfind("color=", 0) == 0 && NamedColor(tag.substr(6), &c)) colors.push_back(c);
    else if (tag == "/color") { if (colors.size() > 1) colors.pop_back(); }
    else if (tag.rfind("size=", 0) == 0) {
        float v = 0;
        if (std::sscanf(tag.c_str() + 5, "%f", &v) == 1 && v > 0) sizes.push_back(v / baseSize);
        else known = false;
    } else if (tag == "/size") { if (sizes.size() > 1) sizes.pop_back(); }
    else known = false;
    if (known) i = close + 1;
    return known;
}

}  // namespace

std::string Font::DefaultPath() {
    namespace fs = std::filesystem;
#ifndef __EMSCRIPTEN__
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "DejaVuSans.ttf";
        if (fs::exists(beside, ec)) return beside.string();
    }
#endif
#ifdef HR_FONT_FILE
    return HR_FONT_FILE;
#else
    return "DejaVuSans.ttf";
#endif
}

Status Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::Fail(path, "", "the font cannot be read");
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        return Status::Fail(path, "", "not a TrueType font");
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    float em = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    ascent_ = asc * em;
    lineFactor_ = (asc - desc + gap) * em;

    const int margin = static_cast<int>(std::ceil(kBoldGrowth));
    Band regular, bold;
    if (!PackBand(ttf, kAtlasWidth, kBakeSize, 0, &regular) ||
        !PackBand(ttf, kAtlasWidth, kBakeSize, margin, &bold))
        return Status::Fail(path, "", "the glyphs do not fit the atlas");
    Embolden(&bold, kAtlasWidth, kBoldGrowth, margin);

    // The white block, the regular band, the bold band; rows rounded up so the first mip levels
    // halve evenly.
    atlasHeight_ = (kWhiteRows + regular.rows + bold.rows + 127) / 128 * 128;
    atlas_.assign(size_t(kAtlasWidth) * atlasHeight_, 0);
    for (int y = 0; y < kWhiteRows; ++y)
        for (int x = 0; x < kWhiteRows; ++x) atlas_[size_t(y) * kAtlasWidth + x] = 255;
    auto place = [&](const Band& band, int top, std::vector<Glyph>& glyphs) {
        std::copy(band.pixels.begin(), band.pixels.begin() + long(size_t(band.rows) * kAtlasWidth),
                  atlas_.begin() + long(size_t(top) * kAtlasWidth));
        glyphs.clear();
        for (const Band::Packed& p : band.glyphs) {
            const stbtt_packedchar& pc = p.pc;
            Glyph g;
            g.codepoint = p.cp;
            g.x0 = pc.xoff / kBakeSize, g.y0 = pc.yoff / kBakeSize;
            g.x1 = pc.xoff2 / kBakeSize, g.y1 = pc.yoff2 / kBakeSize;
            g.u0 = float(pc.x0) / kAtlasWidth, g.u1 = float(pc.x1) / kAtlasWidth;
            g.v0 = float(pc.y0 + top) / float(atlasHeight_), g.v1 = float(pc.y1 + top) / float(atlasHeight_);
            g.advance = pc.xadvance / kBakeSize;
            glyphs.push_back(g);
        }
        std::sort(glyphs.begin(), glyphs.end(),
                  [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    };
    place(regular, kWhiteRows, glyphs_);
    place(bold, kWhiteRows + regular.rows, boldGlyphs_);
    return {};
}

const Font::Glyph* Font::Find(uint32_t cp, bool bold) const {
    const std::vector<Glyph>& set = bold ? boldGlyphs_ : glyphs_;
    auto it = std::lower_bound(set.begin(), set.end(), cp,
                               [](const Glyph& g, uint32_t c) { return g.codepoint < c; });
    if (it != set.end() && it->codepoint == cp) return &*it;
    return nullptr;
}

void Font::Layout(const std::string& text, const TextStyle& style, TextBlock& out) const {
    out.quads.clear();
    out.lines.clear();
    out.lineAdvance = LineAdvance(style.size) * style.lineSpacing;
    out.height = 0;
    if (!loaded()) return;

    // 1. Code points with their run attributes (rich-text tags applied and dropped).
    std::vector<Entry> entries;
    std::vector<Color> colors{Color::White()};
    std::vector<float> sizes{1.0f};
    int bold = style.bold ? 1 : 0, italic = style.italic ? 1 : 0;
    for (size_t i = 0; i < text.size();) {
        if (style.richText && text[i] == '<' && ApplyTag(text, i, colors, sizes, bold, italic, style.size)) continue;
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\r') continue;
        entries.push_back({cp, colors.back(), sizes.back(), bold > 0, italic > 0});
    }

    // 2. Line breaks: at newlines, and at the last space before the wrap width.
    const Glyph* fallback[2] = {Find('?', false), Find('?', true)};
    auto glyphOf = [&](const Entry& e) {
        const Glyph* g = Find(e.cp == '\t' ? ' ' : e.cp, e.bold);
        return g ? g : fallback[e.bold];
    };
    auto advanceOf = [&](const Entry& e) {
        const Glyph* g = glyphOf(e);
        return g ? g->advance * style.size * e.scale * (e.cp == '\t' ? 4.0f : 1.0f) : 0.0f;
    };
    std::vector<std::pair<size_t, size_t>> lineRanges;  // [first, end) into entries, spaces at breaks dropped
    size_t lineStart = 0, lastSpace = SIZE_MAX;
    float x = 0;
    for (size_t k = 0; k < entries.size(); ++k) {
        const Entry& e = entries[k];
        if (e.cp == '\n') {
            lineRanges.push_back({lineStart, k});
            lineStart = k + 1, lastSpace = SIZE_MAX, x = 0;
            continue;
        }
        float adv = advanceOf(e);
        if (style.wrapWidth > 0 && x + adv > style.wrapWidth + 1e-3f && e.cp != ' ' && lastSpace != SIZE_MAX) {
            lineRanges.push_back({lineStart, lastSpace});
            lineStart = lastSpace + 1, lastSpace = SIZE_MAX;
            x = 0;
            for (size_t j = lineStart; j < k; ++j) x += advanceOf(entries[j]);
        }
        if (e.cp == ' ') lastSpace = k;
        x += adv;
    }
    lineRanges.push_back({lineStart, entries.size()});

    // 3. Quads, line by line from the top; the first baseline sits one ascent below the top.
    float baseline = ascent_ * style.size;
    for (size_t li = 0; li < lineRanges.size(); ++li) {
        float pen = 0;
        for (size_t k = lineRanges[li].first; k < lineRanges[li].second; ++k) {
            const Entry& e = entries[k];
            const Glyph* g = e.cp == '\t' ? nullptr : glyphOf(e);
            float s = style.size * e.scale;
            if (g && g->x1 > g->x0) {
                GlyphQuad q{pen + g->x0 * s, baseline + g->y0 * s, pen + g->x1 * s, baseline + g->y1 * s,
                            g->u0, g->v0, g->u1, g->v1, e.color, static_cast<int>(li)};
                if (e.italic) q.shearTop = -g->y0 * s * kItalicSlant, q.shearBottom = -g->y1 * s * kItalicSlant;
                out.quads.push_back(q);
            }
            pen += advanceOf(e);
        }
        out.lines.push_back({pen});
        if (li + 1 < lineRanges.size()) baseline += out.lineAdvance;
    }
    out.height = out.lineAdvance * float(lineRanges.size() - 1) + LineAdvance(style.size);
}

}  // namespace hr::gl
