// Cameras: the list of enabled cameras, Camera::main, projection and picking.
#include "render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/GameObject.h"
#include "reflect/Registry.h"
#include "render/RenderLists.h"

namespace hr {

// Cameras join the shared camera list in OnEnable and leave it in OnDisable, and main and
// allCameras read that list. Every enabling takes a fresh order_, so a re-enabled camera sorts
// behind others of equal depth. World points pass through viewMatrix and projectionMatrix to the
// viewport, then to pixels; ScreenPointToRay and ViewportPointToRay go the other way, and both
// directions rest on aspect.
void Camera::OnEnable() {
    RenderLists& lists = RenderLists::Get();
    order_ = lists.nextCameraOrder++;
    lists.cameras.Add(this, listSlot_);
}

void Camera::OnDisable() { RenderLists::Get().cameras.Remove(listSlot_); }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = RenderLists::Get().cameras.Members();
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->order_ < b->order_;
    });
    return out;
}

Camera* Camera::main() {
    Camera* found = nullptr;
    RenderLists::Get().cameras.ForEach([&](Camera* c) {
        // The callback has no way to stop the walk here, so !found keeps the first match in list
        // order; depth plays no part.
        if (!found && c->gameObject()->CompareTag("MainCamera")) found = c;
    });
    return found;
}

float Camera::aspect() const {
    float h = rect.height * Screen::height;
    // A zero-height viewport yields 1 instead of a division by zero. Half the width of a 1920x1080
    // screen gives 960 / 1080, about 0.89.
    return h > 0 ? rect.width * Screen::width / h : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
    // Inverse of the camera's placement (no scale), then Z mirrored into GL's right-handed view.
    glm::mat4 rot = glm::mat4_cast(Inverse(transform()->rotation()));
    glm::mat4 view = glm::translate(rot, -transform()->position());
    // The mirror comes last: a point 5 units ahead has z = 5 after the rotation and -5 here, the
    // side the GLM projections look down.
    return glm::scale(glm::mat4(1.0f), Vector3(1, 1, -1)) * view;
}

glm::mat4 Camera::projectionMatrix() const {
    float a = aspect();
    // Keeps near above zero and far beyond near, since equal planes would divide by zero in the
    // matrix.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, n, f);
    return glm::perspective(glm::radians(fieldOfView), a, n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    glm::vec4 clip = projectionMatrix() * viewMatrix() * glm::vec4(world, 1);
    // In perspective w is the distance ahead, so it reaches zero in the camera's own plane. Behind
    // the camera it is negative and x and y come out mirrored; callers tell by the negative z.
    float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    float depthAlong = Dot(world - transform()->position(), transform()->forward());
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, depthAlong};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    // With rect x 0.5 and width 0.5 on a 1920-pixel screen, viewport x 0.5 lands on pixel 1440.
    return {(rect.x + v.x * rect.width) * Screen::width, (rect.y + v.y * rect.height) * Screen::height, v.z};
}

void Camera::ViewportPointToRay(const Vector2& viewport, Vector3* origin, Vector3* direction) const {
    float a = aspect();
    float sx = viewport.x * 2 - 1, sy = viewport.y * 2 - 1;
    Quaternion q = transform()->rotation();
    Vector3 pos = transform()->position();
    if (orthographic) {
        *origin = pos + Rotate(q, Vector3(sx * orthographicSize * a, sy * orthographicSize, nearClipPlane));
        *direction = transform()->forward();
        return;
    }
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    // With z = 1, scaling by nearClipPlane puts the origin exactly on the near plane, so
    // normalizing has to wait until the direction.
    Vector3 local{sx * t * a, sy * t, 1};
    *origin = pos + Rotate(q, local * nearClipPlane);
    *direction = Normalized(Rotate(q, local));
}

void Camera::ScreenPointToRay(const Vector2& screen, Vector3* origin, Vector3* direction) const {
    // Undoes WorldToScreenPoint's mapping; the lower limits avoid dividing by an empty screen or
    // rect.
    Vector2 vp{(screen.x / std::max(Screen::width, 1) - rect.x) / std::max(rect.width, 1e-6f),
               (screen.y / std::max(Screen::height, 1) - rect.y) / std::max(rect.height, 1e-6f)};
    ViewportPointToRay(vp, origin, direction);
}

void Camera::Bind(TypeBuilder<Camera>& b) {
    b.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("depth", &Camera::depth)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("rect", &Camera::rect)
        .Field("cullingMask", &Camera::cullingMask);
}

}  // namespace hr
