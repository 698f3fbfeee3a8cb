// Cameras: projection settings, clearing and draw order. World math is left-handed (+Z forward);
// the matrices below follow GL (right-handed view space, clip z in -1..1), the view matrix mirroring Z.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "core/Component.h"
#include "core/ComponentList.h"
#include "core/Math.h"
#include "render/RenderTypes.h"

namespace hr {

template <class T>
class TypeBuilder;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
public:
    float fieldOfView = 60;                ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;  ///< Skybox draws the renderer's sky colours
    float depth = 0;                       ///< cameras draw in increasing depth
    bool orthographic = false;
    float orthographicSize = 5;            ///< half the view height in world units
    Rect rect{0, 0, 1, 1};                 ///< viewport in screen fractions
    int cullingMask = -1;                  ///< layers drawn (bit per layer)

    /// The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    /// Enabled cameras on active objects, in drawing order (depth, then creation).
    static std::vector<Camera*> allCameras();

    /// Width over height of the viewport on the current screen.
    float aspect() const;
    glm::mat4 viewMatrix() const;          ///< world to GL view space (Z mirrored)
    glm::mat4 projectionMatrix() const;    ///< GL clip space, from aspect()
    /// World point to viewport (0..1 across the viewport, z = distance along the view direction).
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// World point to screen pixels (origin bottom-left), z as above.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The ray through a viewport point (0..1): origin on the near plane, unit direction.
    void ViewportPointToRay(const Vector2& viewport, Vector3* origin, Vector3* direction) const;
    void ScreenPointToRay(const Vector2& screen, Vector3* origin, Vector3* direction) const;

    void OnEnable() override;
    void OnDisable() override;
    static void Bind(TypeBuilder<Camera>& b);

private:
    uint64_t order_ = 0;  // enabling order for equal depths
    ListSlot listSlot_;
};

}  // namespace hr
