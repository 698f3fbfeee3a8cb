// A runner's animation controller: the one owner of the character's animator parameters. Code
// that wants the character to run, stop, act or celebrate goes through its operations, so the
// parameter names live here.
#pragma once

#include <cstdint>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "render/Material.h"

namespace hr {
class Animator;
class Renderer;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class CharStateScript;

/// The character's basic animation state, sent to the animator as the integer "stateNum".
enum class AnimStates : int32_t { RUN, HANG_BRACED, HANG_FREE, CROUCH, CRAWL };

class CharacterAnimController : public Behaviour {
public:
    Ref<Animator> charAnimator;
    Ref<CharStateScript> charState;
    AnimStates currentState = AnimStates::RUN;  ///< the state last sent
    bool animTransforming = false;              ///< an action's path transform is running
    Ref<Renderer> _body;                        ///< the running model's renderer
    Ref<Renderer> flying_body;                  ///< the flying model's renderer
    MaterialPtr _material;                      ///< the body's own material, shared by both models
    int fadingFlag = 0;                         ///< 0 not fading, 1 faded out by contact, 2 fading back in
    AnimStates pervStats = AnimStates::RUN;     ///< the state to restore when a crashed runner drops back in

    /// Sends a new basic state; the same state again sends nothing.
    void setCharAnimState(AnimStates animState);
    /// Restores a saved state. Always sent: the animator of a hidden model forgets its values.
    void setPervCharAnimState(AnimStates stats);
    void moveChar();
    void stopChar();
    /// Lowers every action flag and goes back to running (a runner that hopped along a ledge keeps hanging).
    void OffAllAnimation();
    /// The finish pose: actions lowered, then a random dance.
    void raceFinishAnim();

    void Start() override;
    static void Bind(TypeBuilder<CharacterAnimController>& b);

private:
    void SetBool(const std::string& name, bool on);
    void SendState(AnimStates state);
};

}  // namespace hr::game
