// Position, rotation and scale of a game object relative to its parent, the parent link and the
// ordered children. World values are derived from the chain of parents (cached until any transform
// in the world changes).
#pragma once

#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "core/Component.h"
#include "core/Math.h"

namespace hr {
namespace detail {
struct Copier;
}
class SceneLoader;

enum class Space { World, Self };
class GameObject;
void DontDestroyOnLoad(GameObject* obj);

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    // ---- local values ----
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    Vector3 localEulerAngles() const;
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& degrees);

    // ---- world values ----
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const;  ///< degrees, each in [0, 360)
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const;  ///< world +Z of this transform
    Vector3 right() const;    ///< world +X
    Vector3 up() const;       ///< world +Y
    void SetForward(const Vector3& direction);

    Vector3 TransformPoint(const Vector3& localPoint) const;
    Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
    Vector3 TransformDirection(const Vector3& localDirection) const;  ///< rotation only
    Vector3 InverseTransformDirection(const Vector3& worldDirection) const;
    Vector3 TransformVector(const Vector3& localVector) const;  ///< rotation and scale
    const glm::mat4& localToWorldMatrix() const;

    void Translate(const Vector3& delta, Space space = Space::Self);
    /// Rotates by Euler degrees, about this transform's own axes (Self) or the world's.
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    /// Turns forward towards a point (up as close to worldUp as possible).
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = vec3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = vec3::up);

    // ---- hierarchy ----
    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world placement is kept, else the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;  ///< true for itself too
    /// Finds a descendant by a path of child names ("Arm/Hand"); null when absent.
    Transform* Find(std::string_view path) const;

    /// Bumped whenever any transform changes; world caches compare against it.
    static uint64_t changeEpoch() { return epoch_; }
    /// Bumped whenever a transform gains or loses a parent or a child, or an object's transform is
    /// replaced: what keeps a walk order of a tree knows it still holds while this stays the same.
    static uint64_t hierarchyEpoch() { return hierarchyEpoch_; }

    /// Whether this is a RectTransform: lets the UI's per-frame layout tell one without a cast.
    bool isRectTransform() const { return isRect_; }

protected:
    bool isRect_ = false;  // set by RectTransform's constructor

private:
    friend class GameObject;
    friend class Runtime;
    friend void DontDestroyOnLoad(GameObject* obj);
    friend struct detail::Copier;
    friend class SceneLoader;
    void Changed() { ++epoch_; }
    static void HierarchyChanged() { ++hierarchyEpoch_; }
    void UpdateCache() const;
    void DetachFromParentList();

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable uint64_t cacheEpoch_ = 0;
    mutable glm::mat4 world_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    // What the world values were last worked out from: when the epoch moved on but none of these
    // did (something else in the world changed), the cached values still hold.
    mutable uint64_t stamp_ = 0;  // unique to each computation of world_ (0: never computed)
    mutable uint64_t parentStamp_ = 0;
    mutable const Transform* cachedParent_ = nullptr;
    mutable Vector3 cachedPosition_{0, 0, 0};
    mutable Quaternion cachedRotation_{1, 0, 0, 0};
    mutable Vector3 cachedScale_{1, 1, 1};
    static inline uint64_t epoch_ = 1;
    static inline uint64_t hierarchyEpoch_ = 1;
    static inline uint64_t nextStamp_ = 1;
};

}  // namespace hr
