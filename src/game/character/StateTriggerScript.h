// A state trigger on the course: a runner inside it is switched to one basic animation state
// (running, hanging braced or free, crouching, crawling).
#pragma once

#include "core/Component.h"
#include "game/character/CharacterAnimController.h"

namespace hr {
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class StateTriggerScript : public Behaviour {
public:
    AnimStates chooseAnimState = AnimStates::RUN;

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;
    static void Bind(TypeBuilder<StateTriggerScript>& b);

private:
    void Apply(Collider* other);
};

}  // namespace hr::game
