// A trigger volume beside a swinging cutter: whenever the cutter reaches one end of its swing
// (local z beyond +-6) the volume heads for the side opposite the cutter, so it always marks the
// side the cutter is swinging away from.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class LeftCutterTrigger : public Behaviour {
public:
    Ref<Transform> movingPart;  ///< the swinging cutter
    float zPoint = 0;           ///< the local depth the volume heads for

    void LateUpdate() override;
    static void Bind(TypeBuilder<LeftCutterTrigger>& b);
};

}  // namespace hr::game
