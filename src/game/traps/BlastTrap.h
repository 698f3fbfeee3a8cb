// The blast sensor: one box volume that travels with the racer the race controller gives it and
// notices deadly parts ahead. The last deadly part to come into range becomes the race
// controller's TrapToBlast, the part the blast power blows up; the power buttons are offered while
// deadly parts are in range. In levels with the drone set piece it also keeps the drone's two
// guide points beside the racer.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace hr {
class Collider;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class BlastTrap : public Behaviour {
public:
    static inline Ref<BlastTrap> instance;
    /// The box volume, in the sensor's own space: 40 wide, 70 high, 15 deep, 10 units ahead.
    static constexpr Vector3 kCenter{0, 0, 10};
    static constexpr Vector3 kSize{40, 70, 15};

    Ref<GameObject> drone;        ///< the drone set piece; only in levels that have one
    Ref<Transform> droneTarget;   ///< guide point ahead of the racer
    Ref<Transform> droneHome;     ///< guide point behind the racer
    Ref<GameObject> player;       ///< the racer the sensor follows (set by the race controller)

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<BlastTrap>& b);

private:
    bool RaceRunning() const;
};

}  // namespace hr::game
