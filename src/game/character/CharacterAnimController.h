// A runner's animation controller: the one owner of the character's animator parameters. Code
// that wants the character to run, stop, act or celebrate goes through its operations, so the
// parameter names live here. It also fades a racer that overlaps another one to partial
// transparency and back, switching the body material between opaque and fading blend modes.
//
// Fade cycle (fadingFlag):  0 --contact--> 1: fade out to 0.65 over 0.5 s, wait 1 s, fade in over
// 0.65 s --> 0 with the material opaque again. A contact that ends during the cycle moves 1 -> 2
// and starts one more fade-in. A racer that has reached the finish never fades.
#pragma once

#include <cstdint>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "render/Material.h"

namespace hr {
class Animator;
class Collider;
class Renderer;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class CharStateScript;

/// The character's basic animation state, sent to the animator as the integer "stateNum".
enum class AnimStates : int32_t { RUN, HANG_BRACED, HANG_FREE, CROUCH, CRAWL };

/// How a material blends: its blend factors, depth writes, keywords and render queue.
enum class BlendMode : int32_t { Opaque, Cutout, Fade, Transparent };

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

    // ---- basic state ----
    /// Sends a new basic state; the same state again sends nothing.
    void setCharAnimState(AnimStates animState);
    /// Restores a saved state. Always sent: the animator of a hidden model forgets its values.
    void setPervCharAnimState(AnimStates stats);
    void moveChar();                         ///< "moveChar" on
    void stopChar();                         ///< "moveChar" off

    // ---- actions: each raises its animator switch ----
    void jumpChar();
    void stepUpChar();
    void hangMoveOn_Xaxis();                 ///< "climbX" on
    void SetOfClimbX();                      ///< "climbX" off
    void hangClimbLadder();
    void hangClimbWall();
    void hangHopRight();
    void hangHopLeft();
    void hangHopUp();
    void climbOutOfHangToRun();
    void dropToFreeHang();
    void dropOutOfHangToRun();
    void dropOutOfFreeHang();
    void dropOutOfBracedHang();
    void wallRun();
    /// The switch named `animName` on (the three vaults share this).
    void vaultJumpChar(const std::string& animName);
    /// A speed-scaled action: the racer's path speed times `spdMultiplier`, and the clip played so
    /// that 90 % of it takes the time the racer needs to cover `distance` at that speed. A distance
    /// of 0 (the trigger found no waypoints) leaves the clip at its own speed.
    void SetAnimWithSpeed(float distance, const std::string& animName, float spdMultiplier);

    // ---- the action's path transform ----
    void animTransformStart(bool stats);     ///< "currentActionTime" 0; animTransforming (and its switch) = stats
    void TransformWithoutAnim();             ///< as animTransformStart(true), leaving the animator switch alone
    void ManuallyAnimOff();                  ///< "animTransforming" off: the transform ends at the next frame
    void animTransformComplete();            ///< tells the character its action is over

    /// Lowers every action flag and goes back to running (a runner that hopped along a ledge keeps hanging).
    void OffAllAnimation();
    /// The finish pose: actions lowered, then a random dance.
    void raceFinishAnim();

    // ---- fading ----
    void FadeOut();
    void FadeIn();
    void ResetFadeFlag();
    /// The body material's alpha (red, green and blue kept).
    void changeMotionBlur(float newValue);
    /// Sets blend factors, depth writes, keywords and render queue of `standardShaderMaterial`.
    static void ChangeRenderMode(Material* standardShaderMaterial, BlendMode blendMode);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    static void Bind(TypeBuilder<CharacterAnimController>& b);

private:
    void SetBool(const std::string& name, bool on);
    bool GetBool(const std::string& name) const;
    void SendState(AnimStates state);
    void ContactBegins(Collider* other);
    float Alpha() const;
};

}  // namespace hr::game
