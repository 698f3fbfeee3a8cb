// A box collider: `size` along the object's axes around `center`, both in the object's own space.
#pragma once

#include "physics/Collider.h"

namespace hr {

class BoxCollider : public Collider {
public:
    Vector3 center{0, 0, 0};  ///< in the object's space
    Vector3 size{1, 1, 1};    ///< edge lengths before scale

    LocalShape localShape() const override;
    static void Bind(TypeBuilder<BoxCollider>& b);
};

}  // namespace hr
