// The trap's root and its blast effect, and the warning lamps' shape cues.
#include <gtest/gtest.h>

#include "TrapTestSupport.h"
#include "game/traps/TrapParentObject.h"
#include "game/traps/WarningLampShape.h"
#include "render/Light.h"

namespace hr::game::test {
namespace {

using Stage = TrapStatus::trapStage;

// Gives the trap a pose away from the origin and calls BlastEffect twice, once with every
// reference set and once with one missing. The course keeps its default pose, so the trap's local
// position and 90 degree yaw are also the world values expected of the copy.
TEST_F(TrapTest, BlastEffectTakesTheMainParentsPlaceAndReplacesTheTemplate) {
    GameObject* course = GameObject::Create("Course");
    GameObject* trap = GameObject::Create("Trap", course->transform());
    trap->transform()->SetLocalPosition({1, 0, 20});
    trap->transform()->SetLocalRotation(Euler(0, 90, 0));
    auto* root = trap->AddComponent<TrapParentObject>();
    GameObject* body = GameObject::Create("Body", trap->transform());
    GameObject* effect = GameObject::Create("Blast");
    effect->SetActive(false);  // shown by whoever fires the blast
    root->trapParent = body;
    root->trapMainParent = trap;
    root->blastTrapEffect = effect;

    root->BlastEffect();
    // The call overwrites the field with the copy it made, so the template can only be reached
    // through `effect` from here on.
    GameObject* made = root->blastTrapEffect.get();
    ASSERT_NE(made, effect);
    // The copy becomes the trap's sibling under the course, not its child.
    EXPECT_EQ(made->transform()->parent(), course->transform());
    EXPECT_NEAR(glm::length(made->transform()->position() - Vector3(1, 0, 20)), 0, 1e-5f);
    EXPECT_NEAR(made->transform()->eulerAngles().y, 90, 1e-3f);
    // The copy keeps the template's inactive state.
    EXPECT_FALSE(made->activeSelf());
    EXPECT_TRUE(body->activeSelf());  // hiding the body is the caller's part

    root->trapParent = nullptr;  // any reference missing: nothing happens
    root->BlastEffect();
    // A second copy would have replaced the one held in the field.
    EXPECT_EQ(root->blastTrapEffect.get(), made);
}

TEST_F(TrapTest, LampShowsTheShapeOfTheStageNearestItsColourAndTintsItsGlow) {
    GameObject* trap = GameObject::Create("Trap");
    TrapStatus* status = MakeStatus(trap);
    GameObject* lampObj = GameObject::Create("Lamp", trap->transform());
    auto* lamp = lampObj->AddComponent<WarningLampShape>();
    lamp->statusRef = status;
    MeshRenderer* square = MakeLight("Square", lampObj->transform());
    MeshRenderer* triangle = MakeLight("Triangle", lampObj->transform());
    MeshRenderer* circle = MakeLight("Circle", lampObj->transform());
    // A copy of the red stage material, so recolouring the lamp in the steps below leaves the
    // colours it is compared with unchanged.
    auto shared = std::make_shared<Material>(*status->redMat);
    for (MeshRenderer* r : {square, triangle, circle}) r->SetMaterial(shared);
    // The lamp's colour is read from the square, which is also the red shape, so the reading must
    // carry on while that object is hidden.
    lamp->lampMesh = square;
    lamp->redShape = square->gameObject();
    lamp->yellowShape = triangle->gameObject();
    lamp->greenShape = circle->gameObject();
    lamp->glowLight = GameObject::Create("Glow", lampObj->transform())->AddComponent<Light>();

    struct Step {
        Color colour;
        Stage shown;
    };
    // Red and yellow differ mainly in their green channel, 0.17 against 0.76. A blend of 0.4 gives
    // 0.406, which is 0.236 from red and 0.354 from yellow; at 0.6 the distances swap, so the
    // shape changes halfway.
    const Step steps[] = {
        {kRed, Stage::RED},
        {Lerp(kRed, kYellow, 0.4f), Stage::RED},  // blending toward yellow, still nearer red
        {Lerp(kRed, kYellow, 0.6f), Stage::YELLOW},
        {kGreen, Stage::GREEN},
    };
    for (const Step& s : steps) {
        shared->SetColor(s.colour);
        Frame();
        SCOPED_TRACE(static_cast<int>(s.shown));
        EXPECT_EQ(square->gameObject()->activeSelf(), s.shown == Stage::RED);
        EXPECT_EQ(triangle->gameObject()->activeSelf(), s.shown == Stage::YELLOW);
        EXPECT_EQ(circle->gameObject()->activeSelf(), s.shown == Stage::GREEN);
        // The glow takes the lamp's actual blended colour, not that of the nearest stage.
        EXPECT_TRUE(ColorNear(lamp->glowLight->color, s.colour));
    }
    // Another material put on the lamp, or a stage material recoloured, shows at the next frame.
    square->SetSharedMaterial(status->yellowMat);
    // Only the square got the yellow material; the other two shapes still carry the green one, so
    // the square's alone decides.
    Frame();
    EXPECT_TRUE(triangle->gameObject()->activeSelf());
    EXPECT_TRUE(ColorNear(lamp->glowLight->color, kYellow));
    status->redMat->SetColor(kYellow);  // red now looks just like the lamp, and comes first
    Frame();
    // Both stages are now at distance 0 and the tie goes to red, which also shows that stage
    // colours are read afresh and not kept from the start.
    EXPECT_TRUE(square->gameObject()->activeSelf());
    EXPECT_FALSE(triangle->gameObject()->activeSelf());
}

}  // namespace
}  // namespace hr::game::test
