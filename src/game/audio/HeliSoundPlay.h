// Plays the helicopter sound when the first racer ("opponent") runs into this object's trigger;
// later entries play nothing.
#pragma once

#include "core/Component.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class HeliSoundPlay : public Behaviour {
public:
    bool isPlayed = false;  ///< set once the sound has played

    void OnTriggerEnter(Collider* other) override;
    static void Bind(TypeBuilder<HeliSoundPlay>& b);
};

}  // namespace hr::game
