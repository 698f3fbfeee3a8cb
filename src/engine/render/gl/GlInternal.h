// The renderer's insides shared by its passes: GPU caches, the frame's draw lists and the GL
// objects. Private to render/gl.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "anim/Rig.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/gl/Font.h"
#include "render/gl/GlApi.h"
#include "render/gl/GlRenderer.h"
#include "ui/EventSystem.h"

namespace hr {
class Camera;
class Image;
class Text;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class SkinnedMeshRenderer;
class TextMesh;
class TrailRenderer;
}

namespace hr::gl {

/// Per-instance data of a mesh draw: model matrix, colour, emission (w = 1 unlit).
struct InstanceData {
    glm::mat4 model{1.0f};
    Vector4 color{1, 1, 1, 1};
    Vector4 emission{0, 0, 0, 0};
};

/// A vertex of the sprite program: world (or canvas) position, uv, packed RGBA8 colour.
struct SpriteVertex {
    Vector3 pos;
    Vector2 uv;
    uint32_t rgba;
};

uint32_t PackColor(const Color& c);

/// Everything that splits one batch from the next.
struct DrawState {
    GLuint texture = 0;
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::Zero;
    bool zWrite = true;
    int cull = 2;        ///< as "_Cull": 0 off, 1 front, 2 back
    bool flip = false;   ///< mirrored transform: winding reversed
    bool fog = true;
    float cutoff = -1;   ///< alpha test threshold; negative: none
    bool premultiply = false;  ///< colour times alpha before blending ("_ALPHAPREMULTIPLY_ON")
    bool operator==(const DrawState&) const = default;
    bool blending() const { return !(src == BlendFactor::One && dst == BlendFactor::Zero); }
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    std::weak_ptr<Mesh> source;
    Bounds bounds;
    uint64_t lastFrame = 0;
};

struct GpuTexture {
    GLuint id = 0;
    int width = 1, height = 1;
    uint64_t version = 0;
    bool fromFile = false;
    uint64_t lastFrame = 0;
};

struct MeshItem {
    const GpuMesh* mesh;
    DrawState state;
    int queue;
    int order;
    float depth;  ///< distance along the view direction
    InstanceData inst;
};

struct SpriteItem {
    DrawState state;
    int queue;
    int order;
    float depth;
    uint32_t first;  ///< into the frame's staged sprite vertices
    uint32_t count;  ///< vertices (triangle list)
};

/// A see-through rig: its parts (bodyParts[first, first + count)) are drawn as one body, into
/// depth first and then in colour where they are nearest, so each pixel blends once.
struct BodyItem {
    int queue;
    int order;
    float depth;
    uint32_t first;
    uint32_t count;
};

/// A draw of the transparent pass: instances of one mesh in one state, the same into depth only,
/// or sprite vertices.
struct TransparentRun {
    enum class Kind : uint8_t { Mesh, Depth, Sprite } kind;
    const GpuMesh* mesh;
    DrawState state;
    size_t first, count;  ///< instances, or stream vertices
};

/// How a material draws, read once per material version.
struct MaterialLook {
    uint64_t version = 0;
    std::weak_ptr<Material> owner;
    Color color;
    Vector3 emission{0, 0, 0};
    bool unlit = false;
    BlendState blend;
    int cull = 2;
    int queue = kRenderQueueGeometry;
    float cutoff = -1;
    bool premultiply = false;
    TextureRef texture;
};

struct FrameLights {
    Vector3 dir{0, 1, 0};  // towards the light
    Vector3 color{0, 0, 0};
    Vector3 sky{0.8f, 0.8f, 0.8f};
    Vector3 ground{0.5f, 0.5f, 0.5f};
    int points = 0;
    Vector4 pointPos[4];
    Vector3 pointColor[4];
};

struct GlRendererImpl {
    // ---- programs ----
    GLuint meshPrograms[3] = {0, 0, 0}, spriteProgram = 0, skyProgram = 0;  // mesh: untextured, textured, cutout
    struct MeshUniforms {
        GLint viewProj, camPos, lightDir, lightColor, sky, ground, pointPos, pointColor, pointCount, fog, fogColor, tex,
            cutoff, premultiply;
    } mu[3]{};
    struct {
        GLint viewProj, camPos, fog, fogColor, fogAmount, tex, premultiply;
    } su{};
    int activeProgram = -1;  // what ApplyState sets uniforms on: 0..2 a mesh program, 3 sprites, -1 other
    struct {
        GLint invViewProj, top, horizon, bottom, rows;
    } ku{};
    GLuint emptyVao = 0;

    // ---- streams ----
    GLuint instanceBuffer = 0;
    GLuint spriteVao = 0, spriteBuffer = 0;
    GLuint uiVao = 0, uiBuffer = 0;

    // ---- caches ----
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::map<std::string, GpuTexture> textures;
    std::unordered_map<const Material*, MaterialLook> looks;
    GLuint whiteTexture = 0, blobTexture = 0, particleTexture = 0, fontTexture = 0;
    Font font;
    uint64_t frame = 0;

    // ---- this frame ----
    RenderStats stats;
    int width = 0, height = 0;
    glm::mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
    Vector3 camPos{0, 0, 0}, camRight{1, 0, 0}, camUp{0, 1, 0}, camForward{0, 0, 1};
    Vector4 planes[6];
    int cullingMask = -1;
    Vector3 fogColor{0.8f, 0.85f, 0.9f};
    float fogStart = 1e9f, fogEnd = 2e9f;
    FrameLights lights;
    std::vector<MeshItem> opaque;
    std::vector<MeshItem> transparentMeshes;
    std::vector<BodyItem> bodies;
    std::vector<MeshItem> bodyParts;
    std::vector<TransparentRun> runs;
    std::vector<SpriteItem> sprites;
    std::vector<SpriteVertex> staged;  // sprite vertices as collected
    std::vector<SpriteVertex> stream;  // sprite vertices in drawing order
    std::vector<InstanceData> instances;
    std::vector<SpriteVertex> ui;
    std::vector<rig::PartPose> rigParts;

    // ---- setup (GlRenderer.cpp) ----
    Status Init();
    void Render(int w, int h);
    /// Adds a draw call just made to the frame's stats.
    void CountDraw(GLenum mode, GLsizei count, GLsizei instances = 1);

    // ---- resources (Resources.cpp) ----
    GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
    GLuint TextureFor(const TextureRef& ref, Vector2* size = nullptr);
    GLuint MakeTexture(int w, int h, const uint8_t* rgba, bool mipmaps, bool repeat);
    const MaterialLook& LookOf(const MaterialPtr& m);
    void ForgetUnused();

    // ---- the world (World.cpp) ----
    Camera* PickCamera();
    void SetUpCamera(Camera* cam);
    void CollectLights();
    void CollectWorld();
    bool Visible(const Bounds& worldBounds) const;
    void AddMesh(const std::shared_ptr<Mesh>& mesh, const MaterialPtr& material, const glm::mat4& model, int order);
    void AddMeshRenderer(MeshRenderer* r);
    void AddRig(SkinnedMeshRenderer* r);
    void AddSprites(const DrawState& state, int queue, int order, const Vector3& center, size_t firstStaged);
    void Clear(Camera* cam);
    void DrawSky(Camera* cam);
    void DrawOpaque();
    void DrawTransparent();
    /// Runs of one see-through rig: its parts by mesh and state, each into depth, then each in colour.
    void AddBodyRuns(const BodyItem& body);
    void DrawRun(const TransparentRun& run, int* program);
    void BindInstances(const GpuMesh* mesh, size_t firstInstance);
    void ApplyState(const DrawState& s);
    /// The mesh program a state needs (0 untextured, 1 textured, 2 alpha-tested).
    int MeshProgramFor(const DrawState& s) const;
    void UseMeshProgram(int which);
    /// A lower-detail copy of a round primitive for things small on screen (the mesh itself otherwise).
    const std::shared_ptr<Mesh>& Lod(const std::shared_ptr<Mesh>& mesh, float screenRadius);
    /// Pixels of the screen's half height a sphere of `radius` at `depth` covers.
    float ScreenRadius(float radius, float depth) const;
    /// Whether a box lies wholly beyond the fog's end (drawn, it would be fog colour).
    bool Fogged(const Bounds& worldBounds) const;
    struct LodSet {
        std::weak_ptr<Mesh> source;
        std::shared_ptr<Mesh> medium, coarse;  // null: the mesh has no cheaper form
    };
    std::unordered_map<const Mesh*, LodSet> lods;
    void UseSpriteProgram(const glm::mat4& viewProj, bool fog);

    // ---- effects (Effects.cpp) ----
    void AddParticles(ParticleSystem* ps);
    void AddTrail(TrailRenderer* t);
    void AddLine(LineRenderer* l);
    void AddTextMesh(TextMesh* t);
    void AddBlobShadow(const glm::mat4& root, float radius, float alpha);
    void Ribbon(const std::vector<Vector3>& points, const std::vector<float>& widths, const std::vector<Color>& colors);
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector2& uv0,
              const Vector2& uv1, uint32_t rgba);

    // ---- UI (Ui.cpp) ----
    void DrawUi();
    void UiQuad(const glm::mat4& toScreen, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, uint32_t rgba);
    void UiImage(Image* img, const glm::mat4& toScreen, const Rect& r, const Color& c);
    void UiText(Text* t, const glm::mat4& toScreen, const Rect& r, const Color& c);
    std::vector<SpriteVertex> uiScratch;
    std::vector<DrawnGraphic> uiItems;  // the UI's draw list, kept between frames for its storage
};

/// Which draw state a material asks for (blend factors, depth writes, culling, texture).
DrawState StateOf(GlRendererImpl& r, const MaterialLook& look);
/// A material's blend state as effects take it: particle, sprite and UI shaders blend by alpha
/// unless the material says otherwise ("Additive" shaders add).
BlendState EffectBlend(const Material* m);

}  // namespace hr::gl
