// A sphere collider: `radius` around `center`. The largest axis of the lossy scale scales the radius.
#pragma once

#include "physics/Collider.h"

namespace hr {

class SphereCollider : public Collider {
public:
    Vector3 center{0, 0, 0};  ///< in the object's space
    float radius = 0.5f;      ///< before scale

    LocalShape localShape() const override;
    static void Bind(TypeBuilder<SphereCollider>& b);
};

}  // namespace hr
