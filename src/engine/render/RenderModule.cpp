// Registration of the render models and their asset kinds, and their frame work.
#include "render/RenderModule.h"

#include "core/Runtime.h"
#include "reflect/Registry.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/LineRenderer.h"
#include "render/MaterialJson.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "render/RenderInternal.h"
#include "render/SkinnedMeshRenderer.h"
#include "render/TextMesh.h"
#include "render/Texture.h"
#include "render/TrailRenderer.h"

namespace hr {
namespace {

// ---- asset kinds: a name or an inline description ----------------------------------------------

Status ReadMaterial(void* value, const void* jp, const std::string&) {
    // The untyped pointers must really be a json value and a MaterialPtr, which holds because
    // materialOps is registered for MaterialPtr alone.
    const json& j = *static_cast<const json*>(jp);
    auto& out = *static_cast<MaterialPtr*>(value);
    if (j.is_null()) {
        out = nullptr;
        return {};
    }
    if (j.is_string()) {
        Result<MaterialPtr> asset = Materials::Load(j.get<std::string>());
        // Errors return before the assignment to out, so a failed read leaves the previous
        // material in place.
        if (!asset) return asset.status();
        out = *asset;
        return {};
    }
    if (!j.is_object()) return Status::At("", "expected a material name or a material description object");
    // Each inline description builds its own material, so two equal descriptions do not share one
    // object.
    auto m = std::make_shared<Material>();
    if (j.contains("base")) {
        if (!j["base"].is_string()) return Status::At("base", "expected a material name");
        Result<MaterialPtr> base = Materials::Load(j["base"].get<std::string>());
        // Copies the base's contents, not its pointer, so the keys read next change this material
        // and leave the loaded asset untouched.
        if (!base) return base.status().Within("", "base");
        *m = **base;
    }
    // Runs after the base copy so that the description's own values win over the inherited ones.
    HR_TRY(ReadMaterialJson(*m, j));
    out = m;
    return {};
}

void WriteMaterial(const void* value, void* jp) {
    json& j = *static_cast<json*>(jp);
    const auto& m = *static_cast<const MaterialPtr*>(value);
    if (!m) j = nullptr;
    else if (IsMaterialAsset(m.get())) j = m->name;
    else j = WriteMaterialJson(*m);
}

Status ReadMesh(void* value, const void* jp, const std::string&) {
    const json& j = *static_cast<const json*>(jp);
    // As with materials, the target type must match the registration, here std::shared_ptr<Mesh>,
    // and out changes only on success.
    auto& out = *static_cast<std::shared_ptr<Mesh>*>(value);
    if (j.is_null()) {
        out = nullptr;
        return {};
    }
    Result<std::shared_ptr<Mesh>> mesh = ReadMeshJson(j);
    if (!mesh) return mesh.status();
    out = *mesh;
    return {};
}

void WriteMesh(const void* value, void* jp) {
    const auto& m = *static_cast<const std::shared_ptr<Mesh>*>(value);
    *static_cast<json*>(jp) = m ? WriteMeshJson(*m) : json(nullptr);
}

// Registration takes the addresses of these two objects, so they live at namespace scope and not
// inside RegisterRenderTypes.
CustomOps materialOps{"Material", &ReadMaterial, &WriteMaterial};
CustomOps meshOps{"Mesh", &ReadMesh, &WriteMesh};

}  // namespace

void RegisterRenderTypes() {
    RegisterCustom<MaterialPtr>(&materialOps);
    RegisterCustom<std::shared_ptr<Mesh>>(&meshOps);

    RegisterRecord<Bounds>("Bounds", [](TypeBuilder<Bounds>& b) { b.Field("center", &Bounds::center).Field("size", &Bounds::size); });
    RegisterRecord<ParticleBurst>("ParticleBurst", &ParticleBurst::Bind);

    RegisterEnum<TextAlignment>("TextAlignment", {"Left", "Center", "Right"});
    RegisterEnum<CameraClearFlags>("CameraClearFlags", {"Skybox", "SolidColor", "Depth", "Nothing"});
    RegisterEnum<LightType>("LightType", {"Spot", "Directional", "Point"});
    RegisterEnum<LightShadows>("LightShadows", {"None", "Hard", "Soft"});
    // The particle enums' names follow the order of their declarations in ParticleSystem.h; keep
    // both in step when adding a value.
    RegisterEnum<ParticleSimulationSpace>("ParticleSimulationSpace", {"Local", "World"});
    RegisterEnum<ParticleShape>("ParticleShape", {"Sphere", "Hemisphere", "Cone", "Box", "Circle", "Point"});
    RegisterEnum<ParticleStopBehavior>("ParticleStopBehavior", {"StopEmittingAndClear", "StopEmitting"});

    // Renderer is only a base for the concrete renderers below, so its factory is cleared; its
    // bound fields, such as the materials, are declared once here.
    RegisterComponent<Renderer, Behaviour>("Renderer", &Renderer::Bind)->createComponent = nullptr;
    RegisterComponent<MeshRenderer, Renderer>("MeshRenderer", &MeshRenderer::Bind);
    RegisterComponent<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer", &SkinnedMeshRenderer::Bind);
    RegisterComponent<TrailRenderer, Renderer>("TrailRenderer", &TrailRenderer::Bind);
    RegisterComponent<LineRenderer, Renderer>("LineRenderer", &LineRenderer::Bind);
    RegisterComponent<Camera, Behaviour>("Camera", &Camera::Bind);
    RegisterComponent<Light, Behaviour>("Light", &Light::Bind);
    // Particle systems and text meshes derive from Component directly, unlike the cameras and
    // lights above, which are Behaviours.
    RegisterComponent<ParticleSystem, Component>("ParticleSystem", &ParticleSystem::Bind);
    RegisterComponent<TextMesh, Component>("TextMesh", &TextMesh::Bind);
}

void InstallRender() {
    // Particles and trails see every movement of the frame, so they run after it.
    Runtime::Get().AddHook(FramePhase::EndOfFrame, [] {
        // Both updates share one hook, which fixes their order: particles first, then trails.
        detail::SimulateParticleSystems();
        detail::TickTrailRenderers();
    });
    // Empties the material and texture caches on a reset, so assets loaded by name do not carry
    // over into the next run.
    Runtime::AddResetHook([] {
        Materials::Clear();
        Textures::Clear();
    });
}

}  // namespace hr
