// Skinned (rigged) renderers: bounds and registration.
#include "render/SkinnedMeshRenderer.h"

#include "core/GameObject.h"
#include "reflect/Registry.h"

namespace hr {

// The box is localBounds carried through the transform, with neither the rig's pose nor the extra
// mesh consulted, so localBounds has to enclose everything the character can reach.
Bounds SkinnedMeshRenderer::bounds() const { return WorldBoundsOf(transform(), localBounds); }

void SkinnedMeshRenderer::Bind(TypeBuilder<SkinnedMeshRenderer>& b) {
    b.Field("rig", &SkinnedMeshRenderer::rig)
        .Field("mesh", &SkinnedMeshRenderer::mesh)
        .Field("localBounds", &SkinnedMeshRenderer::localBounds)
        .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
}

}  // namespace hr
