// A mesh drawn with its materials (our MeshRenderer carries its mesh itself).
#pragma once

#include <memory>

#include "render/Mesh.h"
#include "render/Renderer.h"

namespace hr {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(DrawKind::Mesh) {}
    std::shared_ptr<Mesh> mesh;  ///< scene field "mesh": "Cube", {"generator": ...}, or explicit arrays

    Bounds bounds() const override;
    static void Bind(TypeBuilder<MeshRenderer>& b);
};

}  // namespace hr
