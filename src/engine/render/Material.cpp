// Material properties, keywords, copying and blending, and the shared material assets.
#include "render/Material.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "core/Content.h"
#include "render/MaterialJson.h"

namespace hr {

// A material is a shader name plus a list of named, typed properties, keywords and a render queue.
// Setters go through Slot, which finds or adds the property, sets its kind and calls Touch;
// getters go through Find and fall back to a default when the name is absent or the kind differs.
// Materials hands out shared instances by name, first from those added in code, then from those
// read from the content folder.
Material::Material() = default;
Material::Material(std::string shaderName) : shader_(std::move(shaderName)) {}
// Members are listed by hand, so a new one that should be copied must be added here and in
// operator= as well.
Material::Material(const Material& other)
    : name(other.name), shader_(other.shader_), props_(other.props_), keywords_(other.keywords_),
      renderQueue_(other.renderQueue_) {}

Material& Material::operator=(const Material& other) {
    if (this == &other) return *this;
    name = other.name;
    shader_ = other.shader_;
    props_ = other.props_;
    keywords_ = other.keywords_;
    renderQueue_ = other.renderQueue_;
    Touch();
    return *this;
}

void Material::SetShader(std::string shaderName) {
    shader_ = std::move(shaderName);
    Touch();
}

// ---- properties ---------------------------------------------------------------------------------

Material::Property* Material::Find(const std::string& prop) {
    // A linear search. The pointer aims into props_, so it is valid only until a property is added
    // or the list is replaced.
    for (Property& p : props_)
        if (p.name == prop) return &p;
    return nullptr;
}

const Material::Property* Material::Find(const std::string& prop) const {
    return const_cast<Material*>(this)->Find(prop);
}

Material::Property& Material::Slot(const std::string& prop, PropertyKind kind) {
    Property* p = Find(prop);
    if (!p) {
        // A new property starts with zeroed values. The returned reference must be used before
        // another Slot call, as growth of the vector can move it.
        props_.push_back(Property{prop, kind, {}, 0, {0, 0, 0, 0}, {}});
        p = &props_.back();
    }
    p->kind = kind;  // setting a property with another kind re-types it
    Touch();
    return *p;
}

bool Material::HasProperty(const std::string& prop) const { return Find(prop) != nullptr; }

void Material::SetColor(const std::string& prop, const Color& c) { Slot(prop, PropertyKind::Color).color = c; }
Color Material::GetColor(const std::string& prop) const {
    const Property* p = Find(prop);
    return p && p->kind == PropertyKind::Color ? p->color : Color::Clear();
}

void Material::SetFloat(const std::string& prop, float v) { Slot(prop, PropertyKind::Float).number = v; }
float Material::GetFloat(const std::string& prop) const {
    const Property* p = Find(prop);
    // Ints share the number field with floats, so both kinds can be read here; other kinds read as
    // 0.
    return p && (p->kind == PropertyKind::Float || p->kind == PropertyKind::Int) ? p->number : 0.0f;
}

void Material::SetInt(const std::string& prop, int v) { Slot(prop, PropertyKind::Int).number = float(v); }
// Rounds to nearest, halves away from zero: a float property of 2.5 reads as 3.
int Material::GetInt(const std::string& prop) const { return static_cast<int>(std::lround(GetFloat(prop))); }

void Material::SetVector(const std::string& prop, const Vector4& v) { Slot(prop, PropertyKind::Vector).vector = v; }
Vector4 Material::GetVector(const std::string& prop) const {
    const Property* p = Find(prop);
    return p && p->kind == PropertyKind::Vector ? p->vector : Vector4(0, 0, 0, 0);
}

void Material::SetTexture(const std::string& prop, const TextureRef& t) { Slot(prop, PropertyKind::Texture).texture = t; }
TextureRef Material::GetTexture(const std::string& prop) const {
    const Property* p = Find(prop);
    return p && p->kind == PropertyKind::Texture ? p->texture : TextureRef{};
}

Color Material::color() const {
    const Property* p = Find("_Color");
    // Defaults to white, unlike GetColor, which returns Color::Clear() for a missing property.
    return p && p->kind == PropertyKind::Color ? p->color : Color::White();
}

// ---- keywords and queue -------------------------------------------------------------------------

void Material::EnableKeyword(const std::string& keyword) {
    // Refusing duplicates is what lets DisableKeyword erase a single entry. An unchanged list also
    // skips Touch.
    if (IsKeywordEnabled(keyword)) return;
    keywords_.push_back(keyword);
    Touch();
}

void Material::DisableKeyword(const std::string& keyword) {
    auto it = std::find(keywords_.begin(), keywords_.end(), keyword);
    if (it == keywords_.end()) return;
    keywords_.erase(it);
    Touch();
}

bool Material::IsKeywordEnabled(const std::string& keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::SetRenderQueue(int queue) {
    // Every negative value is stored as -1, which leaves the choice to effectiveRenderQueue.
    renderQueue_ = queue < 0 ? -1 : queue;
    Touch();
}

int Material::effectiveRenderQueue() const {
    if (renderQueue_ >= 0) return renderQueue_;
    // "Transparent" and "Particle" match anywhere in the shader name, "UI" only at its start:
    // "UI/Default" counts as transparent, "Custom/UI" as geometry.
    bool transparentShader = shader_.find("Transparent") != std::string::npos ||
                             shader_.find("Particle") != std::string::npos || shader_.find("UI") == 0;
    return transparentShader ? kRenderQueueTransparent : kRenderQueueGeometry;
}

BlendState Material::blendState() const {
    BlendState s;
    auto factor = [](int v, BlendFactor fallback) {
        // Checks the range before the cast, so a stored 12 becomes the fallback, not an invalid
        // enum value. A property that is absent leaves BlendState's own default instead.
        return v >= 0 && v <= 10 ? static_cast<BlendFactor>(v) : fallback;
    };
    if (HasProperty("_SrcBlend")) s.src = factor(GetInt("_SrcBlend"), BlendFactor::One);
    if (HasProperty("_DstBlend")) s.dst = factor(GetInt("_DstBlend"), BlendFactor::Zero);
    if (HasProperty("_ZWrite")) s.zWrite = GetInt("_ZWrite") != 0;
    return s;
}

// ---- copying and blending -----------------------------------------------------------------------

void Material::CopyPropertiesFromMaterial(const Material& other) {
    if (this == &other) return;
    // The name and shader stay as they are; only properties, keywords and queue are replaced.
    props_ = other.props_;
    keywords_ = other.keywords_;
    renderQueue_ = other.renderQueue_;
    Touch();
}

void Material::Lerp(const Material& a, const Material& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Read both ends before writing, since either may be this material.
    std::vector<Property> from = a.props_;
    // Also a copy because findIn returns pointers into it, which must survive Slot growing props_
    // when b is this material.
    const std::vector<Property> to = b.props_;
    auto findIn = [](const std::vector<Property>& v, const std::string& n) -> const Property* {
        for (const Property& p : v)
            if (p.name == n) return &p;
        return nullptr;
    };
    auto blend = [&](const Property& p, const Property* q) {
        Property& dst = Slot(p.name, p.kind);
        // Without a partner of the same kind the value is taken whole, whatever t is. With one,
        // floats 2 and 6 at t = 0.25 give 3.
        bool same = q && q->kind == p.kind;
        switch (p.kind) {
            // The unclamped version is enough, since t was clamped on entry.
            case PropertyKind::Color: dst.color = same ? hr::LerpUnclamped(p.color, q->color, t) : p.color; break;
            case PropertyKind::Float: dst.number = same ? p.number + (q->number - p.number) * t : p.number; break;
            case PropertyKind::Vector: dst.vector = same ? p.vector + (q->vector - p.vector) * t : p.vector; break;
            default: break;  // ints and textures are not blended
        }
    };
    for (const Property& p : from)
        if (p.kind == PropertyKind::Color || p.kind == PropertyKind::Float || p.kind == PropertyKind::Vector)
            blend(p, findIn(to, p.name));
    // Properties found only in b are taken at full value, even at t = 0. Those of this material
    // that are in neither end stay untouched.
    for (const Property& q : to)
        if (!findIn(from, q.name) && (q.kind == PropertyKind::Color || q.kind == PropertyKind::Float ||
                                      q.kind == PropertyKind::Vector))
            blend(q, nullptr);
    Touch();
}

// ---- shared assets ------------------------------------------------------------------------------

namespace {
// The two tables are separate because a change of content folder drops loaded entries but keeps
// added ones.
struct Assets {
    std::string dir;  // content folder the loaded entries came from
    std::map<std::string, MaterialPtr> loaded;
    std::map<std::string, MaterialPtr> added;
};
Assets& assets() {
    static Assets a;
    return a;
}
}  // namespace

Result<MaterialPtr> Materials::Load(const std::string& name) {
    Assets& a = assets();
    // Added materials come first, so one added in code hides a content file of the same name.
    if (auto it = a.added.find(name); it != a.added.end()) return it->second;
    if (a.dir != Content::Dir()) {
        // Entries from the previous folder could share names with files in the new one. Materials
        // still held elsewhere live on through their shared pointers, but IsMaterialAsset no
        // longer recognizes them.
        a.loaded.clear();
        a.dir = Content::Dir();
    }
    if (auto it = a.loaded.find(name); it != a.loaded.end()) return it->second;
    std::string file;
    json j;
    HR_TRY(ReadContentJson("materials", "material", name, j, &file));
    auto m = std::make_shared<Material>();
    m->name = name;
    HR_TRY(ReadMaterialJson(*m, j).Within(file, ""));
    // Stored only after the JSON has been read into it, so a half-read material does not enter the
    // table. Later calls get this same instance, and changes to it show for every holder.
    a.loaded[name] = m;
    return m;
}

void Materials::Add(const MaterialPtr& material) {
    // Null is ignored and a second material of the same name replaces the first. The key is the
    // name at this moment; renaming the material afterwards does not move its entry.
    if (material) assets().added[material->name] = material;
}

bool IsMaterialAsset(const Material* m) {
    if (!m) return false;
    Assets& a = assets();
    // Looks up by name, then compares addresses, so a copy that carries an asset's name is not
    // taken for the asset.
    for (auto* table : {&a.added, &a.loaded})
        if (auto it = table->find(m->name); it != table->end() && it->second.get() == m) return true;
    return false;
}

void Materials::Clear() {
    // Drops only the tables' references; materials in use stay alive, and the next Load of a name
    // reads its file again.
    assets().loaded.clear();
    assets().added.clear();
}

}  // namespace hr
