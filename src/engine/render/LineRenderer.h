// A polyline with widths and colours blended from start to end.
#pragma once

#include <vector>

#include "core/Math.h"
#include "render/Renderer.h"

namespace hr {

class LineRenderer : public Renderer {
public:
    LineRenderer() : Renderer(DrawKind::Line) {}
    std::vector<Vector3> positions;  ///< scene field "positions"
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;       ///< positions in world space, else in this transform's space
    bool loop = false;               ///< join the last point to the first

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n);    ///< new points start at the origin
    void SetPosition(int index, const Vector3& p);  ///< out-of-range indices are ignored
    Vector3 GetPosition(int index) const;           ///< zero when out of range
    void SetPositions(const std::vector<Vector3>& ps) { positions = ps; }
    /// A point in world space, whatever the space setting.
    Vector3 WorldPosition(int index) const;
    float WidthAt(float fraction) const;  ///< 0 start, 1 end
    Color ColorAt(float fraction) const;

    Bounds bounds() const override;
    static void Bind(TypeBuilder<LineRenderer>& b);
};

}  // namespace hr
