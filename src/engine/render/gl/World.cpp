// The 3D pass: the camera, lights, the enabled renderers (RenderLists) into draw lists, culling,
// sorting and batching. Opaque draws go front to back within their render queue, one instanced draw per mesh
// and state; transparent draws (queue above 2500, or a blending material) go back to front, a
// see-through rig as one body (its parts into depth, then in colour where nearest).
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/GameObject.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/LineRenderer.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "render/RenderLists.h"
#include "render/SkinnedMeshRenderer.h"
#include "render/TextMesh.h"
#include "render/TrailRenderer.h"
#include "render/gl/GlInternal.h"
#include "render/gl/Shaders.h"

namespace hr::gl {
namespace {

// The sky the Skybox clear draws; its horizon is the fog colour too.
constexpr Vector3 kSkyTop{0.36f, 0.60f, 0.92f};
constexpr Vector3 kSkyHorizon{0.80f, 0.89f, 0.97f};
constexpr Vector3 kSkyBottom{0.60f, 0.66f, 0.72f};
// Fog starts part way to its end, which is the far plane but never past a course's length.
constexpr float kFogMaxEnd = 180.0f;
// With a far plane of 180 or more the fog runs from 81 to 180; with one of 100, from 45 to 100.
constexpr float kFogStartFraction = 0.45f;

// Built on the first call and then shared by each mesh that has no material of its own, so a
// change to it would show on all of them.
const MaterialPtr& DefaultMaterial() {
    static MaterialPtr m = [] {
        auto d = std::make_shared<Material>("Standard");
        d->name = "Default";
        return d;
    }();
    return m;
}

// Packs the state into one integer, each field in its own bits, so that sorting and grouping
// compare a single number. The cutoff becomes 0 when negative, otherwise a step from 1 to 255: a
// cutoff of 0 gives 1, 0.5 gives 128 and 1 gives 255. That keeps "no cutoff" apart from a cutoff
// of zero. A new field needs bits that no other field uses.
uint64_t StateKey(const DrawState& s) {
    uint64_t cut = s.cutoff < 0 ? 0 : uint64_t(std::lround(std::min(s.cutoff, 1.0f) * 254)) + 1;
    return (uint64_t(s.texture) << 32) | (cut << 16) | (uint64_t(s.src) << 12) | (uint64_t(s.dst) << 8) | (uint64_t(s.zWrite) << 4) |
           (uint64_t(s.premultiply) << 3) | (uint64_t(s.cull) << 1) | uint64_t(s.flip);
}

}  // namespace

// The main camera wins, then the first one in the list. The result is null when there is no
// camera, which the caller has to handle.
Camera* GlRendererImpl::PickCamera() {
    if (Camera* m = Camera::main()) return m;
    std::vector<Camera*> all = Camera::allCameras();
    return all.empty() ? nullptr : all.front();
}

// Has to run before the collecting and drawing steps: CollectLights measures from camPos,
// CollectWorld culls with the planes, fogEnd and cullingMask and takes depths along camForward,
// and DrawSky inverts viewProj.
void GlRendererImpl::SetUpCamera(Camera* cam) {
    view = cam->viewMatrix();
    proj = cam->projectionMatrix();
    viewProj = proj * view;
    Transform* t = cam->transform();
    camPos = t->position();
    camRight = t->right();
    camUp = t->up();
    camForward = t->forward();
    cullingMask = cam->cullingMask;

    // Frustum planes (Gribb and Hartmann), normals pointing inwards.
    glm::mat4 m = glm::transpose(viewProj);
    // glm stores columns, so after the transpose m[i] is row i of viewProj. A point is inside when
    // its dot product with each plane, plus the plane's w, is not negative. The planes are not
    // normalised, which is enough for Visible because it looks only at the sign.
    planes[0] = m[3] + m[0], planes[1] = m[3] - m[0];
    planes[2] = m[3] + m[1], planes[3] = m[3] - m[1];
    planes[4] = m[3] + m[2], planes[5] = m[3] - m[2];

    fogEnd = std::min(cam->farClipPlane, kFogMaxEnd);
    fogStart = fogEnd * kFogStartFraction;
    const Rect& r = cam->rect;
    // The camera's rect is in fractions of the target. The origin is cut down and the size
    // rounded: x 0.5 and width 0.5 on a target 1281 wide give origin 640 and size 641, which ends
    // exactly at the right edge.
    glViewport(GLint(r.x * width), GLint(r.y * height), GLsizei(std::lround(r.width * width)),
               GLsizei(std::lround(r.height * height)));
}

// Reduces the scene's lights to what the lights block holds: one directional light, two ambient
// colours and up to four point lights, the ones nearest the camera.
void GlRendererImpl::CollectLights() {
    // Starts from a fresh block, so point lights of the previous frame do not linger when fewer
    // are found now.
    lights = {};
    bool sun = false;
    struct Point {
        float d2;
        Vector4 pos;
        Vector3 color;
    };
    std::vector<Point> points;
    RenderLists::Get().lights.ForEach([&](Light* l) {
        Vector3 col = Vector3(l->color.r, l->color.g, l->color.b) * l->intensity;
        if (l->type == LightType::Directional) {
            // The first directional light in list order is the sun; later ones add nothing.
            if (sun) return;
            sun = true;
            // Stored pointing towards the light, against the direction in which it shines.
            lights.dir = -Normalized(l->transform()->forward());
            lights.color = col;
        } else {
            // Each light that is not directional is handled as a point light. The w of its
            // position carries one over the range, 0.1 for a range of 10, and the floor on the
            // range avoids a division by zero. The squared distance is enough for sorting.
            Vector3 p = l->transform()->position();
            Vector3 d = p - camPos;
            points.push_back({Dot(d, d), Vector4(p, 1.0f / std::max(l->range, 1e-3f)), col});
        }
    });
    if (sun) {
        // With a sun the ambient colours are low, as the sun adds its own light; without one they
        // have to light the scene alone and are much brighter.
        lights.sky = {0.34f, 0.36f, 0.42f};
        lights.ground = {0.20f, 0.19f, 0.19f};
    } else {  // lit by the sky alone
        lights.sky = {0.95f, 0.95f, 0.97f};
        lights.ground = {0.70f, 0.68f, 0.66f};
    }
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.d2 < b.d2; });
    // The count is raised along with each slot filled, so it ends as the smaller of 4 and the
    // number of point lights found.
    for (size_t i = 0; i < points.size() && i < 4; ++i) {
        lights.pointPos[i] = points[i].pos;
        lights.pointColor[i] = points[i].color;
        lights.points = static_cast<int>(i + 1);
    }
}

// Tests the box against the six planes; r is the furthest the box reaches along a plane's normal.
// For the plane x + 5 >= 0 and a centre at x = -7, a half width of 1 gives -7 + 5 + 1 = -1 and the
// box is dropped, while a half width of 3 gives 1 and it stays. A box near a frustum corner can
// pass without being in view, which costs a draw but never loses a visible object.
bool GlRendererImpl::Visible(const Bounds& b) const {
    Vector3 c = b.center, e = b.extents();
    for (const Vector4& p : planes) {
        float r = e.x * std::fabs(p.x) + e.y * std::fabs(p.y) + e.z * std::fabs(p.z);
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w + r < 0) return false;
    }
    return true;
}

// Radius in pixels. With a 60 degree vertical field of view proj[1][1] is about 1.73, so a radius
// of 1 at depth 10 on a target 1080 high gives 1.73 * 0.1 * 540, about 94 pixels. The floor on
// depth keeps objects level with or behind the camera from dividing by zero or turning negative;
// they come out large and so keep their full mesh.
float GlRendererImpl::ScreenRadius(float radius, float depth) const {
    // An orthographic view (no perspective divide: proj[2][3] is 0) shows things one size at any depth.
    float perDepth = proj[2][3] == 0.0f ? 1.0f : 1.0f / std::max(depth, 0.05f);
    return radius * proj[1][1] * perDepth * float(height) * 0.5f;
}

// The gap is the way from the camera to the nearest point of the box, zero on an axis where the
// camera lies within it. With fogEnd at 180, a box centred 200 straight ahead is kept with a half
// depth of 30 (gap 170) and dropped with one of 10 (gap 190).
bool GlRendererImpl::Fogged(const Bounds& b) const {
    Vector3 gap = glm::max(glm::abs(camPos - b.center) - b.extents(), Vector3(0, 0, 0));
    return Dot(gap, gap) > fogEnd * fogEnd;
}

// The reduced meshes are generated on first need and cached by the source's address. The result is
// a reference either to the argument or into that cache, so it is meant for use at once, as
// AddMesh does.
const std::shared_ptr<Mesh>& GlRendererImpl::Lod(const std::shared_ptr<Mesh>& mesh, float screenRadius) {
    // Round primitives small on screen lose segments they could not show anyway: below 64 pixels
    // of radius ten around, below 16 six. Flat-sided meshes stay as they are.
    if (screenRadius >= 64 || !mesh) return mesh;
    const std::string& gen = mesh->generator();
    if (gen != "Sphere" && gen != "Capsule" && gen != "Cylinder" && gen != "Cone") return mesh;
    LodSet& set = lods[mesh.get()];
    // The cache does not keep the source alive, and a new mesh can be given the address of a freed
    // one. Checking the stored source against the mesh catches that and rebuilds the entry.
    if (set.source.expired() || set.source.lock() != mesh) {
        set = {mesh, nullptr, nullptr};
        auto make = [&](float segments, float rings) -> std::shared_ptr<Mesh> {
            MeshParams p = mesh->parameters();
            // No reduced version is made when the mesh already has that few segments; a null here
            // means "use something else" below, and so does a failed generation.
            if (!p.count("segments") || p["segments"] <= segments) return nullptr;
            p["segments"] = segments;
            if (p.count("rings")) p["rings"] = std::min(p["rings"], rings);
            return Mesh::Generate(gen, p).value_or(nullptr);
        };
        set.medium = make(10, gen == "Sphere" ? 6 : 3);
        set.coarse = make(6, gen == "Sphere" ? 4 : 2);
    }
    // A sphere of 8 segments has a coarse version of 6 but no medium one: at a radius of 40 pixels
    // it is drawn as it is, at 10 pixels with the coarse version.
    const std::shared_ptr<Mesh>& pick = screenRadius < 16 && set.coarse ? set.coarse : set.medium;
    return pick ? pick : mesh;
}

// Turns one mesh and material into a draw item: world bounds, culling, level of detail, state and
// instance data, then the opaque or the transparent list.
void GlRendererImpl::AddMesh(const std::shared_ptr<Mesh>& mesh, const MaterialPtr& material, const glm::mat4& model,
                             int order) {
    if (!mesh || mesh->triangles.empty()) return;
    // World bounds of the local box under the model matrix.
    Vector3 lc = mesh->bounds().center, le = mesh->bounds().extents();
    Vector3 wc = Vector3(model * Vector4(lc, 1));
    Vector3 we{0, 0, 0};
    // Adding up the absolute matrix columns, each scaled by its half extent, gives the box around
    // the turned box. A cube of half extent 1 turned 45 degrees about y gets 0.71 + 0.71 = 1.41
    // along x and z. Bounds takes the full size, hence the doubling after the loop.
    for (int i = 0; i < 3; ++i) we += glm::abs(Vector3(model[i])) * le[i];
    Bounds world{wc, we * 2.0f};
    if (!Visible(world) || Fogged(world)) {
        ++stats.culled;
        return;
    }
    // Depth is measured along the view direction, not as the distance to the camera; both sorts
    // rely on it.
    float depth = Dot(wc - camPos, camForward);
    GpuMesh* gm = MeshFor(Lod(mesh, ScreenRadius(Magnitude(we), depth)));
    if (!gm) return;
    const MaterialLook& look = LookOf(material ? material : DefaultMaterial());
    MeshItem item{gm, StateOf(*this, look), look.queue, order, depth, {}};
    // A mirroring matrix, such as a scale of (-1, 1, 1), has a negative determinant and reverses
    // the triangles' winding. The flag is part of the state key, so mirrored and plain instances
    // of one mesh never share a draw.
    item.state.flip = glm::determinant(glm::mat3(model)) < 0;
    item.inst.model = model;
    item.inst.color = {look.color.r, look.color.g, look.color.b, look.color.a};
    // The fourth component is free in the emission colour and carries the unlit flag per instance,
    // so lit and unlit instances can share a draw.
    item.inst.emission = {look.emission.x, look.emission.y, look.emission.z, look.unlit ? 1.0f : 0.0f};
    ++stats.meshInstances;
    if (item.state.blending() || item.queue > 2500) transparentMeshes.push_back(item);
    else opaque.push_back(item);
}

// The caller has already appended its vertices to staged, starting at firstStaged; this records
// that range as one item, sorted as a whole by its centre. An empty range adds nothing. A sprite
// is six vertices, so 24 vertices count as 4 sprites.
void GlRendererImpl::AddSprites(const DrawState& state, int queue, int order, const Vector3& center,
                                size_t firstStaged) {
    if (staged.size() <= firstStaged) return;
    sprites.push_back({state, queue, order, Dot(center - camPos, camForward), uint32_t(firstStaged),
                       uint32_t(staged.size() - firstStaged)});
    stats.sprites += int((staged.size() - firstStaged) / 6);
}

// Rebuilds the frame's lists from the enabled components. It needs the camera set up first, since
// culling and depths are worked out while items are added.
void GlRendererImpl::CollectWorld() {
    opaque.clear();
    transparentMeshes.clear();
    bodies.clear();
    bodyParts.clear();
    sprites.clear();
    staged.clear();
    // The layer is held to 0..31 so that the shift stays defined, and the mask is made unsigned so
    // that layer 31 shifts down without sign bits.
    auto seen = [&](const Component* c) { return (uint32_t(cullingMask) >> (c->gameObject()->layer & 31)) & 1u; };
    RenderLists& lists = RenderLists::Get();
    lists.renderers.ForEach([&](Renderer* r) {
        if (!seen(r)) return;
        switch (r->drawKind()) {
            case Renderer::DrawKind::Mesh: AddMeshRenderer(static_cast<MeshRenderer*>(r)); break;
            case Renderer::DrawKind::Skinned: {
                auto* sr = static_cast<SkinnedMeshRenderer*>(r);
                // The rig and the mesh are independent: a renderer with both adds both.
                if (!sr->rig.empty()) AddRig(sr);
                if (sr->mesh) AddMesh(sr->mesh, sr->sharedMaterial(), sr->transform()->localToWorldMatrix(), sr->sortingOrder);
                break;
            }
            case Renderer::DrawKind::Trail: AddTrail(static_cast<TrailRenderer*>(r)); break;
            case Renderer::DrawKind::Line: AddLine(static_cast<LineRenderer*>(r)); break;
            case Renderer::DrawKind::Other: break;
        }
    });
    lists.particles.ForEach([&](ParticleSystem* ps) {
        if (seen(ps)) AddParticles(ps);
    });
    lists.texts.ForEach([&](TextMesh* tm) {
        if (seen(tm)) AddTextMesh(tm);
    });
}

void GlRendererImpl::AddMeshRenderer(MeshRenderer* mr) {
    if (!mr->mesh) return;
    const glm::mat4& m = mr->transform()->localToWorldMatrix();
    // The whole mesh is added once per material, so two materials mean two draws of the same
    // triangles. With no materials, or a null entry in the list, AddMesh falls back to the default
    // one.
    if (mr->sharedMaterials.empty()) AddMesh(mr->mesh, nullptr, m, mr->sortingOrder);
    for (const MaterialPtr& mat : mr->sharedMaterials) AddMesh(mr->mesh, mat, m, mr->sortingOrder);
}

void GlRendererImpl::Clear(Camera* cam) {
    fogColor = kSkyHorizon;
    switch (cam->clearFlags) {
        case CameraClearFlags::SolidColor: {
            const Color& bg = cam->backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // Distant things then fade into the background that is really behind them rather than
            // into the sky's horizon.
            fogColor = {bg.r, bg.g, bg.b};
            return;
        }
        case CameraClearFlags::Skybox:
        // Colour is left alone: for Skybox DrawSky paints it, and for Depth the picture already
        // there is kept.
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); return;
        case CameraClearFlags::Nothing: return;
    }
}

void GlRendererImpl::DrawSky(Camera* cam) {
    if (cam->clearFlags != CameraClearFlags::Skybox) return;
    constexpr int kRows = 24;
    glUseProgram(skyProgram);
    // The sky program was bound directly, so the record of the active program no longer holds and
    // is reset.
    activeProgram = -1;
    glm::mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(ku.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(ku.top, 1, &kSkyTop.x);
    glUniform3fv(ku.horizon, 1, &kSkyHorizon.x);
    glUniform3fv(ku.bottom, 1, &kSkyBottom.x);
    glUniform1f(ku.rows, float(kRows));
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao);
    // The draw passes no vertex buffer, just a count: 24 rows of two triangles, 144 vertices.
    glDrawArrays(GL_TRIANGLES, 0, 6 * kRows);
    CountDraw(GL_TRIANGLES, 6 * kRows);
    // glClear obeys the depth mask too, so leaving it off would keep a later depth clear from
    // working.
    glDepthMask(GL_TRUE);
}

// Points the mesh's instance attributes at one run within the shared instance buffer. OpenGL ES
// 3.0 has no base instance for draws, so the start of the run goes into the byte offsets. The
// vertex array has to be bound first, as it records the pointers, and each pointer takes the array
// buffer bound at that moment. Locations 4 to 7 are the four 16-byte columns of the model matrix,
// which must stay first in InstanceData; 8 is the colour and 9 the emission.
void GlRendererImpl::BindInstances(const GpuMesh* mesh, size_t firstInstance) {
    glBindVertexArray(mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = sizeof(InstanceData);
    const size_t base = firstInstance * sizeof(InstanceData);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + i * 16));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(InstanceData, emission)));
}

void GlRendererImpl::DrawOpaque() {
    if (opaque.empty()) return;
    // Group by queue, state and mesh; inside a group nearest first; groups by queue, then by
    // their nearest member, so near things fill the depth buffer first.
    std::vector<uint32_t> idx(opaque.size());
    // Indices are sorted instead of the items, which are large because each carries its instance
    // data. idx must stay untouched after this sort, as the groups refer to positions in it.
    std::iota(idx.begin(), idx.end(), 0u);
    std::vector<uint64_t> keys(opaque.size());
    for (size_t i = 0; i < opaque.size(); ++i) keys[i] = StateKey(opaque[i].state);
    std::sort(idx.begin(), idx.end(), [&](uint32_t a, uint32_t b) {
        const MeshItem &x = opaque[a], &y = opaque[b];
        if (x.queue != y.queue) return x.queue < y.queue;
        if (keys[a] != keys[b]) return keys[a] < keys[b];
        if (x.mesh != y.mesh) return x.mesh < y.mesh;
        return x.depth < y.depth;
    });
    struct Group {
        size_t first, count;
        int queue;
        float nearest;
    };
    std::vector<Group> groups;
    for (size_t i = 0; i < idx.size(); ++i) {
        const MeshItem& it = opaque[idx[i]];
        if (!groups.empty()) {
            const MeshItem& head = opaque[idx[groups.back().first]];
            if (head.queue == it.queue && head.mesh == it.mesh && keys[idx[groups.back().first]] == keys[idx[i]]) {
                ++groups.back().count;
                continue;
            }
        }
        // Depth is the last sort key, so the item that opens a group is also its nearest member.
        groups.push_back({i, 1, it.queue, it.depth});
    }
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return a.queue != b.queue ? a.queue < b.queue : a.nearest < b.nearest;
    });
    instances.clear();
    std::vector<size_t> firsts;
    for (const Group& g : groups) {
        // Instances are laid out in drawing order, so each group is one unbroken stretch that
        // starts at its entry in firsts.
        firsts.push_back(instances.size());
        for (size_t k = 0; k < g.count; ++k) instances.push_back(opaque[idx[g.first + k]].inst);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // One upload serves all the groups. Giving the buffer new storage lets the driver avoid
    // waiting for draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(InstanceData)), instances.data(), GL_STREAM_DRAW);
    int program = -1;
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        const MeshItem& head = opaque[idx[groups[gi].first]];
        int which = MeshProgramFor(head.state);
        if (which != program) UseMeshProgram(which), program = which;
        ApplyState(head.state);
        BindInstances(head.mesh, firsts[gi]);
        glDrawElementsInstanced(GL_TRIANGLES, head.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(groups[gi].count));
        CountDraw(GL_TRIANGLES, head.mesh->indexCount, GLsizei(groups[gi].count));
    }
}

void GlRendererImpl::DrawTransparent() {
    if (transparentMeshes.empty() && sprites.empty() && bodies.empty()) return;
    enum class Kind : uint8_t { Mesh, Sprite, Body };
    struct Ref {
        Kind kind;
        uint32_t index;
        int queue, order;
        float depth;
    };
    std::vector<Ref> refs;
    refs.reserve(transparentMeshes.size() + sprites.size() + bodies.size());
    for (uint32_t i = 0; i < transparentMeshes.size(); ++i) {
        const MeshItem& m = transparentMeshes[i];
        refs.push_back({Kind::Mesh, i, m.queue, m.order, m.depth});
    }
    for (uint32_t i = 0; i < sprites.size(); ++i) {
        const SpriteItem& s = sprites[i];
        refs.push_back({Kind::Sprite, i, s.queue, s.order, s.depth});
    }
    for (uint32_t i = 0; i < bodies.size(); ++i) {
        const BodyItem& b = bodies[i];
        refs.push_back({Kind::Body, i, b.queue, b.order, b.depth});
    }
    // Queue first, then sorting order, then the farthest first. The sort is stable, so at equal
    // depth meshes come before sprites and sprites before bodies, each in the order collected, and
    // ties do not flicker from frame to frame.
    std::stable_sort(refs.begin(), refs.end(), [](const Ref& a, const Ref& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.order != b.order) return a.order < b.order;
        return a.depth > b.depth;
    });

    // Runs of neighbours that can share one draw: same mesh and state, or sprites of one state.
    runs.clear();
    instances.clear();
    stream.clear();
    using RunKind = TransparentRun::Kind;
    for (const Ref& r : refs) {
        if (r.kind == Kind::Body) {
            AddBodyRuns(bodies[r.index]);
        } else if (r.kind == Kind::Sprite) {
            const SpriteItem& s = sprites[r.index];
            if (runs.empty() || runs.back().kind != RunKind::Sprite || !(runs.back().state == s.state))
                runs.push_back({RunKind::Sprite, nullptr, s.state, stream.size(), 0});
            // Copying the vertices in sorted order puts neighbouring sprite items next to each
            // other in the stream, so that one draw covers them. For sprites, first and count are
            // in vertices; for meshes, in instances.
            stream.insert(stream.end(), staged.begin() + s.first, staged.begin() + s.first + s.count);
            runs.back().count += s.count;
        } else {
            const MeshItem& m = transparentMeshes[r.index];
            // A body's colour runs reuse its depth runs' instances, so only a run ending at the
            // stream's end can take one more.
            if (runs.empty() || runs.back().kind != RunKind::Mesh || runs.back().mesh != m.mesh ||
                !(runs.back().state == m.state) || runs.back().first + runs.back().count != instances.size())
                runs.push_back({RunKind::Mesh, m.mesh, m.state, instances.size(), 0});
            instances.push_back(m.inst);
            ++runs.back().count;
        }
    }
    if (!instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(InstanceData)), instances.data(),
                     GL_STREAM_DRAW);
    }
    if (!stream.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stream.size() * sizeof(SpriteVertex)), stream.data(), GL_STREAM_DRAW);
    }
    int program = -1;  // 0..2: mesh programs; 3: sprites
    for (const TransparentRun& run : runs) DrawRun(run, &program);
}

void GlRendererImpl::AddBodyRuns(const BodyItem& body) {
    // Inside one body the order does not matter (depth decides), so parts group by mesh and state.
    const MeshItem* parts = bodyParts.data() + body.first;
    std::vector<uint32_t> idx(body.count);
    std::iota(idx.begin(), idx.end(), 0u);
    std::sort(idx.begin(), idx.end(), [&](uint32_t a, uint32_t b) {
        uint64_t ka = StateKey(parts[a].state), kb = StateKey(parts[b].state);
        return ka != kb ? ka < kb : parts[a].mesh < parts[b].mesh;
    });
    // Runs from before this body must not be extended, or its parts would be drawn outside its own
    // depth pass. The size check below also comes before any use of back(), which an empty list
    // does not allow.
    size_t firstRun = runs.size();
    for (uint32_t i : idx) {
        const MeshItem& m = parts[i];
        if (runs.size() == firstRun || runs.back().mesh != m.mesh || !(runs.back().state == m.state))
            runs.push_back({TransparentRun::Kind::Depth, m.mesh, m.state, instances.size(), 0});
        instances.push_back(m.inst);
        ++runs.back().count;
    }
    // The same instances again in colour, against the depth the body just laid down.
    size_t depthRuns = runs.size();
    // The loop goes by index up to a fixed end and copies each run before adding it, because
    // push_back can move the list's storage. A body with three depth runs ends with six runs,
    // while its instances are stored once.
    for (size_t k = firstRun; k < depthRuns; ++k) {
        TransparentRun colour = runs[k];
        colour.kind = TransparentRun::Kind::Mesh;
        runs.push_back(colour);
    }
}

// Draws one run from the buffers that DrawTransparent has uploaded. The program in use is passed
// by pointer, so it is switched only when a run needs another one.
void GlRendererImpl::DrawRun(const TransparentRun& run, int* program) {
    if (run.kind == TransparentRun::Kind::Sprite) {
        if (*program != 3) UseSpriteProgram(viewProj, true), *program = 3;
        ApplyState(run.state);
        glUniform1f(su.fogAmount, run.state.fog ? 1.0f : 0.0f);
        glBindVertexArray(spriteVao);
        glDrawArrays(GL_TRIANGLES, GLint(run.first), GLsizei(run.count));
        CountDraw(GL_TRIANGLES, GLsizei(run.count));
        return;
    }
    // The depth pass uses the colour pass's program, so both land on the very same depths and the
    // colour pass's LEQUAL test keeps exactly the nearest surface.
    int which = MeshProgramFor(run.state);
    if (*program != which) UseMeshProgram(which), *program = which;
    ApplyState(run.state);
    bool depthOnly = run.kind == TransparentRun::Kind::Depth;
    // This comes after ApplyState on purpose, as it overrides the blending and depth writing of
    // the part's own material.
    if (depthOnly) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    } else {
        // Added light fades to nothing in the fog, not to the fog's colour.
        static const Vector3 kBlack{0, 0, 0};
        glUniform3fv(mu[which].fogColor, 1, run.state.dst == BlendFactor::One ? &kBlack.x : &fogColor.x);
    }
    BindInstances(run.mesh, run.first);
    glDrawElementsInstanced(GL_TRIANGLES, run.mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(run.count));
    CountDraw(GL_TRIANGLES, run.mesh->indexCount, GLsizei(run.count));
    // The colour mask is global state: left off, the colour runs that follow would draw nothing.
    if (depthOnly) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace hr::gl
