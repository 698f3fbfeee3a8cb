// Whole courses through the scene runner, as `holdrun sim` runs them with the pedal held: every
// racer through every action of the action course and over the finish, the first crash on the
// deadly-part course, and the loose obstacles knocked away.
#include <functional>
#include <set>

#include "game/character/CharacterCourse.h"
#include "physics/Rigidbody.h"
#include "support/QuietRun.h"

namespace hr::game::test {
namespace {

// Plays fixture courses through the scene runner at 60 steps per simulated second and judges them
// by what happened along the way. Run() calls a watch callback after each step; the callbacks fill
// records held in the test's own locals, and the checks read those once the run is over. Two of
// the tests also read TweenController::instance after Run() has returned and its QuietRun is gone,
// so they rely on the scene outliving the runner.
class CharacterCourseRun : public CharacterTest {
protected:
    /// Runs a course of tests/fixtures/character with the pedal held, calling `watch` after every frame.
    void Run(const std::string& course, double seconds, const std::function<void(double)>& watch) {
        const std::string dir = std::string(HR_FIXTURES_DIR) + "/character/";
        hr::test::QuietRun run(dir + course, dir + "hold.json", seconds, "character");
        SceneRunner& runner = run.runner();
        Status started = runner.Start();
        ASSERT_TRUE(started) << started.ToString();
        // A run of 34 s makes 2040 steps. A failed ASSERT in this helper returns from Run() only,
        // so the calling test still goes on to its own checks with whatever was recorded up to
        // then.
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            Status step = runner.Step();
            ASSERT_TRUE(step) << step.ToString();
            watch(runner.clock());
        }
    }
};

TEST_F(CharacterCourseRun, EveryRacerPerformsEveryActionAndReachesTheFinish) {
    const std::set<std::string> actionStates = {
        "StepUp", "Jump", "VaultJump", "VaultJump2", "VaultJump3", "Slide", "HighJump", "WallRun", "Crouch",
        "Crawl", "HangBraced", "HangShimmy", "HangHopRight", "HangHopLeft", "HangHopUp", "ClimbLadder",
        "ClimbWall", "DropToFreeHang", "HangFree", "DropOutOfFreeHang", "ClimbOutOfHang", "DropOutOfHang"};
    std::vector<std::set<std::string>> seen(4);
    std::vector<int> backToRun(4, 0);
    std::vector<std::string> last(4);
    std::vector<float> lowest(4, 0);
    std::vector<int> carriedFrames(4, 0);
    Run("actions.json", 34, [&](double) {
        TweenController* race = TweenController::instance.get();
        for (int i = 0; i < 4; ++i) {
            TweenController::OppCar& racer = race->oppCars[i];
            const std::string& state = AnimatorOf(racer)->GetCurrentAnimatorStateInfo().name;
            // Only a change of state is recorded. Run, Jump, Run adds one to backToRun, while Jump
            // going straight into Slide adds nothing until Slide gives way to Run. The first Run
            // adds nothing either, because last starts empty and an empty name is not an action.
            if (state != last[i]) {
                if (state == "Run" && actionStates.count(last[i])) ++backToRun[i];
                seen[i].insert(state);
                last[i] = state;
            }
            // The record starts at 0, so it only ever moves when the racer's local height drops
            // below that; the final check then expects the deepest point to be exactly the hang.
            lowest[i] = std::min(lowest[i], MovingOf(racer)->transform()->localPosition().y);
            // The flag adds 1 for each frame it is set, so a total above 30 means more than half a
            // second of carried frames, not necessarily in one stretch.
            carriedFrames[i] += Char(racer)->animTrans;
        }
    });
    TweenController* race = TweenController::instance.get();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("racer " + std::to_string(i));
        for (const std::string& s : actionStates) EXPECT_TRUE(seen[i].count(s)) << s;
        EXPECT_GE(backToRun[i], 13) << "each ground action and each way off a ledge ends running";
        EXPECT_GT(carriedFrames[i], 30) << "the animations carried the racer's path fraction";
        EXPECT_NEAR(lowest[i], -3, 1e-3f) << "hanging 3 below the path";
        TweenController::OppCar& racer = race->oppCars[i];
        EXPECT_TRUE(racer.finishReached);
        EXPECT_EQ(racer.car->name, "Rank " + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(racer.carSpeed, 7) << "every speed-scaled action gave back the speed it saved";
        EXPECT_FALSE(Char(racer)->crashed);
        EXPECT_TRUE(Flag(racer, "raceFinish"));
    }
    EXPECT_TRUE(race->isLevelComplete);
}

TEST_F(CharacterCourseRun, TheFirstRacerToTouchTheDeadlyPartCrashesAndTheRestRunOn) {
    // A time of -1 stands for "has not crashed". The callback writes only while the entry is
    // negative, so a racer keeps the time of its first crashed frame.
    std::vector<double> crashedAt(4, -1);
    bool debris = false;
    Run("deadly.json", 9, [&](double t) {
        TweenController* race = TweenController::instance.get();
        for (int i = 0; i < 4; ++i)
            if (crashedAt[i] < 0 && race->oppCars[i].charState->crashed) crashedAt[i] = t;
        // The clone is looked up afresh every frame because it is not there before the crash. The
        // flag latches, so a single frame with an upward speed above 5 is enough, whatever the
        // boxes do later.
        if (GameObject* boxes = FindObjectByPath("CrashBoxes(Clone)"))
            debris = debris || boxes->GetComponent<Rigidbody>()->velocity.y > 5;
    });
    TweenController* race = TweenController::instance.get();
    EXPECT_GT(crashedAt[0], 0);
    for (int i = 1; i < 4; ++i) EXPECT_LT(crashedAt[i], 0) << "racer " << i << ": later contacts are ignored";
    EXPECT_TRUE(TweenController::isCrashed);
    EXPECT_TRUE(debris) << "debris thrown up from the crash";
    EXPECT_FALSE(race->oppCars[0].carPos->isRunning);
    EXPECT_FALSE(MovingOf(race->oppCars[0])->activeSelf());
    EXPECT_EQ(race->TrapToBlast.get(), FindObjectByPath("Saw")) << "the blast sensor saw it coming";
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(race->oppCars[i].finishReached) << "racer " << i;
}

TEST_F(CharacterCourseRun, TheRacersKnockEveryObstacleAwayAndTheyAreGoneFiveSecondsLater) {
    const int boxes = 7;
    std::vector<double> knockedAt(boxes, -1), goneAt(boxes, -1);
    Run("obstacles.json", 12, [&](double t) {
        for (int i = 0; i < boxes; ++i) {
            GameObject* box = FindObjectByPath("Obstacles/Box" + std::to_string(i));
            // A failed lookup means the box has been removed, and a Rigidbody on a box that is
            // still there means it has been knocked. Each time is stored once, on the first frame
            // that shows it.
            if (!box) {
                if (goneAt[i] < 0) goneAt[i] = t;
            } else if (knockedAt[i] < 0 && box->GetComponent<Rigidbody>()) {
                knockedAt[i] = t;
            }
        }
    });
    for (int i = 0; i < boxes; ++i) {
        SCOPED_TRACE("box " + std::to_string(i));
        // A box missing from the very first frame never gets a knock time and stops here at -1.
        // One that is knocked but never removed keeps goneAt at -1, which makes the difference
        // below negative and fails it. Knocked at 4 s and gone at 9 s passes, with two frames of
        // slack.
        ASSERT_GT(knockedAt[i], 0);
        EXPECT_NEAR(goneAt[i] - knockedAt[i], 5, 2.0 / 60);
    }
}

}  // namespace
}  // namespace hr::game::test
