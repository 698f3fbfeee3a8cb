// Mesh renderers: bounds and registration.
#include "render/MeshRenderer.h"

#include "core/GameObject.h"
#include "reflect/Registry.h"

namespace hr {

Bounds MeshRenderer::bounds() const { return mesh ? WorldBoundsOf(transform(), mesh->bounds()) : Renderer::bounds(); }

void MeshRenderer::Bind(TypeBuilder<MeshRenderer>& b) { b.Field("mesh", &MeshRenderer::mesh); }

}  // namespace hr
