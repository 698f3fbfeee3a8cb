// A mesh collider collides as the box of its mesh's bounds (no concave meshes: the game uses mesh
// colliders on wheels and props, where the bounds are close enough).
//
// The bounds live in the collider's own fields, `center` and `size`, in the object's space, so scene
// files can give them. A module that owns meshes (the renderer) installs a bounds source with
// SetBoundsSource; from then on each time the collider is enabled, and on RefreshBoundsFromMesh(),
// it asks the source for the bounds of the mesh on its object and, when there is one, takes them.
#pragma once

#include "physics/Collider.h"

namespace hr {

class GameObject;

class MeshCollider : public Collider {
public:
    Vector3 center{0, 0, 0};  ///< mesh bounds centre, in the object's space
    Vector3 size{1, 1, 1};    ///< mesh bounds size, before scale

    /// Fills the object-space bounds of the mesh shown by `object`; false when it has none.
    using BoundsSource = bool (*)(const GameObject& object, Vector3* center, Vector3* size);
    /// Installs (or with null removes) the source of mesh bounds.
    static void SetBoundsSource(BoundsSource source);
    /// Takes `center` and `size` from the mesh again; returns false (fields unchanged) without one.
    bool RefreshBoundsFromMesh();

    LocalShape localShape() const override;
    void OnEnable() override;
    static void Bind(TypeBuilder<MeshCollider>& b);

private:
    static inline BoundsSource boundsSource_ = nullptr;
};

}  // namespace hr
