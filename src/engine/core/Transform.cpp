// Transform: local values, derived world values and the parent/children links.
#include "core/Transform.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/GameObject.h"
#include "core/Scene.h"

namespace hr {

Transform::~Transform() = default;

void Transform::SetLocalPosition(const Vector3& p) { localPosition_ = p; Changed(); }
// Normalized on the way in, because the inverse rotations and matrices built from it expect unit
// length.
void Transform::SetLocalRotation(const Quaternion& q) { localRotation_ = Normalize(q); Changed(); }
void Transform::SetLocalScale(const Vector3& s) { localScale_ = s; Changed(); }
Vector3 Transform::localEulerAngles() const { return EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Euler(d)); }

namespace {
// Bitwise, so a value that changed only in the sign of a zero (or a NaN) counts as changed.
template <class V>
bool SameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}
}  // namespace

// Brings the world values up to date on demand, ancestors first. A transform gets a new stamp only
// when its world values are recomputed, so a child can tell from its parent's stamp whether its
// own cached values still hold.
void Transform::UpdateCache() const {
    // Nothing has changed since the last check. This holds only if every change to a local value
    // or a parent link moves epoch_ on, so new code that writes those fields must signal it as the
    // setters do.
    if (cacheEpoch_ == epoch_) return;
    // The parent must go first: its stamp is compared and its matrix read below.
    if (parent_) parent_->UpdateCache();
    const uint64_t parentStamp = parent_ ? parent_->stamp_ : 0;
    // A stamp of 0 means nothing has been computed yet, so the cached inputs can't be compared.
    if (stamp_ != 0 && cachedParent_ == parent_ && parentStamp_ == parentStamp &&
        SameBits(cachedPosition_, localPosition_) && SameBits(cachedRotation_, localRotation_) &&
        SameBits(cachedScale_, localScale_)) {
        cacheEpoch_ = epoch_;  // the same inputs give the same world values
        return;
    }
    // Applied right to left: scale, then rotation, then translation. With scale 2, no rotation and
    // position (5,0,0), the local point (1,0,0) lands at (7,0,0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_) {
        world_ = parent_->world_ * local;
        // Rotation is composed apart from the matrix, which also carries scale. Normalizing stops
        // rounding errors from growing down a deep chain.
        worldRotation_ = Normalize(parent_->worldRotation_ * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    stamp_ = nextStamp_++;
    parentStamp_ = parentStamp;
    cachedParent_ = parent_;
    cachedPosition_ = localPosition_;
    cachedRotation_ = localRotation_;
    cachedScale_ = localScale_;
    cacheEpoch_ = epoch_;
}

const glm::mat4& Transform::localToWorldMatrix() const {
    UpdateCache();
    return world_;
}

Vector3 Transform::position() const {
    UpdateCache();
    // The fourth column of the matrix holds the translation.
    return Vector3(world_[3]);
}

Quaternion Transform::rotation() const {
    UpdateCache();
    return worldRotation_;
}

Vector3 Transform::eulerAngles() const { return EulerAngles(rotation()); }

// Multiplies the scales up the chain axis by axis and ignores rotation, so it is only approximate
// below a rotated parent with uneven scale.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? Inverse(parent_->rotation()) * q : q);
}

void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Euler(d)); }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::forward() const { return hr::Rotate(rotation(), vec3::forward); }
Vector3 Transform::right() const { return hr::Rotate(rotation(), vec3::right); }
Vector3 Transform::up() const { return hr::Rotate(rotation(), vec3::up); }
void Transform::SetForward(const Vector3& d) { SetRotation(LookRotation(d)); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Undo the chain step by step so zero scales do not poison the result with NaNs.
    Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    // Reverses the matrix order: translation off first, then rotation, then scale. At position
    // (10,0,0) with scale 2 and no rotation, (14,0,0) becomes (4,0,0), then (2,0,0). An axis with
    // zero scale gives 0.
    local = hr::Rotate(Inverse(localRotation_), local - localPosition_);
    for (int i = 0; i < 3; ++i) local[i] = localScale_[i] != 0 ? local[i] / localScale_[i] : 0;
    return local;
}

Vector3 Transform::TransformDirection(const Vector3& d) const { return hr::Rotate(rotation(), d); }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return hr::Rotate(Inverse(rotation()), d); }
Vector3 Transform::TransformVector(const Vector3& v) const {
    // A w of 0 leaves out the translation but keeps scale, unlike TransformDirection, which only
    // rotates.
    return Vector3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}

void Transform::Translate(const Vector3& delta, Space space) {
    // Space::Self turns the delta by the world rotation without scaling it, so its length is in
    // world units.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

// Multiplying on the right turns about the object's own axes; multiplying on the left turns about
// the world's.
void Transform::Rotate(const Vector3& euler, Space space) {
    Quaternion q = Euler(euler);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * AngleAxis(degrees, axis));
    else
        SetRotation(AngleAxis(degrees, axis) * rotation());
}

// Swings the offset from the point, then turns the object by the same amount. Half a turn about
// the y axis through the origin takes (2,0,0) to (-2,0,0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = AngleAxis(degrees, axis);
    SetPosition(point + hr::Rotate(q, position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& p, const Vector3& worldUp) {
    Vector3 d = p - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays
    // as it is.
    if (SqrMagnitude(d) < 1e-12f) return;
    SetRotation(LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) { LookAt(target.position(), worldUp); }

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& c = parent_->children_;
        // If the item is not in the list, this gives the list's size.
        return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
    }
    if (Scene* s = gameObject()->scene()) {
        auto& r = s->roots;
        return static_cast<int>(std::find(r.begin(), r.end(), gameObject()) - r.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    HierarchyChanged();
    auto move = [&](auto& list, auto item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the removal, so the list's size is a valid slot meaning last. In a list of
        // four, index 10 becomes 3 and the item is appended.
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, item);
    };
    if (parent_)
        move(parent_->children_, this);
    else if (Scene* s = gameObject()->scene())
        move(s->roots, gameObject());
}

// Relies on the clamp in SetSiblingIndex to bring the huge index down to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// Walks one name per level. An empty path gives this transform, and a missing name gives null.
// Only the first child with a matching name is followed, so "a/b" fails if b sits under a second
// child called a.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject()->name == part) { next = c; break; }
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// Removes this transform from its parent's children, or its object from the scene's roots. parent_
// and scene_ keep their old values, so the caller has to set the new links.
void Transform::DetachFromParentList() {
    HierarchyChanged();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    } else if (GameObject* go = gameObject(); go && go->scene_) {
        auto& r = go->scene_->roots;
        r.erase(std::remove(r.begin(), r.end(), go), r.end());
    }
}

}  // namespace hr
