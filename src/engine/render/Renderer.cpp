// Material slots and the material instance rule of renderers.
#include "render/Renderer.h"

#include "core/GameObject.h"
#include "reflect/Registry.h"
#include "render/RenderLists.h"

namespace hr {

// Manages a renderer's material slots, its world bounds and its place in the render list. Each
// slot has a flag in owned_ saying whether this renderer may change its material freely. Reading
// through material() or materials() copies an unowned material on first use, while the shared
// accessors hand out the original and clear the flag when they set one.
MaterialPtr Renderer::sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }

void Renderer::SetSharedMaterial(MaterialPtr m) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = std::move(m);
    if (!owned_.empty()) owned_[0] = 0;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> ms) {
    sharedMaterials = std::move(ms);
    owned_.clear();
}

MaterialPtr Renderer::OwnSlot(size_t i) {
    if (i >= sharedMaterials.size() || !sharedMaterials[i]) return nullptr;
    // The slot list is a public field and can change size on its own, so the flags are matched to
    // it here; added slots start unowned.
    owned_.resize(sharedMaterials.size(), 0);
    if (!owned_[i]) {
        auto copy = std::make_shared<Material>(*sharedMaterials[i]);
        copy->name = sharedMaterials[i]->name + " (Instance)";
        sharedMaterials[i] = std::move(copy);
        owned_[i] = 1;
    }
    return sharedMaterials[i];
}

MaterialPtr Renderer::material() { return OwnSlot(0); }

void Renderer::SetMaterial(MaterialPtr m) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = std::move(m);
    owned_.resize(sharedMaterials.size(), 0);
    // The given material counts as owned without a copy, so material() later returns this same
    // object.
    owned_[0] = 1;
}

std::vector<MaterialPtr> Renderer::materials() {
    std::vector<MaterialPtr> out;
    for (size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(OwnSlot(i));
    return out;
}

void Renderer::SetMaterials(std::vector<MaterialPtr> ms) {
    sharedMaterials = std::move(ms);
    owned_.assign(sharedMaterials.size(), 1);
}

Bounds Renderer::WorldBoundsOf(const Transform* t, const Bounds& local) {
    const glm::mat4& m = t->localToWorldMatrix();
    Vector3 lo = local.min(), hi = local.max();
    Bounds out{Vector3(m * glm::vec4(lo, 1)), {0, 0, 0}};
    // The bits of i pick the corner: 5 is binary 101, giving hi.x, lo.y, hi.z. Rotation can make
    // any corner the outermost, so all eight are needed; corner 0 seeded the box.
    for (int i = 1; i < 8; ++i) {
        Vector3 c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        out.Encapsulate(Vector3(m * glm::vec4(c, 1)));
    }
    return out;
}

Bounds Renderer::bounds() const { return Bounds{transform()->position(), {0, 0, 0}}; }

void Renderer::OnEnable() { RenderLists::Get().renderers.Add(this, drawSlot_); }
void Renderer::OnDisable() { RenderLists::Get().renderers.Remove(drawSlot_); }

void Renderer::Bind(TypeBuilder<Renderer>& b) {
    b.Field("materials", &Renderer::sharedMaterials)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("sortingOrder", &Renderer::sortingOrder);
}

}  // namespace hr
