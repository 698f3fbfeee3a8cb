// Bounds arithmetic.
#include "render/RenderTypes.h"

namespace hr {

// Tests and grows boxes through their corners, since only centre and size are stored; points on a
// face count as inside.
bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void Bounds::Encapsulate(const Vector3& p) {
    Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    *this = FromMinMax(lo, hi);
}

}  // namespace hr
