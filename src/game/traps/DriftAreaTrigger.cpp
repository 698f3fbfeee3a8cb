/*
 * Swaps the material on its own renderer once, a short delay after the player enters. Both trigger
 * callbacks lead to the same check, and the swap itself runs later through Invoke. A missing
 * renderer or material leaves the marking as it is.
 */
#include "game/traps/DriftAreaTrigger.h"

#include "core/GameObject.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"
#include "render/MeshRenderer.h"

namespace hr::game {

void DriftAreaTrigger::Bind(TypeBuilder<DriftAreaTrigger>& b) {
    b.Field("pre_DriftMat", &DriftAreaTrigger::pre_DriftMat)
        .Field("post_DriftMat", &DriftAreaTrigger::post_DriftMat)
        .Field("swapMaterial", &DriftAreaTrigger::swapMaterial)
        .Field("driftMesh", &DriftAreaTrigger::driftMesh)
        .Method("ShowPostMaterial", &DriftAreaTrigger::ShowPostMaterial);
}

void DriftAreaTrigger::Start() {
    driftMesh = GetComponent<MeshRenderer>();
    if (MeshRenderer* mesh = driftMesh.get(); mesh && pre_DriftMat) mesh->SetSharedMaterial(pre_DriftMat);
}

void DriftAreaTrigger::OnTriggerEnter(Collider* other) { OnTriggerStay(other); }

void DriftAreaTrigger::OnTriggerStay(Collider* other) {
    if (swapMaterial || !other || !other->CompareTag("Player")) return;
    // Set before the delayed call, so the stay events that arrive during the 0.35 s do not
    // schedule it again.
    swapMaterial = true;
    Invoke("ShowPostMaterial", kSwapDelay);
}

void DriftAreaTrigger::ShowPostMaterial() {
    if (MeshRenderer* mesh = driftMesh.get(); mesh && post_DriftMat) mesh->SetSharedMaterial(post_DriftMat);
}

}  // namespace hr::game
