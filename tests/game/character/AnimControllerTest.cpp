// The animation controller: state sends, speed-scaled actions, lowering every action, the finish
// dance, fading on contact with its blend modes, and the animator state hooks that close actions.
#include "anim/AnimatorTypes.h"
#include "core/Random.h"
#include "game/character/ActionComplete.h"
#include "game/character/BracedHangExit.h"
#include "game/character/CharacterCourse.h"
#include "game/character/JumpStateReset.h"
#include "game/character/StepUpStateReset.h"
#include "physics/CapsuleCollider.h"
#include "render/Renderer.h"

namespace hr::game::test {
namespace {

// Exercises the animation controller, first through direct calls, then through contacts between
// two racers, and finally through the animator state hooks. The controller and the hooks share the
// animator's named switches: the controller raises them, and either side may lower them. Most
// hooks are called by hand with a made-up state time, while the last test lets a real clip run so
// that the animator calls them itself.
class AnimController : public CharacterTest {
protected:
    static Collider* ColliderOf(TweenController::TweenCar& racer) { return racer.car->GetComponent<CapsuleCollider>(); }
};

TEST_F(AnimController, TheSameBasicStateIsSentOnlyOnceButARestoreAlwaysIs) {
    TweenController* race = Race();
    CharacterAnimController* anim = Anim(race->oppCars[0]);
    Animator* animator = AnimatorOf(race->oppCars[0]);
    // No basic state has the number 9, so it survives exactly when nothing is sent.
    animator->SetInteger("stateNum", 9);  // shows whether anything is sent
    // The racer is already in RUN, so the request is dropped and the 9 remains.
    anim->setCharAnimState(AnimStates::RUN);
    EXPECT_EQ(animator->GetInteger("stateNum"), 9);
    anim->setCharAnimState(AnimStates::CROUCH);
    EXPECT_EQ(animator->GetInteger("stateNum"), 3);
    // The marker is put back because 3 is already there from the previous send and would hide a
    // missing one.
    animator->SetInteger("stateNum", 9);
    anim->setPervCharAnimState(AnimStates::CROUCH);
    EXPECT_EQ(animator->GetInteger("stateNum"), 3);
}

TEST_F(AnimController, ASpeedScaledActionFitsTheClipToTheDistance) {
    TweenController* race = Race();
    TweenController::OppCar& racer = race->oppCars[0];
    racer.carSpeed = 8;
    Anim(racer)->SetAnimWithSpeed(10, "highJump", 1.5f);
    EXPECT_FLOAT_EQ(racer.carSpeed, 12);
    EXPECT_FLOAT_EQ(racer.actualSpeed, 8);
    EXPECT_TRUE(racer.carPos->jumpNow);
    EXPECT_TRUE(Flag(racer, "highJump"));
    // The clip is fitted to the scaled speed: 0.9 * 12 / 10 = 1.08. The unscaled 8 would give
    // 0.72.
    EXPECT_FLOAT_EQ(AnimatorOf(racer)->GetFloat("speedMultiplier"), 1.08f);

    // A distance of 0 cannot be divided by, so the multiplier must return to 1 and not keep the
    // 1.08 of the action before.
    Anim(racer)->SetAnimWithSpeed(0, "slide", 1);
    EXPECT_FLOAT_EQ(AnimatorOf(racer)->GetFloat("speedMultiplier"), 1) << "no distance: the clip keeps its own speed";
}

TEST_F(AnimController, LoweringEveryActionKeepsRunningAndAfterALedgeHopKeepsHanging) {
    for (bool hopped : {false, true}) {
        SCOPED_TRACE(hopped ? "after a hop" : "no hop");
        Runtime::Get().Reset();
        TweenController* race = Race();
        TweenController::OppCar& racer = race->oppCars[0];
        Animator* animator = AnimatorOf(racer);
        for (const char* f : {"stepUp", "jumpChar", "climbX", "wallRun", "slide", "vaultJump3", "animTransforming"})
            animator->SetBool(f, true);
        // A nonzero flag spares climbX for one call only. OffAllAnimation sets it back to 0 in
        // both cases, so a second call would lower climbX too.
        Char(racer)->climbXFlag = hopped ? 1 : 0;
        Anim(racer)->OffAllAnimation();
        for (const char* f : {"stepUp", "jumpChar", "wallRun", "slide", "vaultJump3", "animTransforming"})
            EXPECT_FALSE(animator->GetBool(f)) << f;
        EXPECT_TRUE(animator->GetBool("moveChar"));
        EXPECT_EQ(animator->GetBool("climbX"), hopped);
        EXPECT_EQ(Char(racer)->climbXFlag, 0);
    }
}

TEST_F(AnimController, TheFinishDancesOneOfSix) {
    TweenController* race = Race();
    TweenController::OppCar& racer = race->oppCars[0];
    std::vector<bool> seen(6);
    // With even draws, the chance that 200 rounds miss any of the six dances is below one in
    // 10^14, so the test is not flaky in practice.
    for (int i = 0; i < 200; ++i) {
        // Raised again in every round, so the finish has an action to lower each time.
        AnimatorOf(racer)->SetBool("wallRun", true);
        Anim(racer)->raceFinishAnim();
        const int dance = AnimatorOf(racer)->GetInteger("danceNumber");
        // These two are assertions because the number is used as an index into the six-element
        // vector right after.
        ASSERT_GE(dance, 0);
        ASSERT_LE(dance, 5);
        seen[dance] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 6);
    EXPECT_TRUE(Flag(racer, "raceFinish"));
    EXPECT_FALSE(Flag(racer, "wallRun"));
    EXPECT_TRUE(Flag(racer, "moveChar"));
}

TEST_F(AnimController, RenderModesSetBlendFactorsDepthWritesKeywordsAndQueue) {
    const struct {
        BlendMode mode;
        int src, dst, zWrite;
        bool test, blend, premultiply;
        int queue;
    } cases[] = {
        {BlendMode::Opaque, 1, 0, 1, false, false, false, -1},
        {BlendMode::Cutout, 1, 0, 1, true, false, false, 2450},
        {BlendMode::Fade, 5, 10, 0, false, true, false, 3000},
        {BlendMode::Transparent, 1, 10, 0, false, false, true, 3000},
    };
    // One material passes through all the rows, so each mode must also undo what the one before it
    // set: Fade, for example, has to switch off the alpha test that Cutout enabled.
    Material m;
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.mode));
        CharacterAnimController::ChangeRenderMode(&m, k.mode);
        EXPECT_EQ(m.GetInt("_SrcBlend"), k.src);
        EXPECT_EQ(m.GetInt("_DstBlend"), k.dst);
        EXPECT_EQ(m.GetInt("_ZWrite"), k.zWrite);
        EXPECT_EQ(m.IsKeywordEnabled("_ALPHATEST_ON"), k.test);
        EXPECT_EQ(m.IsKeywordEnabled("_ALPHABLEND_ON"), k.blend);
        EXPECT_EQ(m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"), k.premultiply);
        EXPECT_EQ(m.renderQueue(), k.queue);
    }
    // Passes if it simply returns; a null material has to be tolerated.
    CharacterAnimController::ChangeRenderMode(nullptr, BlendMode::Fade);  // nothing to change
}

TEST_F(AnimController, OfTwoOverlappingRacersTheFirstToReactFadesAndComesBack) {
    TweenController* race = Race();
    TweenController::OppCar& a = race->oppCars[0];
    TweenController::OppCar& b = race->oppCars[3];
    // The first racer to handle the contact raises its flag to 1. The second then finds its
    // partner already fading and leaves itself alone, so the two never fade together.
    Anim(a)->OnTriggerEnter(ColliderOf(b));
    Anim(b)->OnTriggerEnter(ColliderOf(a));
    EXPECT_EQ(Anim(a)->fadingFlag, 1);
    EXPECT_EQ(Anim(b)->fadingFlag, 0) << "the other one stays opaque";
    Material* m = Anim(a)->_material.get();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->renderQueue(), 3000);
    // The fade changes this material's alpha, which would be invisible if the body drew with a
    // different one.
    EXPECT_EQ(Anim(a)->_body->material().get(), m) << "the body draws with the controller's material";
    // The alpha reaches 0.65 by 0.55 s, is still there at 1.45 s and is back to 1 by 2.25 s. That
    // leaves room for the one-second wait between the two fades.
    RunFor(0.55);
    EXPECT_NEAR(m->color().a, 0.65f, 1e-3f);
    RunFor(0.9);
    EXPECT_NEAR(m->color().a, 0.65f, 1e-3f) << "waits a second";
    RunFor(0.8);
    EXPECT_NEAR(m->color().a, 1, 1e-3f);
    EXPECT_EQ(Anim(a)->fadingFlag, 0);
    EXPECT_EQ(m->renderQueue(), -1) << "opaque again";
}

TEST_F(AnimController, AContactEndingWhileFadedStartsOneMoreFadeIn) {
    TweenController* race = Race();
    TweenController::OppCar& a = race->oppCars[0];
    TweenController::OppCar& b = race->oppCars[3];
    Anim(a)->OnTriggerEnter(ColliderOf(b));
    // Short of the 0.55 s by which a full fade-out is known to be done, so the contact ends while
    // the first fade is still under way.
    RunFor(0.3);
    Anim(a)->OnTriggerExit(ColliderOf(b));
    // The flag goes from 1 to 2 when the contact ends. That marks the extra fade-in as started, so
    // a second exit leaves it at 2 and starts nothing.
    EXPECT_EQ(Anim(a)->fadingFlag, 2);
    Anim(a)->OnTriggerExit(ColliderOf(b));
    EXPECT_EQ(Anim(a)->fadingFlag, 2);
    // Long enough for the first fade with its wait and for the extra fade-in; afterwards both must
    // leave the flag at 0 and the body opaque.
    RunFor(2.5);
    EXPECT_EQ(Anim(a)->fadingFlag, 0);
    EXPECT_NEAR(Anim(a)->_material->color().a, 1, 1e-3f);
}

TEST_F(AnimController, ARacerAtTheFinishOrAContactThatIsNoRacerNeverFades) {
    TweenController* race = Race();
    TweenController::OppCar& a = race->oppCars[0];
    TweenController::OppCar& b = race->oppCars[3];
    // Each of the three refusals is set up alone and undone before the next, so no earlier
    // condition can explain a later result.
    a.finishReached = true;
    Anim(a)->OnTriggerStay(ColliderOf(b));
    EXPECT_EQ(Anim(a)->fadingFlag, 0);
    a.finishReached = false;
    b.car->tag = "Untagged";
    Anim(a)->OnTriggerEnter(ColliderOf(b));
    EXPECT_EQ(Anim(a)->fadingFlag, 0);
    b.car->tag = "opponent";
    // Set by hand, without a running fade, which shows that the flag alone holds the other racer
    // back.
    Anim(b)->fadingFlag = 1;
    Anim(a)->OnTriggerEnter(ColliderOf(b));
    EXPECT_EQ(Anim(a)->fadingFlag, 0) << "the other one is fading already";
}

/// A state's timing as the animator hands it to its hooks.
AnimatorStateInfo StateAt(float normalizedTime) {
    AnimatorStateInfo s;
    // The whole part counts completed loops and the fraction is the progress within the current
    // one, so 1.5 means halfway through the second pass.
    s.normalizedTime = normalizedTime;
    return s;
}

TEST_F(AnimController, TheActionHookReportsProgressAndLowersTheActionPastItsExitTime) {
    TweenController* race = Race();
    TweenController::OppCar& racer = race->oppCars[0];
    Animator* animator = AnimatorOf(racer);
    const char* lowered[] = {"animTransforming", "stepUp", "hangHopRight", "hangHopLeft", "jumpChar",
                             "dropToFreeHang", "dropOutOfBracedHang", "dropOutOfFreeHang", "dropOutOfHang",
                             "wallRun", "vaultJump", "hangHopUp", "vaultJump2", "vaultJump3"};
    // These must survive the hook. A slide, for instance, is lowered when the racer reaches the
    // action's end on the path, not when the clip does.
    const char* kept[] = {"highJump", "slide", "moveChar", "climbLadder", "climbWall", "climbX"};
    for (const char* f : lowered) animator->SetBool(f, true);
    for (const char* f : kept) animator->SetBool(f, true);
    // The hook receives the animator with every call, so a plain local object can be driven
    // without being attached to a state.
    ActionComplete hook;
    hook.OnStateEnter(*animator, StateAt(0));
    EXPECT_EQ(animator->GetFloat("currentActionTime"), 0);
    // Judged by its fraction 0.5, the clip is only halfway, so nothing is lowered even though the
    // raw time is above 1.
    hook.OnStateUpdate(*animator, StateAt(1.5f));
    EXPECT_FLOAT_EQ(animator->GetFloat("currentActionTime"), 0.5f) << "the fractional part";
    EXPECT_TRUE(animator->GetBool("wallRun"));
    hook.OnStateUpdate(*animator, StateAt(0.95f));
    for (const char* f : lowered) EXPECT_FALSE(animator->GetBool(f)) << f;
    for (const char* f : kept) EXPECT_TRUE(animator->GetBool(f)) << f << ": climbX goes only with climbOutOfHang";
    // climbX is still on from the start; lowering it together with climbOutOfHang ends the hang
    // only when the racer really climbs out.
    animator->SetBool("climbOutOfHang", true);
    hook.OnStateUpdate(*animator, StateAt(0.95f));
    EXPECT_FALSE(animator->GetBool("climbOutOfHang"));
    EXPECT_FALSE(animator->GetBool("climbX"));
    animator->SetInteger("attack", 3);
    hook.OnStateExit(*animator, StateAt(1));
    EXPECT_EQ(animator->GetInteger("attack"), 0);
}

TEST_F(AnimController, TheJumpStepAndHangHooksClearTheirSwitches) {
    TweenController* race = Race();
    Animator* animator = AnimatorOf(race->oppCars[0]);
    animator->SetBool("jumpChar", true);
    // The jump switch is lowered on leaving the state, unlike the step-up, which is lowered while
    // its state is still playing.
    JumpStateReset().OnStateExit(*animator, StateAt(1));
    EXPECT_FALSE(animator->GetBool("jumpChar"));

    StepUpStateReset step;
    animator->SetBool("stepUp", true);
    // 0.85 lies before the hook's exit time and 0.92 past it, so the threshold may be anywhere
    // between the two.
    step.OnStateUpdate(*animator, StateAt(0.85f));
    EXPECT_TRUE(animator->GetBool("stepUp"));
    step.OnStateUpdate(*animator, StateAt(0.92f));
    EXPECT_FALSE(animator->GetBool("stepUp"));

    for (const char* f : {"climbOutOfHang", "dropOutOfHang", "climbX", "dropToFreeHang"}) animator->SetBool(f, true);
    // Lowers its switches on entering a state. dropToFreeHang is raised along with them to show
    // that this one is left alone.
    BracedHangExit().OnStateEnter(*animator, StateAt(0));
    for (const char* f : {"climbOutOfHang", "dropOutOfHang", "climbX"}) EXPECT_FALSE(animator->GetBool(f)) << f;
    EXPECT_TRUE(animator->GetBool("dropToFreeHang"));
}

// Runs the whole cycle without writing any clip time by hand: the request raises the switch, the
// animator plays the vault, its hook reports progress and lowers the switch, and the runner
// returns to Run.
TEST_F(AnimController, AVaultClosesItsCycleThroughTheRunnerAnimator) {
    TweenController* race = Race();
    TweenController::OppCar& racer = race->oppCars[0];
    Anim(racer)->moveChar();
    // The vault is requested from a runner that has already settled into running, the state it
    // must come back to.
    RunFor(0.5);  // running
    GameObject* box = GameObject::Create("Box");
    // The end lies 0.05 of the path ahead of the racer, so the carrying has some distance to
    // cover.
    Char(racer)->PerformAction(ActionCatalogue::VaultJump, racer.pathPercentage + 0.05f, box->transform(), 0, false,
                               0, 0, true, 1);
    bool carried = false;
    // The limit of 90 frames lets the test fail at the check below, instead of hanging, if the
    // action never ends.
    for (int i = 0; i < 90 && Anim(racer)->animTransforming; ++i) {
        Frame();
        // Remembered across frames because animTrans is off again by the time the loop finishes.
        carried = carried || Char(racer)->animTrans;
    }
    EXPECT_FALSE(Anim(racer)->animTransforming) << "the state hook ended the action";
    EXPECT_FALSE(Flag(racer, "vaultJump"));
    EXPECT_TRUE(carried);
    // Gives the animator time to blend out of the vault before its current state is read.
    RunFor(0.5);
    EXPECT_EQ(AnimatorOf(racer)->GetCurrentAnimatorStateInfo().name, "Run");
}

}  // namespace
}  // namespace hr::game::test
