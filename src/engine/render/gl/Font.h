// DejaVu Sans baked once into a texture atlas with stb_truetype, in two weights (the bold one the
// regular glyphs grown by dilation), and text laid out in lines with that font: the UI texts and
// the 3D text meshes share it. Solid UI fills draw in the same batch
// as text, marked by a negative u (the atlas also keeps a white block at its corner).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Status.h"
#include "core/Math.h"

namespace hr::gl {

/// One glyph's quad: corners relative to the block's top-left (y grows downwards), atlas uvs.
struct GlyphQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    Color color = Color::White();  ///< the run's colour (rich text), white when plain
    int line = 0;
    float shearTop = 0, shearBottom = 0;  ///< italic: x added to the top and bottom corners
};

struct TextLine {
    float width = 0;  ///< advance width of the line's glyphs
};

/// Text laid out at one size: quads per glyph, lines with their widths, the block's height.
struct TextBlock {
    std::vector<GlyphQuad> quads;
    std::vector<TextLine> lines;
    float lineAdvance = 0;  ///< distance from one baseline to the next
    float height = 0;       ///< lines x advance (the last line without its gap)
};

struct TextStyle {
    float size = 14;          ///< em size in output units (pixels for the UI, world units for meshes)
    float lineSpacing = 1;    ///< times the font's natural line advance
    float wrapWidth = 0;      ///< break lines at spaces to fit this width; 0: only at newlines
    bool richText = false;    ///< <color=#rrggbb[aa]>, <b>, <i>, <size=n> tags (the tags are not drawn)
    bool bold = false;        ///< the atlas's heavier weight, with wider advances
    bool italic = false;      ///< slanted about the baseline: the atlas holds one style
};

class Font {
public:
    /// Reads and bakes a TrueType file; a problem when it is missing or unreadable.
    Status Load(const std::string& path);
    bool loaded() const { return !atlas_.empty(); }

    int atlasWidth() const { return kAtlasWidth; }
    int atlasHeight() const { return atlasHeight_; }
    const std::vector<uint8_t>& atlas() const { return atlas_; }  ///< alpha coverage, rows from the top
    /// Where solid fills sample: the sprite program reads a negative u as "no texture at all".
    Vector2 whiteUv() const { return {-1.0f, -1.0f}; }

    /// Lays out `text` (UTF-8; '\n' breaks lines) into `out`.
    void Layout(const std::string& text, const TextStyle& style, TextBlock& out) const;
    /// The natural baseline-to-baseline distance for an em size.
    float LineAdvance(float size) const { return size * lineFactor_; }

    /// Where the default font is: next to the executable, then the build's copy of the system font.
    static std::string DefaultPath();

private:
    static constexpr int kAtlasWidth = 1024;
    static constexpr float kBakeSize = 64;    // em size of the baked glyphs, pixels
    static constexpr float kBoldGrowth = 2.5f;  // pixels at the bake size bold strokes grow by on each side
    struct Glyph {
        uint32_t codepoint = 0;
        float x0, y0, x1, y1;  // quad at em 1 relative to the pen on the baseline
        float u0, v0, u1, v1;
        float advance;
    };
    const Glyph* Find(uint32_t codepoint, bool bold) const;

    std::vector<uint8_t> atlas_;
    int atlasHeight_ = 0;
    std::vector<Glyph> glyphs_;      // sorted by codepoint
    std::vector<Glyph> boldGlyphs_;  // the same code points, heavier
    float ascent_ = 0.8f;        // at em 1
    float lineFactor_ = 1.2f;    // line advance at em 1
};

}  // namespace hr::gl
