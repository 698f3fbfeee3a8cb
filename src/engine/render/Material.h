// Materials: a shader name, named properties (colours, floats, ints, vectors, textures), shader
// keywords and a render queue. The renderer derives its blend state from the properties the game
// sets ("_SrcBlend", "_DstBlend", "_ZWrite") and honours the render queue.
//
// Materials are shared assets held by std::shared_ptr. A content file content/materials/<Name>.json
// (or an inline description in a scene) reads as:
//   {"shader": "Standard", "color": [1,0,0,1], "colors": {"_EmissionColor": [0,0,0,1]},
//    "floats": {"_Glossiness": 0.5}, "ints": {"_SrcBlend": 1}, "vectors": {"_Tiling": [1,1,0,0]},
//    "textures": {"_MainTex": "Runner"}, "keywords": ["_EMISSION"], "renderQueue": -1}
// Every key is optional; a loaded file is one shared instance per name (Materials::Load).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/Status.h"
#include "render/RenderTypes.h"

namespace hr {

/// Blend factors by the numbers the game writes into "_SrcBlend" / "_DstBlend".
enum class BlendFactor {
    Zero = 0, One = 1, DstColor = 2, SrcColor = 3, OneMinusDstColor = 4, SrcAlpha = 5,
    OneMinusSrcColor = 6, DstAlpha = 7, OneMinusDstAlpha = 8, SrcAlphaSaturate = 9, OneMinusSrcAlpha = 10
};

/// What the renderer needs to set up blending for a material.
struct BlendState {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::Zero;
    bool zWrite = true;
    bool blending() const { return !(src == BlendFactor::One && dst == BlendFactor::Zero); }
};

/// The render queue a shader gives when a material leaves its own at -1.
inline constexpr int kRenderQueueGeometry = 2000;
inline constexpr int kRenderQueueAlphaTest = 2450;
inline constexpr int kRenderQueueTransparent = 3000;

class Material {
public:
    enum class PropertyKind : uint8_t { Color, Float, Int, Vector, Texture };
    struct Property {
        std::string name;
        PropertyKind kind = PropertyKind::Float;
        Color color;
        float number = 0;      ///< Float and Int (ints are stored exactly as whole numbers)
        Vector4 vector{0, 0, 0, 0};
        TextureRef texture;
    };

    Material();
    explicit Material(std::string shaderName);
    /// A copy of every property, keyword and the render queue (like `new Material(other)`).
    Material(const Material& other);
    Material& operator=(const Material& other);

    std::string name;                  ///< asset name ("Red"), "Red (Instance)" for a renderer's copy
    const std::string& shader() const { return shader_; }
    void SetShader(std::string shaderName);

    // ---- properties (an unknown name reads as the kind's zero: black-clear, 0, empty) ----
    bool HasProperty(const std::string& prop) const;
    void SetColor(const std::string& prop, const Color& c);
    Color GetColor(const std::string& prop) const;
    void SetFloat(const std::string& prop, float v);
    float GetFloat(const std::string& prop) const;  ///< ints read as floats too
    void SetInt(const std::string& prop, int v);
    int GetInt(const std::string& prop) const;      ///< floats read rounded
    void SetVector(const std::string& prop, const Vector4& v);
    Vector4 GetVector(const std::string& prop) const;
    void SetTexture(const std::string& prop, const TextureRef& t);
    TextureRef GetTexture(const std::string& prop) const;
    const std::vector<Property>& properties() const { return props_; }  ///< in order of first setting

    /// "_Color" (white until set) and "_MainTex".
    Color color() const;
    void SetColor(const Color& c) { SetColor("_Color", c); }
    TextureRef mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(const TextureRef& t) { SetTexture("_MainTex", t); }

    // ---- keywords ----
    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    bool IsKeywordEnabled(const std::string& keyword) const;
    const std::vector<std::string>& shaderKeywords() const { return keywords_; }

    // ---- render queue ----
    /// The material's own queue, -1 meaning "the shader's".
    int renderQueue() const { return renderQueue_; }
    void SetRenderQueue(int queue);
    /// The queue the renderer sorts by: the material's own, or the shader's default (transparent
    /// shaders 3000, everything else 2000).
    int effectiveRenderQueue() const;

    /// Blend factors and depth writes from "_SrcBlend", "_DstBlend", "_ZWrite" (One, Zero, on when unset).
    BlendState blendState() const;

    /// Copies every property, keyword and the render queue of `other` (shader and name stay).
    void CopyPropertiesFromMaterial(const Material& other);
    /// Sets every colour, float and vector property to the blend of `a` and `b` at t (clamped to 0..1).
    /// Properties present in only one of them keep that one's value; ints, textures, keywords and the
    /// render queue are left as they are. Safe with `a` or `b` being this material.
    void Lerp(const Material& a, const Material& b, float t);

    /// Grows on every change; the renderer re-reads properties when it differs.
    uint64_t version() const { return version_; }

private:
    Property* Find(const std::string& prop);
    const Property* Find(const std::string& prop) const;
    Property& Slot(const std::string& prop, PropertyKind kind);
    void Touch() { ++version_; }

    std::string shader_ = "Standard";
    std::vector<Property> props_;
    std::vector<std::string> keywords_;
    int renderQueue_ = -1;
    uint64_t version_ = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

/// Shared material assets by name.
class Materials {
public:
    /// The shared material of content/materials/<name>.json (loaded once per content folder), or
    /// the problem with it (naming the file and the place). Code to which a missing material is
    /// no material writes Load(name).value_or(nullptr).
    static Result<MaterialPtr> Load(const std::string& name);
    /// Registers a material made in code under its name, so files and Load find it.
    static void Add(const MaterialPtr& material);
    /// Forgets the loaded and added materials (engine reset; a changed content folder).
    static void Clear();
};

}  // namespace hr
