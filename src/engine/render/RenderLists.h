// What the renderer visits every frame, without walking the object tree: the enabled renderers,
// particle systems, 3D texts, lights and cameras on active objects, each list in the order its
// members were enabled. Components join in OnEnable and leave in OnDisable; the lists belong to the
// run (Runtime::State), so Runtime::Reset starts them afresh.
#pragma once

#include <cstdint>

#include "core/ComponentList.h"

namespace hr {

class Camera;
class Light;
class ParticleSystem;
class Renderer;
class TextMesh;
class TrailRenderer;

struct RenderLists {
    ComponentList<Renderer> renderers;  ///< mesh, skinned, trail and line renderers (Renderer::drawKind)
    ComponentList<ParticleSystem> particles;
    ComponentList<TextMesh> texts;
    ComponentList<Light> lights;
    ComponentList<Camera> cameras;
    ComponentList<TrailRenderer> trails;  ///< also in `renderers`; these record points every frame
    uint64_t nextCameraOrder = 1;         ///< cameras of equal depth draw in the order they were enabled
    uint32_t particleSeeds = 0;           ///< seeds handed out to particle systems without their own

    /// This run's lists.
    static RenderLists& Get();
};

}  // namespace hr
