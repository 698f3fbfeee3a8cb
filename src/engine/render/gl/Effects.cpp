// Camera-facing effects built on the CPU each frame: particles, trails, lines, 3D text and the blob
// shadows under runners. They draw with the sprite program in the transparent pass.
#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "render/LineRenderer.h"
#include "render/ParticleSystem.h"
#include "render/TextMesh.h"
#include "render/TrailRenderer.h"
#include "render/gl/GlInternal.h"

namespace hr::gl {
namespace {

// Each Add method reads one effect, appends world-space triangles to the shared `staged` vertices
// and passes AddSprites the index where its own begin, so `first` must be taken before anything is
// staged. Particles, text and shadows go through Quad; trails and lines build matching arrays of
// points, widths and colours for Ribbon. Material colour is multiplied into the vertex colours.
// The camera vectors must be set for the current view beforehand, because particle and ribbon
// corners are computed from them.
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Effects sit in the transparent queue unless their material names a queue of its own.
int EffectQueue(const Material* m) { return m && m->renderQueue() >= 0 ? m->renderQueue() : kRenderQueueTransparent; }

// Effects in Transparent mode weigh their colour by its alpha, as meshes do.
bool Premultiplies(const Material* m) { return m && m->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"); }

}  // namespace

// Corners go round the outline: uv0 belongs to `a` and uv1 to the opposite corner `c`. The quad is
// stored as triangles abc and acd, six vertices without indices.
void GlRendererImpl::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector2& uv0,
                          const Vector2& uv1, uint32_t rgba) {
    SpriteVertex va{a, {uv0.x, uv0.y}, rgba}, vb{b, {uv1.x, uv0.y}, rgba}, vc{c, {uv1.x, uv1.y}, rgba},
        vd{d, {uv0.x, uv1.y}, rgba};
    staged.insert(staged.end(), {va, vb, vc, va, vc, vd});
}

void GlRendererImpl::AddParticles(ParticleSystem* ps) {
    if (ps->particleCount() == 0) return;
    const Material* m = ps->material.get();
    Color tint = m ? m->color() : Color::White();
    BlendState blend = EffectBlend(m);
    DrawState state;
    state.texture = m && !m->mainTexture().empty() ? TextureFor(m->mainTexture()) : particleTexture;
    state.src = blend.src, state.dst = blend.dst, state.zWrite = blend.zWrite;
    state.cull = 0;
    // A destination factor of One adds to the picture, and fog mixed into such a draw would
    // brighten what lies behind it, so fog is turned off.
    state.fog = blend.dst != BlendFactor::One;
    state.premultiply = Premultiplies(m);
    bool local = ps->simulationSpace == ParticleSimulationSpace::Local;
    Transform* t = ps->transform();
    size_t first = staged.size();
    Vector3 center{0, 0, 0};
    for (const Particle& p : ps->particles()) {
        Vector3 pos = local ? t->TransformPoint(p.position) : p.position;
        float half = ps->SizeOf(p) * 0.5f;
        if (half <= 0) continue;
        float a = p.rotation * kDeg2Rad;
        // The camera's axes are turned by the particle's rotation and scaled to half its size. At
        // 90 degrees r becomes camUp and u becomes -camRight, so the picture turns anticlockwise
        // on screen.
        Vector3 r = (camRight * std::cos(a) + camUp * std::sin(a)) * half;
        Vector3 u = (camUp * std::cos(a) - camRight * std::sin(a)) * half;
        uint32_t rgba = PackColor(Mul(ps->ColorOf(p), tint));
        Quad(pos - r - u, pos + r - u, pos + r + u, pos - r + u, {0, 0}, {1, 1}, rgba);
        center += pos;
    }
    size_t n = ps->particles().size();
    AddSprites(state, EffectQueue(m), ps->sortingOrder, n ? center / float(n) : t->position(), first);
}

// Builds a camera-facing strip through the points; widths and colours need one entry per point.
// Neighbouring segments share the same side offsets, so the strip has no gaps at its bends.
void GlRendererImpl::Ribbon(const std::vector<Vector3>& pts, const std::vector<float>& widths,
                            const std::vector<Color>& colors) {
    const size_t n = pts.size();
    if (n < 2) return;
    std::vector<float> along(n, 0.0f);
    // Texture u follows distance, not point index: points at 0, 1 and 4 along a line get u 0, 0.25
    // and 1. The floor on the total avoids dividing by zero when all points coincide.
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Distance(pts[i], pts[i - 1]);
    float total = std::max(along.back(), 1e-5f);
    std::vector<Vector3> side(n);
    for (size_t i = 0; i < n; ++i) {
        // Inner points take the direction between both neighbours, end points that of their single
        // segment.
        Vector3 tangent = pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0];
        Vector3 s = Cross(tangent, camPos - pts[i]);
        float len = Magnitude(s);
        // The cross product vanishes when the strip points straight at the camera or its
        // neighbours coincide; camUp then stands in for a direction that cannot be normalised.
        s = len > 1e-6f ? s / len : camUp;
        side[i] = s * (widths[i] * 0.5f);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        float u0 = along[i] / total, u1 = along[i + 1] / total;
        SpriteVertex a{pts[i] - side[i], {u0, 0}, PackColor(colors[i])};
        SpriteVertex b{pts[i + 1] - side[i + 1], {u1, 0}, PackColor(colors[i + 1])};
        SpriteVertex c{pts[i + 1] + side[i + 1], {u1, 1}, PackColor(colors[i + 1])};
        SpriteVertex d{pts[i] + side[i], {u0, 1}, PackColor(colors[i])};
        staged.insert(staged.end(), {a, b, c, a, c, d});
    }
}

namespace {
DrawState RibbonState(GlRendererImpl& r, const MaterialPtr& m) {
    BlendState blend = EffectBlend(m.get());
    DrawState s;
    // Without a material the white texture lets the vertex colours show unchanged.
    s.texture = m ? r.TextureFor(m->mainTexture()) : r.whiteTexture;
    s.src = blend.src, s.dst = blend.dst, s.zWrite = blend.zWrite;
    s.cull = 0;
    s.fog = blend.dst != BlendFactor::One;
    s.premultiply = Premultiplies(m.get());
    return s;
}
}  // namespace

void GlRendererImpl::AddTrail(TrailRenderer* tr) {
    const auto& recorded = tr->points();
    if (recorded.empty()) return;
    MaterialPtr m = tr->sharedMaterial();
    Color tint = m ? m->color() : Color::White();
    std::vector<Vector3> pts;
    std::vector<float> widths;
    std::vector<Color> colors;
    float now = Time::time, life = std::max(tr->time, 1e-4f);
    auto add = [&](const Vector3& p, float fraction) {
        pts.push_back(p);
        widths.push_back(tr->WidthAt(fraction));
        colors.push_back(Mul(tr->ColorAt(fraction), tint));
    };
    // Age sets the fraction: with time 5, a point recorded 2 seconds ago gets 0.4. The floor on
    // `life` keeps a zero time from dividing by zero.
    for (const TrailPoint& p : recorded) add(p.position, std::clamp((now - p.time) / life, 0.0f, 1.0f));
    Vector3 head = tr->transform()->position();
    // The live position closes the gap between the last recorded point and the object. It is left
    // out when equal to that point, since it would add a segment of no length.
    if (!Equal(head, pts.back())) add(head, 0.0f);
    size_t first = staged.size();
    Ribbon(pts, widths, colors);
    AddSprites(RibbonState(*this, m), EffectQueue(m.get()), tr->sortingOrder, (pts.front() + pts.back()) * 0.5f, first);
}

void GlRendererImpl::AddLine(LineRenderer* lr) {
    int n = lr->positionCount();
    if (n < 2) return;
    MaterialPtr m = lr->sharedMaterial();
    Color tint = m ? m->color() : Color::White();
    std::vector<Vector3> pts;
    std::vector<float> widths;
    std::vector<Color> colors;
    // A loop repeats its first point at the end: 4 points give 5 entries, and the last reads index
    // 4 % 4 = 0 with fraction 1.
    int total = n + (lr->loop ? 1 : 0);
    for (int i = 0; i < total; ++i) {
        float f = float(i) / float(total - 1);
        pts.push_back(lr->WorldPosition(i % n));
        widths.push_back(lr->WidthAt(f));
        colors.push_back(Mul(lr->ColorAt(f), tint));
    }
    size_t first = staged.size();
    Ribbon(pts, widths, colors);
    Vector3 center{0, 0, 0};
    for (const Vector3& p : pts) center += p;
    AddSprites(RibbonState(*this, m), EffectQueue(m.get()), lr->sortingOrder, center / float(pts.size()), first);
}

void GlRendererImpl::AddTextMesh(TextMesh* tm) {
    if (tm->text.empty() || !font.loaded()) return;
    TextStyle style;
    // Dividing by the line advance at size 1 turns the wanted world height of a line into a font
    // size.
    style.size = tm->lineHeight() / font.LineAdvance(1.0f);
    style.lineSpacing = tm->lineSpacing;
    style.richText = true;
    style.bold = tm->fontStyle == FontStyle::Bold || tm->fontStyle == FontStyle::BoldAndItalic;
    style.italic = tm->fontStyle == FontStyle::Italic || tm->fontStyle == FontStyle::BoldAndItalic;
    TextBlock block;
    font.Layout(tm->text, style, block);
    if (block.quads.empty()) return;
    float blockWidth = 0;
    for (const TextLine& l : block.lines) blockWidth = std::max(blockWidth, l.width);
    int a = static_cast<int>(tm->anchor);
    // This relies on TextAnchor running left to right, then top to bottom: value 5 gives ax 1 and
    // ay 0.5, the middle right. The integer division must happen before the scaling.
    float ax = (a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    float ay = (a / 3) * 0.5f;  // 0 upper, 0.5 middle, 1 lower
    float align = tm->alignment == TextAlignment::Left ? 0.0f : tm->alignment == TextAlignment::Center ? 0.5f : 1.0f;
    const glm::mat4& m = tm->transform()->localToWorldMatrix();
    auto world = [&](float x, float y) {
        // Layout y grows downwards from the block's top, so it is subtracted here; the anchor
        // point lands on the local origin in x and y.
        return Vector3(m * Vector4(x - ax * blockWidth, ay * block.height - y, tm->offsetZ, 1));
    };
    size_t first = staged.size();
    for (const GlyphQuad& q : block.quads) {
        float dx = (blockWidth - block.lines[size_t(q.line)].width) * align;
        float bx = dx + q.shearBottom, tx = dx + q.shearTop;
        // The first corner is the glyph's lower left, hence v1 comes before v0.
        Quad(world(q.x0 + bx, q.y1), world(q.x1 + bx, q.y1), world(q.x1 + tx, q.y0), world(q.x0 + tx, q.y0),
             {q.u0, q.v1}, {q.u1, q.v0}, PackColor(Mul(tm->color, q.color)));
    }
    DrawState state;
    state.texture = fontTexture;
    state.src = BlendFactor::SrcAlpha, state.dst = BlendFactor::OneMinusSrcAlpha, state.zWrite = false;
    state.cull = 0;
    AddSprites(state, kRenderQueueTransparent, 0, tm->transform()->position(), first);
}

void GlRendererImpl::AddBlobShadow(const glm::mat4& root, float radius, float alpha) {
    if (alpha <= 0.01f || radius <= 0) return;
    // The centre is the root's translation, raised slightly so the quad does not share its depth
    // with ground at that height. The fixed world axes below keep it level and unscaled however
    // the root is turned.
    Vector3 c = Vector3(root[3]) + Vector3(0, 0.02f, 0);
    Vector3 x{radius, 0, 0}, z{0, 0, radius};
    size_t first = staged.size();
    Quad(c - x - z, c + x - z, c + x + z, c - x + z, {0, 0}, {1, 1}, PackColor({1, 1, 1, alpha}));
    DrawState state;
    state.texture = blobTexture;
    state.src = BlendFactor::SrcAlpha, state.dst = BlendFactor::OneMinusSrcAlpha, state.zWrite = false;
    state.cull = 0;
    // Below every other transparent thing, so runners and effects blend over their shadows.
    AddSprites(state, 2501, -32768, c, first);
}

}  // namespace hr::gl
