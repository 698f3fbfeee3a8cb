// A loose obstacle on the course: the first thing to touch it knocks it away (it gets a rigid body
// and, unless the other thing is an obstacle too, a push away from it and upward), and it is gone
// 5 seconds later. Later contacts do nothing.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace hr {
class Collider;
class Rigidbody;
struct Collision;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class ObstacleScript : public Behaviour {
public:
    float obstacle_mass = 1;  ///< mass given to the obstacle when it is knocked away
    Ref<Rigidbody> rig;       ///< empty until hit

    void Start() override;
    void OnTriggerEnter(Collider* other) override;
    void OnCollisionEnter(const Collision& collision) override;
    static void Bind(TypeBuilder<ObstacleScript>& b);

private:
    void Knock(Collider* other);
};

}  // namespace hr::game
