// A character drawn as a rig of primitives posed by the animator: `rig` names the kind of rig
// (e.g. "Runner"); the renderer builds its parts and poses them from the Animator on this object or
// an ancestor (current state, clip name, normalised time and the transition in progress).
// An optional mesh is drawn as well (props baked into the character).
#pragma once

#include <memory>
#include <string>

#include "render/Mesh.h"
#include "render/Renderer.h"

namespace hr {

class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() : Renderer(DrawKind::Skinned) {}
    std::string rig;                ///< rig kind name; "" draws only `mesh`
    std::shared_ptr<Mesh> mesh;     ///< optional extra mesh
    Bounds localBounds{{0, 1, 0}, {1, 2, 1}};  ///< the posed rig's extent in local space
    bool updateWhenOffscreen = false;

    Bounds bounds() const override;
    static void Bind(TypeBuilder<SkinnedMeshRenderer>& b);
};

}  // namespace hr
