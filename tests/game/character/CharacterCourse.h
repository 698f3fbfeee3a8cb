// Shared helpers of the character tests: a race course from the race tests with the project's
// racer prefab (its animator runs the Runner controller), and short ways to reach a racer's
// character state, animation controller and animator.
#pragma once

#include "anim/Animator.h"
#include "core/Time.h"
#include "game/GameTest.h"
#include "game/character/CharStateScript.h"
#include "game/character/CharacterAnimController.h"
#include "game/race/CarPositionStatus.h"
#include "game/race/RaceCourse.h"

namespace hr::game::test {

class CharacterTest : public GameTest {
protected:
    /// A group of four on a straight path of 10 waypoints 10 apart, set up and racing.
    TweenController* Race() {
        TweenController* race = BuildCourse({});
        Frame();
        race->race = true;
        return race;
    }
    static CharStateScript* Char(TweenController::TweenCar& racer) { return racer.charState.get(); }
    static CharacterAnimController* Anim(TweenController::TweenCar& racer) {
        return racer.charState->characterAnimController.get();
    }
    static Animator* AnimatorOf(TweenController::TweenCar& racer) { return Anim(racer)->charAnimator.get(); }
    static bool Flag(TweenController::TweenCar& racer, const char* name) { return AnimatorOf(racer)->GetBool(name); }
    /// Runs the character's after-frame step alone, with a frame time of `dt`.
    static void AfterFrame(CharStateScript* c, float dt = 1.0f / 60) {
        float saved = Time::deltaTime;
        Time::deltaTime = dt;
        c->LateUpdate();
        Time::deltaTime = saved;
    }
};

}  // namespace hr::game::test
