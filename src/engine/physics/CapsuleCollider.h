// A capsule collider: a cylinder with round ends, `height` end to end (at least twice the radius)
// along the object's X, Y or Z axis (`direction` 0, 1 or 2). The scale along that axis scales the
// height; the larger of the other two scales the radius.
#pragma once

#include "physics/Collider.h"

namespace hr {

class CapsuleCollider : public Collider {
public:
    Vector3 center{0, 0, 0};  ///< in the object's space
    float radius = 0.5f;      ///< before scale
    float height = 2;         ///< end to end, before scale
    int direction = 1;        ///< 0 = X, 1 = Y, 2 = Z; other values are reported and read as Y

    LocalShape localShape() const override;
    void OnEnable() override;
    static void Bind(TypeBuilder<CapsuleCollider>& b);
};

}  // namespace hr
