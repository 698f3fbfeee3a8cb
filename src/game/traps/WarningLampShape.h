// The shape cue of a warning lamp. A lamp holds three plates that all show the trap's shared light
// material: a square with an X, a triangle and a circle. This component shows the one plate whose
// stage colour (the status's red, yellow or green material) is nearest the lamp's present colour,
// so players who cannot tell the colours apart read the stage from the shape. The lamp's glow light
// takes the same colour.
#pragma once

#include "core/Component.h"
#include "core/Object.h"
#include "game/traps/TrapStatus.h"

namespace hr {
class GameObject;
class Light;
class MeshRenderer;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class WarningLampShape : public Behaviour {
public:
    Ref<TrapStatus> statusRef;    ///< whose stage materials the colour is compared with; unset: the
                                  ///< status found on the lamp's object or above it, at start
    Ref<MeshRenderer> lampMesh;   ///< one of the lamp's plates: its material is the colour shown
    Ref<GameObject> redShape;     ///< the square with an X
    Ref<GameObject> yellowShape;  ///< the triangle
    Ref<GameObject> greenShape;   ///< the circle
    Ref<Light> glowLight;         ///< optional point light tinted with the lamp

    void Start() override;
    void LateUpdate() override;

    /// The stage whose material colour lies nearest `c` (RED when the status has no materials).
    static TrapStatus::trapStage NearestStage(const Color& c, const TrapStatus& status);

    static void Bind(TypeBuilder<WarningLampShape>& b);

private:
    // The materials the stage is worked out from (the lamp's, then the status's red, yellow and
    // green), with their versions and colours as last seen: while none changed, the stage stands.
    struct Seen {
        MaterialPtr mats[4];
        uint64_t versions[4] = {};
        Color colours[4];
        /// Takes in what changed since the last look; whether anything did.
        bool Update(const MaterialPtr* const (&now)[4]);
    };
    Seen seen_;
    TrapStatus::trapStage stage_ = TrapStatus::trapStage::RED;
};

}  // namespace hr::game
