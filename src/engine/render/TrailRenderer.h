// A trail behind a moving object: world positions recorded while emitting, dropped after `time`
// seconds. Points are recorded in the end-of-frame phase; the renderer draws them oldest first
// and then the object's present position as the head.
#pragma once

#include <vector>

#include "core/Math.h"
#include "render/Renderer.h"

namespace hr {

struct TrailPoint {
    Vector3 position{0, 0, 0};
    float time = 0;  ///< scaled game time when recorded
};

class TrailRenderer : public Renderer {
public:
    TrailRenderer() : Renderer(DrawKind::Trail) {}
    float time = 5;                  ///< seconds a point lives
    float startWidth = 1;            ///< width at the head
    float endWidth = 1;              ///< width at the oldest point
    Color startColor = Color::White();
    Color endColor = Color::White();
    float minVertexDistance = 0.1f;  ///< a new point is recorded once the object moved this far
    bool emitting = true;
    bool autodestruct = false;       ///< destroy the object once no point is left and it stopped moving

    void Clear();
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;
    const std::vector<TrailPoint>& points() const { return points_; }
    /// Width and colour at a fraction along the trail (0 head, 1 tail).
    float WidthAt(float fraction) const;
    Color ColorAt(float fraction) const;

    /// Records the present position and drops old points (the frame hook calls this).
    void Tick(float now);

    void OnEnable() override;
    void OnDisable() override;
    Bounds bounds() const override;
    static void Bind(TypeBuilder<TrailRenderer>& b);

private:
    std::vector<TrailPoint> points_;
    bool hadPoints_ = false;
    ListSlot tickSlot_;
};

}  // namespace hr
