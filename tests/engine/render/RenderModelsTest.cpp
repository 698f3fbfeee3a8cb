// The render models: materials (files, blending, copying, instances), meshes, particles, trails,
// lines, cameras, and every render component set from a scene.
#include <gtest/gtest.h>

#include "EngineSetup.h"
#include "core/Content.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/Time.h"
#include "reflect/Json.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/LineRenderer.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "render/SkinnedMeshRenderer.h"
#include "render/TextMesh.h"
#include "render/TrailRenderer.h"
#include "support/Ok.h"

namespace hr::test {
namespace {

// The build defines HR_FIXTURES_DIR. The scenes lie directly in this folder, and the materials
// they name are looked up under its content subfolder.
const std::string kDir = std::string(HR_FIXTURES_DIR) + "/render/models";

// Fixture that gives each test an emptied runtime and the model fixtures as content directory,
// then puts back the global state it changed. Tests that need objects call LoadWorld first; the
// others build materials or meshes directly.
class RenderModelsTest : public ::testing::Test {
protected:
    // The old content directory is saved before the switch because gtest runs TearDown even when
    // an ASSERT in SetUp fails, so savedDir_ must already hold the directory to return to.
    void SetUp() override {
        InitEngine();
        Runtime::Get().Reset();
        savedDir_ = Content::Dir();
        ASSERT_TRUE(Ok(Content::SetDir(kDir + "/content")));
    }
    // The time scale is a global that the particle test sets to 0. Resetting it here keeps a test
    // that stops halfway from leaving time frozen for the next one. The runtime is emptied while
    // the fixture content is still current, and only then does the directory change back.
    void TearDown() override {
        Time::timeScale = 1;
        Runtime::Get().Reset();
        EXPECT_TRUE(Ok(Content::SetDir(savedDir_)));
    }
    // Loads in Single mode from the same world.json for every caller. Tests look its objects up by
    // name, so renaming one there breaks the tests that find it.
    void LoadWorld() { ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow(kDir + "/world.json", LoadSceneMode::Single))); }
    std::string savedDir_;
};

// Compares float channels from 0 to 1 with a tolerance of 1e-5, far finer than an 8-bit step of
// 1/255, so blending errors too small to see still fail.
void ExpectColor(const Color& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-5f);
    EXPECT_NEAR(c.g, g, 1e-5f);
    EXPECT_NEAR(c.b, b, 1e-5f);
    EXPECT_NEAR(c.a, a, 1e-5f);
}

// ---- materials --------------------------------------------------------------------------------

TEST_F(RenderModelsTest, MaterialBlendedHalfwaySitsHalfwayBetweenTwoColours) {
    // A failed load becomes a null pointer here, so the ASSERT below ends the test before anything
    // is dereferenced.
    MaterialPtr red = Materials::Load("Red").value_or(nullptr), yellow = Materials::Load("Yellow").value_or(nullptr);
    ASSERT_TRUE(red && yellow);
    // Works on a copy, so neither the loaded Red nor the loaded Yellow is changed by the blending.
    Material light(*red);
    // Set on the copy alone, before the blend, so that the check for 3 further down shows Lerp
    // leaving an int already on the target as it was.
    light.SetInt("_Mode", 3);
    light.Lerp(*red, *yellow, 0.5f);
    // Red is (1, 0, 0) and yellow (1, 1, 0), so only green moves: 0 + (1 - 0) * 0.5 = 0.5.
    ExpectColor(light.color(), 1, 0.5f, 0, 1);
    EXPECT_FLOAT_EQ(light.GetFloat("_Glossiness"), 0.4f);
    ExpectColor(light.GetColor("_EmissionColor"), 1, 1, 0, 1);  // only in one: taken as it is
    EXPECT_EQ(light.GetInt("_Mode"), 3);                        // ints are not blended
    EXPECT_EQ(light.mainTexture().name, "Lights");
    // Yellow has this keyword on, as the copy test below shows, yet blending towards it does not
    // switch it on. Only CopyPropertiesFromMaterial carries keywords over.
    EXPECT_FALSE(light.IsKeywordEnabled("_EMISSION"));

    // Blending from itself, as the traps do every frame: the rest of the way halves each time.
    light.Lerp(light, *yellow, 0.5f);
    // The target is also the starting material here, so green goes from 0.5 to 0.5 + (1 - 0.5) *
    // 0.5 = 0.75.
    ExpectColor(light.color(), 1, 0.75f, 0, 1);
    // Without the clamp green would overshoot to 0.75 + 0.25 * 7 = 2.5.
    light.Lerp(light, *yellow, 7);  // clamped to 1
    ExpectColor(light.color(), 1, 1, 0, 1);
}

// Copying replaces the property set instead of merging into it: the keyword and the float set
// beforehand must be gone afterwards. The name is the exception, since it identifies the material
// and is not one of its properties.
TEST_F(RenderModelsTest, CopyPropertiesCopiesKeywordsAndRenderQueue) {
    MaterialPtr yellow = Materials::Load("Yellow").value_or(nullptr);
    Material m("Standard");
    m.EnableKeyword("_ALPHATEST_ON");
    m.SetFloat("_Extra", 9);
    m.name = "Mine";
    m.CopyPropertiesFromMaterial(*yellow);
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHATEST_ON"));
    // Yellow sets its own queue, so the stored and the effective value agree. They differ when the
    // stored one is -1, as the next test shows.
    EXPECT_EQ(m.renderQueue(), 2100);
    EXPECT_EQ(m.effectiveRenderQueue(), 2100);
    ExpectColor(m.color(), 1, 1, 0, 1);
    EXPECT_FALSE(m.HasProperty("_Extra"));
    EXPECT_EQ(m.name, "Mine");
}

TEST_F(RenderModelsTest, BlendModesComeFromTheGamesIntProperties) {
    // Each row holds the ints a game script would set, then the blend factors they must turn into.
    // The pairs differ in one place at a time: fade and transparent share dst 10 and differ only
    // in src, 5 against 1.
    struct Mode {
        int src, dst, zWrite, queue;
        BlendFactor wantSrc, wantDst;
    } modes[] = {
        {1, 0, 1, -1, BlendFactor::One, BlendFactor::Zero},                   // opaque
        {5, 10, 0, 3000, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}, // fade
        {1, 10, 0, 3000, BlendFactor::One, BlendFactor::OneMinusSrcAlpha},      // transparent
    };
    for (const Mode& m : modes) {
        Material mat;
        mat.SetInt("_SrcBlend", m.src);
        mat.SetInt("_DstBlend", m.dst);
        mat.SetInt("_ZWrite", m.zWrite);
        mat.SetRenderQueue(m.queue);
        BlendState s = mat.blendState();
        EXPECT_EQ(s.src, m.wantSrc);
        EXPECT_EQ(s.dst, m.wantDst);
        EXPECT_EQ(s.zWrite, m.zWrite != 0);
        // A negative queue means none was chosen, and the effective queue falls back to the
        // geometry one. The opaque row has -1 and takes this path; the other two keep their 3000.
        EXPECT_EQ(mat.effectiveRenderQueue(), m.queue < 0 ? kRenderQueueGeometry : m.queue);
    }
    // A material with no blend properties set must come out opaque.
    EXPECT_FALSE(Material().blendState().blending());
}

// Follows one renderer through the three ways it can hold a material: a shared asset, a private
// copy made on the first call to material(), and one handed over with SetMaterial, which counts as
// its own and is not copied again.
TEST_F(RenderModelsTest, ReadingMaterialMakesThisRenderersOwnCopy) {
    LoadWorld();
    auto* a = GameObject::Find("LightA")->GetComponent<MeshRenderer>();
    auto* b = GameObject::Find("LightB")->GetComponent<MeshRenderer>();
    MaterialPtr shared = Materials::Load("Red").value_or(nullptr);
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_EQ(b->sharedMaterial(), shared);

    // This read has a side effect: it makes the copy and keeps it, so the calls after it return
    // the same pointer. Code that only wants to look should use sharedMaterial().
    MaterialPtr mine = a->material();
    EXPECT_NE(mine, shared);
    EXPECT_EQ(mine->name, "Red (Instance)");
    EXPECT_EQ(a->material(), mine);  // made once
    mine->SetColor(Color(0, 0, 1, 1));
    // Turning the copy blue must leave the loaded asset red, since LightB still draws with it.
    ExpectColor(shared->color(), 1, 0, 0, 1);
    EXPECT_EQ(b->sharedMaterial(), shared);

    // Handed over: the light material shared by two lights stays shared.
    auto light = std::make_shared<Material>(*shared);
    a->SetMaterial(light);
    // a already owns light, so a->material() returns that very object and both renderers end up
    // pointing at it. The edit made through b below therefore shows on a as well.
    b->SetMaterial(a->material());
    EXPECT_EQ(a->material(), light);
    EXPECT_EQ(b->material(), light);
    b->material()->CopyPropertiesFromMaterial(**Materials::Load("Yellow"));
    ExpectColor(a->sharedMaterial()->color(), 1, 1, 0, 1);

    // A copy of the object starts from the same material and makes its own on first read.
    GameObject* copy = Instantiate(a->gameObject());
    auto* c = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial(), light);
    EXPECT_NE(c->material(), light);

    // SetSharedMaterial drops the ownership that SetMaterial gave, so the next read of material()
    // has to copy once more.
    a->SetSharedMaterial(shared);
    EXPECT_NE(a->material(), shared);  // a shared asset again: reading copies it
}

TEST_F(RenderModelsTest, BadMaterialFileNamesFileAndKey) {
    // The load is meant to fail. The message has to name both the material file and the key at
    // fault, so that whoever wrote the content can find the mistake from the text alone.
    std::string err = Runtime::Get().LoadSceneNow(kDir + "/bad_material.json", LoadSceneMode::Single).ToString();
    EXPECT_NE(err.find("BadKey.json"), std::string::npos) << err;
    EXPECT_NE(err.find("floors"), std::string::npos) << err;
    auto missing = Materials::Load("Missing");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.ToString().find("Missing"), std::string::npos);
}

// ---- meshes -----------------------------------------------------------------------------------

TEST_F(RenderModelsTest, PrimitivesHaveUnitySizesAndFaceOutwards) {
    // Expected extents per axis. A zero marks a flat shape, and the facing check below uses that
    // same zero to pick its direction.
    struct Case {
        PrimitiveType type;
        Vector3 size;
    } cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}}, {PrimitiveType::Capsule, {1, 2, 1}},
        {PrimitiveType::Cylinder, {1, 2, 1}}, {PrimitiveType::Plane, {10, 0, 10}}, {PrimitiveType::Quad, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        auto mesh = Mesh::Primitive(c.type);
        ASSERT_TRUE(mesh);
        const char* name = PrimitiveName(c.type);
        // Asking again returns the same pointer, so a primitive's mesh is shared and changing it
        // would change it for every user.
        EXPECT_EQ(Mesh::Primitive(c.type), mesh) << name;  // shared
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(mesh->bounds().size[axis], c.size[axis], 1e-3f) << name;
        EXPECT_NEAR(Magnitude(mesh->bounds().center), 0, 1e-4f) << name;
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size()) << name;
        ASSERT_GT(mesh->triangleCount(), 0) << name;
        // Every front face turns away from the middle (flat ones along their normal).
        for (size_t i = 0; i < mesh->triangles.size(); i += 3) {
            // Triangles are index triples into vertices. The cross product of the two edges
            // leaving a gives the side the winding faces, independent of the stored normals.
            Vector3 a = mesh->vertices[mesh->triangles[i]], b = mesh->vertices[mesh->triangles[i + 1]],
                    d = mesh->vertices[mesh->triangles[i + 2]];
            Vector3 face = Cross(b - a, d - a);
            // For solid shapes the triangle's centroid serves as the outward direction, which
            // works because they are convex and centred on the origin, as checked above. A flat
            // shape's centroids lie in its own plane, so the plane must face +Y and the quad -Z
            // instead.
            Vector3 out = c.size.y == 0 ? Vector3(0, 1, 0) : c.size.z == 0 ? Vector3(0, 0, -1) : (a + b + d) / 3.0f;
            // Strictly greater than zero, so a triangle with no area fails as well as one wound
            // backwards.
            ASSERT_GT(Dot(face, out), 0) << name << " triangle " << i / 3;
        }
    }
}

TEST_F(RenderModelsTest, GeneratorsTakeParametersAndRejectUnknownOnes) {
    auto panel = Mesh::Generate("RoundedPanel", {{"width", 2}, {"height", 1}, {"depth", 0.2f}}).value_or(nullptr);
    ASSERT_TRUE(panel);
    EXPECT_NEAR(panel->bounds().size.x, 2, 1e-4f);
    EXPECT_NEAR(panel->bounds().size.z, 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(panel->parameters().at("radius"), 0.1f);  // default filled in
    // The same parameters in another order give the same mesh object, with the omitted radius
    // again filled in by its default.
    EXPECT_EQ(Mesh::Generate("RoundedPanel", {{"depth", 0.2f}, {"width", 2}, {"height", 1}}).value_or(nullptr), panel);
    // The misspelt key is deliberate: an unknown parameter must be an error that quotes it, not be
    // silently dropped.
    EXPECT_NE(Mesh::Generate("Cube", {{"wdith", 2}}).ToString().find("wdith"), std::string::npos);
    EXPECT_NE(Mesh::Generate("Teapot", {}).ToString().find("Teapot"), std::string::npos);
    EXPECT_NE(Mesh::Generate("Sphere", {{"segments", 1e6f}}).ToString().find("segments"), std::string::npos)
        << "a mistyped count is refused rather than built";
    // z is left out and keeps its default of 1, hence the size (2, 4, 1).
    auto box = *Mesh::Generate("Cube", {{"x", 2}, {"y", 4}});
    EXPECT_EQ(box->bounds().size, Vector3(2, 4, 1));
}

// ---- particles, trails, lines -----------------------------------------------------------------

TEST_F(RenderModelsTest, ParticlesEmitMoveAndDie) {
    // Steps of 0.125 s are exact in binary, so eight frames add up to exactly one second and the
    // counts below can be compared exactly.
    LoadWorld();
    auto* smoke = GameObject::Find("Smoke")->GetComponent<ParticleSystem>();
    EXPECT_FALSE(smoke->isPlaying());  // not on awake
    smoke->Emit(4);
    EXPECT_EQ(smoke->particleCount(), 4);
    EXPECT_TRUE(smoke->isPlaying());  // live particles
    smoke->Clear();
    smoke->Play();
    for (int i = 0; i < 8; ++i) Runtime::Get().Frame(0.125);  // 1 s: 20 per second plus the burst of 5
    EXPECT_EQ(smoke->particleCount(), 25);
    for (const Particle& p : smoke->particles()) {
        // Gravity can add at most 9.81 * 0.1 = 0.981 per second to the start speed of 3. At age
        // 0.5 the limit is about 3.49, whatever direction the particle left in.
        EXPECT_LE(Magnitude(p.velocity), 3 + 0.981f * p.age + 1e-3f);  // start speed, then a tenth of gravity
        EXPECT_LT(p.age, p.lifetime);
    }
    const Particle& first = smoke->particles().front();
    EXPECT_GT(smoke->SizeOf(first), 0.5f);               // grows towards twice its size
    EXPECT_LT(smoke->ColorOf(first).a, 0.6f);            // and fades
    Time::timeScale = 0;
    Runtime::Get().Frame(0.125);
    EXPECT_EQ(smoke->particleCount(), 25);                // paused with the game
    Time::timeScale = 1;
    for (int i = 0; i < 8; ++i) Runtime::Get().Frame(0.125);  // 2 s: the cycle is over
    // The paused frame does not count: 8 + 8 running frames make 2 s. Emission ends here, while
    // particles already out live on through the next 12 frames, 1.5 s, until none is left and
    // isPlaying() turns false.
    EXPECT_FALSE(smoke->isEmitting());
    for (int i = 0; i < 12; ++i) Runtime::Get().Frame(0.125);
    EXPECT_EQ(smoke->particleCount(), 0);
    EXPECT_FALSE(smoke->isPlaying());

    // Clearing on Stop must drop the particles at once, without another frame to age them.
    smoke->looping = true;
    smoke->Play();
    Runtime::Get().Frame(0.125);
    smoke->Stop(ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(smoke->particleCount(), 0);
}

TEST_F(RenderModelsTest, TrailRecordsPointsWhileEmittingAndLetsThemAge) {
    LoadWorld();
    auto* skid = GameObject::Find("Skid")->GetComponent<TrailRenderer>();
    // Moves a whole unit per frame with emitting off, so the empty result comes from the switch
    // and not from too short a distance.
    for (int i = 0; i < 4; ++i) {
        skid->transform()->SetPosition({float(i), 0, 0});
        Runtime::Get().Frame(0.125);
    }
    EXPECT_EQ(skid->positionCount(), 0);
    skid->emitting = true;
    for (int i = 0; i < 4; ++i) {
        skid->transform()->SetPosition({0.25f * i, 0, 0});  // a point every other frame
        Runtime::Get().Frame(0.125);
    }
    // The object visits x = 0, 0.25, 0.5 and 0.75. Points are kept at 0 and 0.5; the steps to 0.25
    // and 0.75 lie too close to the last kept point.
    EXPECT_EQ(skid->positionCount(), 2);
    EXPECT_EQ(skid->GetPosition(1), Vector3(0.5f, 0, 0));
    // Switching off adds no more points but does not erase the old ones; they age out during the
    // half second that follows.
    skid->emitting = false;
    for (int i = 0; i < 4; ++i) Runtime::Get().Frame(0.125);
    EXPECT_EQ(skid->positionCount(), 0);
    EXPECT_FLOAT_EQ(skid->WidthAt(0.5f), 0.15f);
}

TEST_F(RenderModelsTest, LinePositionsAndSpaces) {
    LoadWorld();
    auto* beam = GameObject::Find("Beam")->GetComponent<LineRenderer>();
    EXPECT_EQ(beam->positionCount(), 3);
    beam->transform()->SetPosition({10, 0, 0});
    // Points follow the object: moving it to x = 10 shifts the world position, while GetPosition
    // keeps returning the stored value.
    EXPECT_EQ(beam->WorldPosition(2), Vector3(11, 2, 0));
    beam->SetPositionCount(2);
    beam->SetPosition(1, {0, 5, 0});
    beam->SetPosition(7, {1, 1, 1});  // ignored
    EXPECT_EQ(beam->GetPosition(1), Vector3(0, 5, 0));
    // Reading past the end yields a zero vector, just as writing there changes nothing.
    EXPECT_EQ(beam->GetPosition(7), Vector3(0, 0, 0));
    ExpectColor(beam->ColorAt(0.5f), 0.5f, 1, 1, 1);
}

// ---- cameras and the scene --------------------------------------------------------------------

TEST_F(RenderModelsTest, MainCameraProjectsAndPicks) {
    LoadWorld();
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->gameObject()->name, "Main Camera");
    cam->transform()->LookAt(Vector3(0, 0, 0));
    Vector3 v = cam->WorldToViewportPoint({0, 0, 0});
    EXPECT_NEAR(v.x, 0.5f, 1e-4f);
    EXPECT_NEAR(v.y, 0.5f, 1e-4f);
    // The camera looks straight at the origin, so the depth in z equals the full distance, about
    // 11.18.
    EXPECT_NEAR(v.z, std::sqrt(125.0f), 1e-3f);
    // Left of the view on screen is left in the world (+X is right).
    EXPECT_LT(cam->WorldToViewportPoint({-1, 0, 0}).x, 0.5f);
    EXPECT_GT(cam->WorldToViewportPoint({0, 1, 0}).y, 0.5f);
    Vector3 origin, dir;
    cam->ViewportPointToRay({0.5f, 0.5f}, &origin, &dir);
    EXPECT_NEAR(Dot(dir, cam->transform()->forward()), 1, 1e-5f);
    // Round trip with a point off the axis: project it, cast a ray back through that viewport
    // spot, and the ray must head for the point. The direction is measured from the ray's own
    // origin, so the check does not depend on where along the line the ray starts.
    Vector3 p = cam->WorldToViewportPoint({2, 1, 3});
    cam->ViewportPointToRay({p.x, p.y}, &origin, &dir);
    Vector3 toPoint = Normalized(Vector3(2, 1, 3) - origin);
    EXPECT_NEAR(Dot(dir, toPoint), 1, 1e-4f);
    // The main camera is found by its tag, so removing the tag leaves none even though the camera
    // still exists.
    cam->gameObject()->tag = "Untagged";
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderModelsTest, SceneSetsEveryRenderComponent) {
    LoadWorld();
    auto* cam = GameObject::Find("Main Camera")->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 50);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(cam->cullingMask, -5);
    auto* sun = GameObject::Find("Sun")->GetComponent<Light>();
    EXPECT_EQ(sun->type, LightType::Directional);
    EXPECT_EQ(sun->shadows, LightShadows::Soft);
    auto* panel = GameObject::Find("Panel")->GetComponent<MeshRenderer>();
    EXPECT_EQ(panel->mesh->generator(), "RoundedPanel");
    EXPECT_FALSE(panel->castShadows);
    // The panel's material is written inline on top of a base: the colour is its own, while the
    // texture checked next is inherited.
    ExpectColor(panel->sharedMaterial()->color(), 0, 1, 0, 1);
    EXPECT_EQ(panel->sharedMaterial()->mainTexture().name, "Lights");  // from its base
    EXPECT_TRUE(panel->sharedMaterial()->IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_NEAR(panel->bounds().size.x, 2, 1e-4f);
    auto* runner = GameObject::Find("Runner")->GetComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(runner->rig, "Runner");
    auto* smoke = GameObject::Find("Smoke")->GetComponent<ParticleSystem>();
    ASSERT_EQ(smoke->bursts.size(), 1u);
    EXPECT_EQ(smoke->bursts[0].count, 5);
    EXPECT_EQ(smoke->simulationSpace, ParticleSimulationSpace::World);
    EXPECT_EQ(smoke->material->shader(), "Particles");
    EXPECT_EQ(smoke->material->effectiveRenderQueue(), kRenderQueueTransparent);
    auto* number = GameObject::Find("Number")->GetComponent<TextMesh>();
    EXPECT_EQ(number->text, "12");
    EXPECT_EQ(number->anchor, TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(number->lineHeight(), 2);

    // The other direction, from objects back to JSON. The searches match the compact form without
    // spaces, so a change in how dump() formats its text would break them.
    std::string a = DumpObject(GameObject::Find("LightA")).dump();
    EXPECT_NE(a.find("\"materials\":[\"Red\"]"), std::string::npos) << a;  // a shared asset by name
    std::string p = DumpObject(panel->gameObject()).dump();
    EXPECT_NE(p.find("\"generator\":\"RoundedPanel\""), std::string::npos) << p;
    EXPECT_NE(p.find("_ALPHABLEND_ON"), std::string::npos) << p;  // an inline material in full
}

}  // namespace
}  // namespace hr::test
