// The glue between modules that InitEngine installs.
#include <gtest/gtest.h>

#include "EngineSetup.h"
#include "core/GameObject.h"
#include "core/Runtime.h"
#include "physics/MeshCollider.h"
#include "render/Mesh.h"
#include "render/MeshRenderer.h"
#include "support/Ok.h"

namespace hr {
namespace {

// Adds the MeshCollider once the renderer already holds a mesh, then checks that its size and
// centre equal that mesh's bounds. No frame runs between AddComponent and the checks, so the
// values must be in place when the call returns.
TEST(EngineSetup, MeshCollidersTakeTheBoundsOfTheirObjectsMesh) {
    InitEngine();
    Runtime::Get().Reset();
    auto* go = GameObject::Create("Rock");
    auto* r = go->AddComponent<MeshRenderer>();
    auto mesh = Mesh::Generate("Cylinder", {});
    ASSERT_TRUE(test::Ok(mesh));
    r->mesh = *mesh;
    auto* c = go->AddComponent<MeshCollider>();
    EXPECT_EQ(c->size, r->mesh->bounds().size);
    EXPECT_EQ(c->center, r->mesh->bounds().center);
    Runtime::Get().Reset();
}

}  // namespace
}  // namespace hr
