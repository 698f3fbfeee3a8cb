// The neck bobble of a character: a nod ahead or behind with an elastic ease, then back to the
// neck's rest pose after a pause.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Routine.h"

namespace hr {
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class NeckScript : public Behaviour {
public:
    static inline Ref<NeckScript> instance;
    Ref<Transform> neck;                         ///< its own transform, taken when it wakes
    Quaternion initialLocalRotation = Identity();///< the rest pose, taken at start
    bool resetRotation = false;                  ///< easing back to the rest pose

    void bobbleAhead();
    void bobbleBehind();
    /// Stops the nod and the return to rest.
    void stopReset();
    /// Waits 0.55 s, eases back to rest for 1 s, then snaps to it.
    Routine delayResetRotation();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<NeckScript>& b);

private:
    void Bobble(float degrees);
    RoutineHandle resetRoutine_;
};

}  // namespace hr::game
