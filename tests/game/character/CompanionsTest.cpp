// The animation controller's companions: the neck bobble, the dance picker, the finish-point
// character and the skin changer.
#include "anim/Animation.h"
#include "game/character/AnimationHandler.h"
#include "game/character/ChangePlayer.h"
#include "game/character/CharacterCourse.h"
#include "game/character/DanceAnimation.h"
#include "game/character/NeckScript.h"
#include "render/SkinnedMeshRenderer.h"

namespace hr::game::test {
namespace {

// Exercises four small components one at a time on objects built by hand, so these tests use no
// race course. Each test makes the object, wires the component's public fields, calls its methods
// and reads the result off transforms, animator parameters, textures or active flags. The neck and
// dance tests let a Frame() pass before they read what the component prepared, and the nod also
// needs RunFor because it plays out over time.
class Companions : public CharacterTest {};

TEST_F(Companions, TheNeckNodsThenEasesBackToItsRestPose) {
    GameObject* neck = GameObject::Create("Neck");
    // The yaw of 10 makes the rest pose differ from no rotation at all, so a nod that overwrote y,
    // or an ease back to zero, would fail the checks below.
    neck->transform()->SetLocalEulerAngles(Vector3(0, 10, 0));
    NeckScript* script = neck->AddComponent<NeckScript>();
    EXPECT_EQ(NeckScript::instance.get(), script);
    Frame();
    const Quaternion rest = script->initialLocalRotation;
    script->bobbleAhead();
    RunFor(0.5);
    EXPECT_NEAR(DeltaAngle(neck->transform()->localEulerAngles().x, 20), 0, 1) << "nodded ahead";
    EXPECT_NEAR(DeltaAngle(neck->transform()->localEulerAngles().y, 10), 0, 1e-2f);
    RunFor(0.2);
    EXPECT_TRUE(script->resetRotation) << "easing back after 0.55 s";
    RunFor(1.0);
    EXPECT_FALSE(script->resetRotation);
    EXPECT_NEAR(Angle(neck->transform()->localRotation(), rest), 0, 1e-3f);
    // The second nod is cut off after 0.1 s. The two seconds that follow are longer than the first
    // nod and its return took together, so a return still pending after stopReset() would show up
    // as a neck back at rest.
    script->bobbleBehind();
    RunFor(0.1);
    script->stopReset();
    RunFor(2);
    EXPECT_FALSE(script->resetRotation) << "a stopped nod stays where it stopped";
    EXPECT_GT(Angle(neck->transform()->localRotation(), rest), 1);
}

TEST_F(Companions, ADisplayCharacterPicksOneOfFiveDances) {
    std::vector<bool> seen(5);
    std::vector<Animator*> shows;
    // Sixty characters make a missing dance very unlikely: with five equally likely picks, one
    // given dance is absent with a chance of 0.8 to the power 60, and any of the five in fewer
    // than 1 run in 100,000.
    for (int i = 0; i < 60; ++i) {
        GameObject* show = GameObject::Create("Show");
        auto* animator = show->AddComponent<Animator>();
        auto runner = AnimatorController::Load("Runner");
        ASSERT_TRUE(runner.ok()) << runner.ToString();
        animator->controller = *runner;
        show->AddComponent<DanceAnimation>();
        shows.push_back(animator);
    }
    Frame();
    for (Animator* animator : shows) {
        const int dance = animator->GetInteger("animationNum");
        ASSERT_GE(dance, 0);
        ASSERT_LE(dance, 4);
        seen[dance] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 5);
}

TEST_F(Companions, TheFinishCharacterTakesTheRunnersPlace) {
    GameObject* runner = GameObject::Create("Runner");
    GameObject* model = GameObject::Create("Model", runner->transform());
    auto* mesh = model->AddComponent<SkinnedMeshRenderer>();
    GameObject* end = GameObject::Create("End");
    end->transform()->SetPositionAndRotation(Vector3(2, 0, 40), Euler(0, 180, 0));
    GameObject* templ = GameObject::Create("Winner");
    templ->AddComponent<Animation>();
    // The template is switched off before it is handed over, so the check that the copy is active
    // shows that PlayAnimOnChar() gives back a visible character.
    templ->SetActive(false);
    auto* handler = GameObject::Create("Handler")->AddComponent<AnimationHandler>();
    handler->charMesh = mesh;
    handler->endPosition = end->transform();
    handler->finishPointChar = templ;
    GameObject* copy = handler->PlayAnimOnChar(true);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->transform()->position(), Vector3(2, 0, 40));
    EXPECT_FALSE(runner->activeSelf()) << "the model's parent is hidden";
    EXPECT_FALSE(copy->GetComponent<Animation>()->isPlaying());
}

TEST_F(Companions, TheSkinChangerPutsTheNextTextureOnAndShowsItsSparkle) {
    GameObject* shown = GameObject::Create("Shown");
    auto* mesh = shown->AddComponent<SkinnedMeshRenderer>();
    mesh->SetMaterial(std::make_shared<Material>());
    GameObject* vfx = GameObject::Create("Sparkle");
    vfx->SetActive(false);
    auto* changer = GameObject::Create("Changer")->AddComponent<ChangePlayer>();
    changer->player = mesh;
    changer->vfxObject = vfx;
    changer->changeToMaterial = "skin2";
    changer->changePlayer();
    changer->enableVFX();
    EXPECT_EQ(mesh->material()->mainTexture().name, "skin2");
    EXPECT_TRUE(vfx->activeSelf());
}

}  // namespace
}  // namespace hr::game::test
