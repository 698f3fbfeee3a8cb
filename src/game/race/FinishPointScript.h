// The finish trigger's data, filled in the scene: where the finishers come to rest and whether the
// finish is a ship that carries the group away.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace hr {
class Transform;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class FinishPointScript : public Behaviour {
public:
    std::vector<Ref<Transform>> endPoints;  ///< resting places of the first, second, ... finisher
    bool ship = false;                      ///< the finish is a ship that carries the racers away
    bool hideObj = false;                   ///< ship finish: hide each racer at its finish stance
    float finishDur = 0.25f;                  ///< ship finish: seconds until a racer's object is switched off

    static void Bind(TypeBuilder<FinishPointScript>& b);
};

}  // namespace hr::game
