// Small value types of the render models: bounds, and (from core, shared with the UI) rectangles,
// texture handles, text anchoring and the screen size.
#pragma once

#include "core/Math.h"
#include "core/Presentation.h"

namespace hr {

/// An axis-aligned box in 3D: centre and full size.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 size{0, 0, 0};

    Vector3 extents() const { return size * 0.5f; }
    Vector3 min() const { return center - size * 0.5f; }
    Vector3 max() const { return center + size * 0.5f; }
    bool Contains(const Vector3& p) const;
    /// Grows the box to hold a point.
    void Encapsulate(const Vector3& p);
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, hi - lo}; }
};

}  // namespace hr
