// The common part of everything drawn in the 3D world: an enabled switch, the material slots and
// the material instance rule.
//
// Material instance rule: `sharedMaterial` is the asset the renderer was given and may be shared
// with other renderers. Reading `material()` gives this renderer its own copy of the shared
// material the first time (named "<name> (Instance)") and the same copy afterwards; changing it
// affects only this renderer. A material handed over with SetMaterial counts as this renderer's
// own, so reading `material()` afterwards returns it unchanged (two renderers given the same one
// keep sharing it). SetSharedMaterial puts a shared asset back into the slot.
#pragma once

#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/ComponentList.h"
#include "render/Material.h"
#include "render/RenderTypes.h"

namespace hr {

template <class T>
class TypeBuilder;

class Renderer : public Behaviour {
public:
    /// The kinds the renderer draws; it leaves renderers of other kinds alone.
    enum class DrawKind : uint8_t { Other, Mesh, Skinned, Trail, Line };
    explicit Renderer(DrawKind kind = DrawKind::Other) : drawKind_(kind) {}
    DrawKind drawKind() const { return drawKind_; }

    /// One material per sub-mesh; scene field "materials" (names or inline descriptions).
    std::vector<MaterialPtr> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;  ///< within one render queue, higher draws later

    /// The first shared material, or null.
    MaterialPtr sharedMaterial() const;
    void SetSharedMaterial(MaterialPtr m);
    void SetSharedMaterials(std::vector<MaterialPtr> ms);

    /// This renderer's own copy of the first material (made on first use), or null with no material.
    MaterialPtr material();
    /// Puts `m` into the first slot as this renderer's own material.
    void SetMaterial(MaterialPtr m);
    /// Own copies of every slot.
    std::vector<MaterialPtr> materials();
    void SetMaterials(std::vector<MaterialPtr> ms);

    /// World-space box around what is drawn (mesh bounds through the transform; a point otherwise).
    virtual Bounds bounds() const;

    /// Enabled renderers are in the renderer's list (RenderLists); a renderer kind that overrides
    /// these calls them too.
    void OnEnable() override;
    void OnDisable() override;
    static void Bind(TypeBuilder<Renderer>& b);

protected:
    /// The world-space box around a local box under a transform.
    static Bounds WorldBoundsOf(const Transform* t, const Bounds& local);

private:
    MaterialPtr OwnSlot(size_t i);
    std::vector<char> owned_;  // per slot: the slot holds this renderer's own material
    DrawKind drawKind_;
    ListSlot drawSlot_;
};

}  // namespace hr
