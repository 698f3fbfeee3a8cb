// Runners on screen: each SkinnedMeshRenderer with a rig is posed from the Animator on it or an
// ancestor (current state's clip and normalised time, blended into the next state while a
// transition runs) and drawn as instanced primitives, with a blob shadow on the ground below.
// Body parts take the renderer's material (texture, colour, alpha, blend); the other slots take
// the rig's fixed tints with the body's alpha. A see-through runner is drawn as one body: its parts
// go into depth first and only the nearest surface of each pixel blends, so a fading runner fades
// whole instead of showing the thigh inside its shorts.
#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "anim/Animator.h"
#include "anim/Rig.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "render/SkinnedMeshRenderer.h"
#include "render/gl/GlInternal.h"

namespace hr::gl {
namespace {

constexpr Color kSkin{0.98f, 0.80f, 0.66f, 1};
constexpr Color kDark{0.17f, 0.17f, 0.21f, 1};
constexpr Color kAccent{1.0f, 0.84f, 0.22f, 1};

const std::shared_ptr<Mesh>& PartMesh(rig::PartShape s) {
    static const std::shared_ptr<Mesh> meshes[] = {
        Mesh::Primitive(PrimitiveType::Cube), Mesh::Primitive(PrimitiveType::Sphere),
        Mesh::Primitive(PrimitiveType::Capsule), Mesh::Primitive(PrimitiveType::Cylinder)};
    return meshes[static_cast<int>(s)];
}

// The primitives' own extents: capsules and cylinders are two units tall.
Vector3 PartExtent(rig::PartShape s) {
    return s == rig::PartShape::Capsule || s == rig::PartShape::Cylinder ? Vector3(1, 2, 1) : Vector3(1, 1, 1);
}

// What the animator shows now, as clip names and times for the rig.
struct PoseQuery {
    std::string clipA = "Idle", clipB;
    float timeA = 0, timeB = 0, weightB = 0;
};

PoseQuery QueryAnimator(const SkinnedMeshRenderer* r) {
    PoseQuery q;
    const Animator* a = r->gameObject()->GetComponentInParent<Animator>();
    if (!a || a->currentState.name.empty()) {
        // Nothing drives it (yet): breathe in place.
        q.timeA = Time::time / std::max(rig::ClipLength("Idle"), 0.1f);
        return q;
    }
    const AnimatorStateInfo& cur = a->currentState;
    q.clipA = cur.clip.empty() ? cur.name : cur.clip;
    q.timeA = cur.normalizedTime;
    if (a->transition.active && !a->nextState.name.empty()) {
        q.clipB = a->nextState.clip.empty() ? a->nextState.name : a->nextState.clip;
        q.timeB = a->nextState.normalizedTime;
        q.weightB = std::clamp(a->transition.fraction, 0.0f, 1.0f);
    }
    return q;
}

}  // namespace

void GlRendererImpl::AddRig(SkinnedMeshRenderer* r) {
    Bounds bounds = r->bounds();
    if (!Visible(bounds) || Fogged(bounds)) {
        ++stats.culled;
        return;
    }
    PoseQuery q = QueryAnimator(r);
    std::vector<rig::PartPose>& parts = rigParts;
    if (q.clipB.empty()) rig::Evaluate(r->rig, q.clipA, q.timeA, parts);
    else rig::EvaluateBlend(r->rig, q.clipA, q.timeA, q.clipB, q.timeB, q.weightB, parts);

    static const MaterialPtr fallback = std::make_shared<Material>("Standard");
    MaterialPtr body = r->sharedMaterial() ? r->sharedMaterial() : fallback;
    const MaterialLook& look = LookOf(body);
    DrawState bodyState = StateOf(*this, look);
    DrawState tintState = bodyState;
    tintState.texture = whiteTexture;
    bool transparent = bodyState.blending() || look.queue > 2500;
    const glm::mat4& root = r->transform()->localToWorldMatrix();
    bool flip = glm::determinant(glm::mat3(root)) < 0;
    float alpha = look.color.a;

    // Parts are small: their detail follows the whole runner's size on screen.
    float depth = Dot(bounds.center - camPos, camForward);
    float partRadius = ScreenRadius(Magnitude(bounds.extents()), depth) * 0.15f;
    if (transparent) bodies.push_back({look.queue, r->sortingOrder, depth, uint32_t(bodyParts.size()), 0});
    for (const rig::PartPose& p : parts) {
        GpuMesh* gm = MeshFor(Lod(PartMesh(p.shape), partRadius));
        if (!gm) continue;
        glm::mat4 model = root * p.pose * glm::scale(glm::mat4(1.0f), p.size / PartExtent(p.shape));
        Vector3 center = Vector3(model[3]);
        bool isBody = p.color == rig::ColorSlot::Body;
        Color c = isBody ? look.color : p.color == rig::ColorSlot::Skin ? kSkin : p.color == rig::ColorSlot::Dark ? kDark : kAccent;
        c.a = alpha;
        MeshItem item{gm, isBody ? bodyState : tintState, look.queue, r->sortingOrder, Dot(center - camPos, camForward), {}};
        item.state.flip = flip;
        item.inst.model = model;
        item.inst.color = {c.r, c.g, c.b, c.a};
        Vector3 e = isBody ? look.emission : Vector3(0, 0, 0);
        item.inst.emission = {e.x, e.y, e.z, look.unlit ? 1.0f : 0.0f};
        ++stats.meshInstances;
        if (transparent) {
            bodyParts.push_back(item);
            ++bodies.back().count;
        } else {
            opaque.push_back(item);
        }
    }
    Vector3 s = r->transform()->lossyScale();
    float radius = std::max(r->localBounds.size.x * std::fabs(s.x), r->localBounds.size.z * std::fabs(s.z)) * 0.55f;
    if (r->castShadows) AddBlobShadow(root, radius, 0.38f * alpha);
}

}  // namespace hr::gl
