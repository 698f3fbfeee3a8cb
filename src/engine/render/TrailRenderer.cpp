// Trail renderers: recording points behind a moving object and letting them age out.
#include "render/TrailRenderer.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Time.h"
#include "reflect/Registry.h"
#include "render/RenderInternal.h"
#include "render/RenderLists.h"

namespace hr {
// Keeps a list of timed world positions that Tick maintains and the drawing code reads through
// points(). An enabled trail sits in two lists, the base renderer's and the trails list, each with
// its own slot, and TickTrailRenderers walks the second, so a disabled trail neither records nor
// ages its points.
void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    RenderLists::Get().trails.Add(this, tickSlot_);
}

void TrailRenderer::OnDisable() {
    Renderer::OnDisable();
    RenderLists::Get().trails.Remove(tickSlot_);
}

void TrailRenderer::Clear() { points_.clear(); }

Vector3 TrailRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? points_[index].position : Vector3(0, 0, 0);
}

float TrailRenderer::WidthAt(float fraction) const { return hr::Lerp(startWidth, endWidth, fraction); }
Color TrailRenderer::ColorAt(float fraction) const { return hr::Lerp(startColor, endColor, fraction); }

void TrailRenderer::Tick(float now) {
    // Expiry runs before recording, so the distance test below compares against a point that is
    // still alive.
    points_.erase(std::remove_if(points_.begin(), points_.end(), [&](const TrailPoint& p) { return now - p.time > time; }),
                  points_.end());
    if (emitting) {
        Vector3 pos = transform()->position();
        // An empty trail records at once, whatever the distance; later points need
        // minVertexDistance from the last recorded one.
        if (points_.empty() || Distance(points_.back().position, pos) >= minVertexDistance) points_.push_back({pos, now});
    }
    // hadPoints_ spares a trail that has not recorded yet. Clear leaves it set, so clearing a
    // non-emitting autodestruct trail destroys its object on the next tick.
    if (!points_.empty()) hadPoints_ = true;
    else if (autodestruct && hadPoints_) Destroy(gameObject());
}

Bounds TrailRenderer::bounds() const {
    Bounds b{transform()->position(), {0, 0, 0}};
    for (const TrailPoint& p : points_) b.Encapsulate(p.position);
    return b;
}

void TrailRenderer::Bind(TypeBuilder<TrailRenderer>& b) {
    b.Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("autodestruct", &TrailRenderer::autodestruct)
        .Method("Clear", &TrailRenderer::Clear);
}

void detail::TickTrailRenderers() {
    // A tick may destroy its object, which happens after the frame.
    RenderLists::Get().trails.ForEach([](TrailRenderer* t) { t->Tick(Time::time); });
}

}  // namespace hr
