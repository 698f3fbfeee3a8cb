// Line renderers: points, widths and colours.
#include "render/LineRenderer.h"

#include <algorithm>

#include "core/GameObject.h"
#include "reflect/Registry.h"

namespace hr {

// Stores a line's points and answers queries about them in world space. WorldPosition builds on
// GetPosition and bounds on WorldPosition, so the useWorldSpace choice is made in one place. A
// negative count empties the line, and growing it keeps the existing points.
void LineRenderer::SetPositionCount(int n) { positions.resize(static_cast<size_t>(std::max(n, 0)), Vector3(0, 0, 0)); }

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index >= 0 && index < positionCount()) positions[index] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[index] : Vector3(0, 0, 0);
}

Vector3 LineRenderer::WorldPosition(int index) const {
    Vector3 p = GetPosition(index);
    // In local mode the points follow the transform, so the result must not be kept across its
    // movement.
    return useWorldSpace ? p : transform()->TransformPoint(p);
}

float LineRenderer::WidthAt(float fraction) const { return hr::Lerp(startWidth, endWidth, fraction); }
Color LineRenderer::ColorAt(float fraction) const { return hr::Lerp(startColor, endColor, fraction); }

Bounds LineRenderer::bounds() const {
    // Without points there is nothing to start the box from, so the base class answers.
    if (positions.empty()) return Renderer::bounds();
    // Starts as a zero-size box on the first point; starting at the origin would stretch it to
    // include (0, 0, 0).
    Bounds b{WorldPosition(0), {0, 0, 0}};
    for (int i = 1; i < positionCount(); ++i) b.Encapsulate(WorldPosition(i));
    return b;
}

void LineRenderer::Bind(TypeBuilder<LineRenderer>& b) {
    b.Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Method("SetPositionCount", &LineRenderer::SetPositionCount);
}

}  // namespace hr
