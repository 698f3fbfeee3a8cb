// Small value types that the render models and the UI both describe their looks with: screen
// rectangles, texture names, text anchoring and style, and the size of the screen drawn to.
#pragma once

#include <cstdint>
#include <string>

#include "core/Math.h"

namespace hr {

/// An axis-aligned rectangle: lower-left corner (x, y) and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    bool operator==(const Rect&) const = default;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included, so a point on the border of two touching rectangles is in both.
    bool Contains(const Vector2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

/// A texture or a sprite (a whole texture used as a picture) by name. The renderer resolves the name:
/// first to pixels registered at run time (Textures::Put, e.g. downloaded pictures), else to a file
/// content/textures/<name>.png. An empty name is "no texture".
struct TextureRef {
    std::string name;

    TextureRef() = default;
    TextureRef(std::string n) : name(std::move(n)) {}
    TextureRef(const char* n) : name(n) {}
    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const TextureRef&) const = default;
};
using Sprite = TextureRef;

/// Where a block of text sits relative to its position (TextMesh) or its rectangle (UI Text).
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

/// The window's drawable size in pixels. Cameras take their aspect from it and canvases their scale.
/// The window layer (and tests) set it; the default (and the size after Runtime::Reset) is the
/// reference portrait size.
struct Screen {
    static inline int width = 720;
    static inline int height = 1280;
    static inline uint64_t epoch = 1;  ///< grows on every size change (canvases re-lay themselves out)
    static void SetSize(int w, int h);
    static float aspect() { return height > 0 ? float(width) / float(height) : 1.0f; }
};

}  // namespace hr
