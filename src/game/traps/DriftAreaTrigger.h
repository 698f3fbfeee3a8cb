// A drift area's marking on the road: it shows `pre_DriftMat` until the player's racer drives in,
// and `post_DriftMat` from 0.35 s after that.
#pragma once

#include "core/Component.h"
#include "core/Object.h"
#include "render/Material.h"

namespace hr {
class MeshRenderer;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class DriftAreaTrigger : public Behaviour {
public:
    static constexpr float kSwapDelay = 0.35f;

    MaterialPtr pre_DriftMat;   ///< the marking before the player drives in
    MaterialPtr post_DriftMat;  ///< and after
    bool swapMaterial = false;  ///< the player has been inside
    Ref<MeshRenderer> driftMesh;///< this object's own renderer, found at start

    /// Shows the marking after the drive-in (invoked by name).
    void ShowPostMaterial();

    void Start() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;
    static void Bind(TypeBuilder<DriftAreaTrigger>& b);
};

}  // namespace hr::game
