// A runner's death sensor. Anything tagged "dead" that touches it crashes the runner and ends the
// level, unless a power protects the racers: during a flight nothing happens, and in fever mode
// (the blast-power run) the deadly part is smashed and switched off instead. Only the first crash
// of a level counts: the race controller's isCrashed blocks the rest until it is cleared.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace hr {
class Collider;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class CharStateScript;

class DeadTrigger : public Behaviour {
public:
    Ref<CharStateScript> charStateScript;  ///< the runner: the character state of the sensor's root, taken at start

    void Start() override;
    void OnTriggerEnter(Collider* other) override;
    static void Bind(TypeBuilder<DeadTrigger>& b);

private:
    bool FlightProtects() const;
};

}  // namespace hr::game
