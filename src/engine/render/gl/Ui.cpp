// The UI pass: every drawn graphic of every canvas, back to front, over the 3D view. Screen-space
// canvases are laid out in pixels already (a canvas's transform scales canvas units to pixels), so
// a widget's own matrix takes its rectangle straight to the screen; world-space canvases draw
// through the camera. Solid fills and text share the font atlas (its white corner), so a canvas
// of labels and panels is one draw; pictures split batches only where their texture changes.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "core/GameObject.h"
#include "render/gl/GlInternal.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/Outline.h"
#include "ui/RawImage.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace hr::gl {
namespace {

// Turns the drawn graphics of the canvases into coloured triangles and draws them in batches.
// DrawUi brings the layout up to date, then walks the draw list; for each graphic UiImage, UiText
// or UiQuad appends triangles to uiScratch, which DrawUi may outline and then moves into the
// shared ui array. Neighbours with the same texture and space join into one run, and list order is
// never changed because it decides what lies on top. Only after the walk is the whole array
// uploaded and each run drawn.
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Where a ray from `c` along `d` leaves the rectangle (c inside or on its border).
Vector2 ExitPoint(const Rect& r, Vector2 c, Vector2 d) {
    // Each axis gives the distance to the side the ray heads for, and the nearer one wins. From
    // the middle of a 100 x 50 rectangle along (0.8, 0.6), x gives 62.5 and y 41.7, so the ray
    // leaves through the top.
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
    // From a border point heading outwards the distance can come out zero or slightly negative;
    // the point then stays where it is.
    return c + d * std::max(t, 0.0f);
}

// A clockwise fill runs from startDeg towards smaller angles, and sweepDeg is the angle of a full
// fill.
struct RadialSetup {
    Vector2 center;
    float startDeg;  // the clockwise fill's start direction (maths angle, y up)
    float sweepDeg;
};

// Unity's radial fills: where they turn about and where a clockwise fill starts, by origin.
RadialSetup RadialFor(FillMethod m, int origin, const Rect& r) {
    Vector2 lo = r.min(), hi = r.max(), mid = r.center();
    switch (m) {
        case FillMethod::Radial90: {
            static const float start[] = {90, 0, 270, 180};  // BottomLeft, TopLeft, TopRight, BottomRight
            Vector2 corners[] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
            int o = std::clamp(origin, 0, 3);
            // From the bottom left the fill turns from 90 down to 0 degrees, straight up to right,
            // the quarter in which the rectangle lies. The other corners work alike.
            return {corners[o], start[o], 90};
        }
        case FillMethod::Radial180: {
            static const float start[] = {180, 90, 0, 270};  // Bottom, Left, Top, Right
            Vector2 centers[] = {{mid.x, lo.y}, {lo.x, mid.y}, {mid.x, hi.y}, {hi.x, mid.y}};
            int o = std::clamp(origin, 0, 3);
            return {centers[o], start[o], 180};
        }
        default: {
            static const float start[] = {270, 0, 90, 180};  // Bottom, Right, Top, Left
            // The origins are ordered differently here: 1 is Right, while for Radial180 it is
            // Left.
            return {mid, start[std::clamp(origin, 0, 3)], 360};
        }
    }
}

}  // namespace

// Appends six vertices, two triangles sharing the diagonal from p0 to p1. The quad count in DrawUi
// relies on six per quad.
void GlRendererImpl::UiQuad(const glm::mat4& toScreen, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1,
                            uint32_t rgba) {
    auto at = [&](float x, float y) { return Vector3(toScreen * Vector4(x, y, 0, 1)); };
    SpriteVertex a{at(p0.x, p0.y), uv0, rgba}, b{at(p1.x, p0.y), {uv1.x, uv0.y}, rgba}, c{at(p1.x, p1.y), uv1, rgba},
        d{at(p0.x, p1.y), {uv0.x, uv1.y}, rgba};
    uiScratch.insert(uiScratch.end(), {a, b, c, a, c, d});
}

void GlRendererImpl::UiImage(Image* img, const glm::mat4& toScreen, const Rect& rect, const Color& color) {
    Rect r = rect;
    Vector2 texSize{1, 1};
    bool plain = img->sprite.empty();
    // Called here only for the picture's size; DrawUi chooses the texture to bind.
    if (!plain) TextureFor(img->sprite, &texSize);
    if (img->preserveAspect && !plain && texSize.x > 0 && texSize.y > 0 && r.width > 0 && r.height > 0) {
        // The picture's shape, as large as fits, centred in the rectangle.
        float aspect = texSize.x / texSize.y;
        Vector2 c = r.center();
        // A 200 x 100 picture in a 100 x 100 rectangle has aspect 2 against 1, so the width limits
        // it: it becomes 100 x 50, with 25 left free above and below.
        Vector2 s = r.width / r.height > aspect ? Vector2(r.height * aspect, r.height) : Vector2(r.width, r.width / aspect);
        r = Rect(c.x - s.x * 0.5f, c.y - s.y * 0.5f, s.x, s.y);
    }
    // Also keeps uvAt from dividing by zero.
    if (r.width <= 0 || r.height <= 0) return;
    uint32_t rgba = PackColor(color);
    Vector2 white = font.whiteUv();
    // Texture coordinates of a point of the rectangle (pictures are stored bottom row first).
    auto uvAt = [&](Vector2 p) {
        // Coordinates follow from the position, so a partial fill cuts the picture off instead of
        // squeezing it: the left half shows u from 0 to 0.5. Plain images stay on the atlas's
        // white spot.
        return plain ? white : Vector2((p.x - r.x) / r.width, (p.y - r.y) / r.height);
    };
    auto quad = [&](Vector2 p0, Vector2 p1) { UiQuad(toScreen, p0, p1, uvAt(p0), uvAt(p1), rgba); };

    if (img->type != ImageType::Filled) {
        quad(r.min(), r.max());
        return;
    }
    float f = std::clamp(img->fillAmount, 0.0f, 1.0f);
    // Nothing is appended, and DrawUi skips a graphic that left no vertices.
    if (f <= 0) return;
    if (img->fillMethod == FillMethod::Horizontal) {
        bool fromRight = img->fillOrigin == static_cast<int>(OriginHorizontal::Right);
        float w = r.width * f;
        // A quarter fill of a rectangle 200 wide is a strip of 50: x 150 to 200 from the right, 0
        // to 50 from the left.
        quad(fromRight ? Vector2(r.xMax() - w, r.y) : r.min(), fromRight ? r.max() : Vector2(r.x + w, r.yMax()));
        return;
    }
    if (img->fillMethod == FillMethod::Vertical) {
        bool fromTop = img->fillOrigin == static_cast<int>(OriginVertical::Top);
        float h = r.height * f;
        quad(fromTop ? Vector2(r.x, r.yMax() - h) : r.min(), fromTop ? r.max() : Vector2(r.xMax(), r.y + h));
        return;
    }
    // A full turn covers the whole rectangle, so two triangles replace the fan.
    if (f >= 1) {
        quad(r.min(), r.max());
        return;
    }
    // Radial: a fan from the turning point to the rectangle's border over the filled angles, with
    // the corners among the samples so the border stays straight.
    RadialSetup rs = RadialFor(img->fillMethod, img->fillOrigin, r);
    // Angles always rise from `from` to `to`. For Radial90 at the bottom left, half full,
    // clockwise gives 45 to 90 and counter-clockwise 0 to 45.
    float from = img->fillClockwise ? rs.startDeg - f * rs.sweepDeg : rs.startDeg - rs.sweepDeg;
    float to = from + f * rs.sweepDeg;
    std::vector<float> angles;
    for (int k = 0; k <= 48; ++k) angles.push_back(from + (to - from) * float(k) / 48.0f);
    Vector2 corners[] = {r.min(), {r.x, r.yMax()}, r.max(), {r.xMax(), r.y}};
    for (const Vector2& c : corners) {
        Vector2 d = c - rs.center;
        // A corner that is itself the turning point has no direction.
        if (glm::dot(d, d) < 1e-8f) continue;
        // atan2 answers between -180 and 180, while the fill may lie beyond that. Whole turns are
        // added or taken off to bring it level: with a fill from 90 to 270, a corner at -135
        // becomes 225 and counts as inside.
        float a = std::atan2(d.y, d.x) * kRad2Deg;
        while (a < from) a += 360;
        while (a - 360 > from) a -= 360;
        if (a > from && a < to) angles.push_back(a);
    }
    // The corners were added at the end; each neighbouring pair must bound one slice of the fan.
    std::sort(angles.begin(), angles.end());
    auto at = [&](Vector2 p) { return Vector3(toScreen * Vector4(p.x, p.y, 0, 1)); };
    SpriteVertex center{at(rs.center), uvAt(rs.center), rgba};
    for (size_t k = 0; k + 1 < angles.size(); ++k) {
        float a0 = angles[k] * kDeg2Rad, a1 = angles[k + 1] * kDeg2Rad;
        Vector2 p0 = ExitPoint(r, rs.center, {std::cos(a0), std::sin(a0)});
        Vector2 p1 = ExitPoint(r, rs.center, {std::cos(a1), std::sin(a1)});
        uiScratch.push_back(center);
        uiScratch.push_back({at(p0), uvAt(p0), rgba});
        uiScratch.push_back({at(p1), uvAt(p1), rgba});
    }
}

void GlRendererImpl::UiText(Text* t, const glm::mat4& toScreen, const Rect& r, const Color& color) {
    if (t->text.empty() || !font.loaded()) return;
    TextStyle style;
    style.size = float(std::max(t->fontSize, 1));
    style.lineSpacing = t->lineSpacing;
    // Overflow passes a width of 0, so a wrapping text gets at least 1 and an empty rectangle
    // isn't mistaken for it.
    style.wrapWidth = t->horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(r.width, 1.0f) : 0;
    style.richText = true;
    style.bold = t->fontStyle == FontStyle::Bold || t->fontStyle == FontStyle::BoldAndItalic;
    style.italic = t->fontStyle == FontStyle::Italic || t->fontStyle == FontStyle::BoldAndItalic;
    TextBlock block;
    auto fits = [&](const TextBlock& b) {
        float widest = 0;
        for (const TextLine& l : b.lines) widest = std::max(widest, l.width);
        // Half a unit of slack keeps rounding from rejecting a text that just fits.
        return b.height <= r.height + 0.5f && widest <= r.width + 0.5f;
    };
    if (t->resizeTextForBestFit) {
        // The largest size between the limits at which the text fits its rectangle.
        int lo = std::max(1, t->resizeTextMinSize), hi = std::max(lo, t->resizeTextMaxSize);
        // If no size fits, the smallest one is used.
        int best = lo;
        // Halving the range relies on larger sizes taking more room. Sizes 10 to 40 need at most
        // five layouts.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            style.size = float(mid);
            font.Layout(t->text, style, block);
            if (fits(block)) best = mid, lo = mid + 1;
            else hi = mid - 1;
        }
        style.size = float(best);
    }
    // Laid out again even after the search, since its last try may have been a size that was too
    // large.
    font.Layout(t->text, style, block);
    int lines = static_cast<int>(block.lines.size());
    if (t->verticalOverflow == VerticalWrapMode::Truncate && lines > 1) {
        // Only whole lines that fit (the first one always shows).
        float lineH = font.LineAdvance(style.size);
        // With an advance and line height of 20 in a rectangle 50 high, two lines need 40 and fit,
        // three need 60 and don't, so two are shown.
        int fit = 1;
        while (fit < lines && block.lineAdvance * float(fit) + lineH <= r.height + 0.5f) ++fit;
        lines = fit;
    }
    // Measures only the lines shown, so a shortened text is still aligned by what is visible.
    float height = block.lineAdvance * float(lines - 1) + font.LineAdvance(style.size);
    int a = static_cast<int>(t->alignment);
    // Alignment counts row by row through a 3 x 3 grid from the upper left: 5 gives column 2, row
    // 1, the middle right.
    int col = a % 3, row = a / 3;
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + height * 0.5f : r.yMin() + height;
    for (const GlyphQuad& q : block.quads) {
        if (q.line >= lines) continue;
        float lw = block.lines[size_t(q.line)].width;
        // Each line is placed by its own width, so centred and right-aligned lines of different
        // lengths line up.
        float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - lw * 0.5f : r.xMax() - lw;
        auto at = [&](float px, float py) { return Vector3(toScreen * Vector4(px, py, 0, 1)); };
        uint32_t rgba = PackColor(Mul(color, q.color));
        // Slanted glyphs move their bottom and top edges by different amounts.
        float bx = x + q.shearBottom, tx = x + q.shearTop;
        // Glyph offsets count downwards from the text's top while the canvas counts upwards, so y1
        // with v1 is the lower edge.
        SpriteVertex a{at(bx + q.x0, top - q.y1), {q.u0, q.v1}, rgba}, b{at(bx + q.x1, top - q.y1), {q.u1, q.v1}, rgba},
            c{at(tx + q.x1, top - q.y0), {q.u1, q.v0}, rgba}, d{at(tx + q.x0, top - q.y0), {q.u0, q.v0}, rgba};
        uiScratch.insert(uiScratch.end(), {a, b, c, a, c, d});
    }
}

void GlRendererImpl::DrawUi() {
    // Must come first, because the rectangles and matrices read below depend on the layout.
    EventSystem::UpdateLayout();
    EventSystem::CollectDrawList(uiItems);
    if (uiItems.empty()) return;

    // A stretch of vertices in ui that one draw call can cover.
    struct Run {
        GLuint texture;
        bool world;
        size_t first, count;
    };
    std::vector<Run> runs;
    ui.clear();
    auto emit = [&](GLuint texture, bool world) {
        if (uiScratch.empty()) return;
        // Only the last run can be extended. Label, panel, picture, label makes three runs, as
        // joining the last label to the first would put it under the picture.
        if (runs.empty() || runs.back().texture != texture || runs.back().world != world)
            runs.push_back({texture, world, ui.size(), 0});
        ui.insert(ui.end(), uiScratch.begin(), uiScratch.end());
        runs.back().count += uiScratch.size();
        stats.uiQuads += int(uiScratch.size() / 6);
        uiScratch.clear();
    };

    for (const DrawnGraphic& item : uiItems) {
        Graphic* g = item.graphic;
        RectTransform* rt = g->rectTransform();
        if (!rt || !item.rootCanvas) continue;
        bool world = item.rootCanvas->renderMode == RenderMode::WorldSpace;
        // World canvases are projected with the camera's viewProj, so they are left out when there
        // is no camera.
        if (world && width > 0 && !PickCamera()) continue;
        const glm::mat4& toScreen = rt->localToWorldMatrix();
        Rect r = rt->rect();
        Color color = item.tinted ? Mul(g->color, item.tint) : g->color;
        // An all but invisible graphic is dropped before any geometry is built, its outline
        // included.
        if (color.a <= 0.001f) continue;

        // Text and images without a sprite keep the atlas; the branches below change it for
        // pictures.
        GLuint texture = fontTexture;
        uiScratch.clear();
        if (auto* img = dynamic_cast<Image*>(g)) {
            if (!img->sprite.empty()) texture = TextureFor(img->sprite);
            UiImage(img, toScreen, r, color);
        } else if (auto* txt = dynamic_cast<Text*>(g)) {
            UiText(txt, toScreen, r, color);
        } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
            // An unset texture gives the white texture, not the atlas. A uvRect reaching outside 0
            // to 1 repeats the picture, since TextureFor makes its textures repeating.
            texture = TextureFor(raw->texture);
            const Rect& uv = raw->uvRect;
            UiQuad(toScreen, r.min(), r.max(), uv.min(), uv.max(), PackColor(color));
        }
        if (uiScratch.empty()) continue;
        if (Outline* outline = item.outline) {
            // Four shifted copies in the effect colour under the graphic.
            std::vector<SpriteVertex> body = uiScratch;
            uiScratch.clear();
            Vector2 d = outline->effectDistance;
            const Vector2 shifts[] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
            for (const Vector2& s : shifts) {
                // The zero w leaves out the matrix's translation, so the offset is only turned and
                // scaled along with the widget.
                Vector3 shift = Vector3(toScreen * Vector4(s.x, s.y, 0, 0));
                for (SpriteVertex v : body) {
                    // Reads the alpha back from the top byte, where PackColor put it, so faded
                    // text gets an equally faded outline.
                    float va = float(v.rgba >> 24) / 255.0f;
                    Color c = outline->effectColor;
                    c.a *= outline->useGraphicAlpha ? va : 1.0f;
                    v.pos += shift;
                    v.rgba = PackColor(c);
                    uiScratch.push_back(v);
                }
            }
            // The graphic goes last to lie over its copies; one outlined glyph thus makes 30
            // vertices and counts as five quads.
            uiScratch.insert(uiScratch.end(), body.begin(), body.end());
        }
        emit(texture, world);
    }
    if (ui.empty()) return;

    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ui.size() * sizeof(SpriteVertex)), ui.data(), GL_STREAM_DRAW);
    // One unit is one pixel, starting at the lower left. The deep range keeps tilted or shifted
    // widgets from being clipped.
    glm::mat4 screen = glm::ortho(0.0f, float(width), 0.0f, float(height), -10000.0f, 10000.0f);
    DrawState state;
    state.src = BlendFactor::SrcAlpha, state.dst = BlendFactor::OneMinusSrcAlpha;
    // Without depth writes, overlapping graphics can't hide each other and list order decides.
    state.zWrite = false;
    state.cull = 0;
    // Matches neither space, so the first run always sets up its program.
    int space = -1;
    glBindVertexArray(uiVao);
    for (const Run& run : runs) {
        if (int(run.world) != space) {
            space = int(run.world);
            UseSpriteProgram(run.world ? viewProj : screen, false);
            // World canvases can be hidden by nearer 3D objects, while screen canvases cover
            // whatever is there.
            if (run.world) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
        }
        state.texture = run.texture;
        ApplyState(state);
        glDrawArrays(GL_TRIANGLES, GLint(run.first), GLsizei(run.count));
        CountDraw(GL_TRIANGLES, GLsizei(run.count));
    }
    // The last run may have switched it off, and later drawing would inherit that.
    glEnable(GL_DEPTH_TEST);
}

}  // namespace hr::gl
