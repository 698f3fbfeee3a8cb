// The set-piece courses played as `holdrun sim` plays them, with the pedal held from the start:
// the ship takes the group away and ends the race, the gunmen blow the bunker up before the race
// ends (their bullets breaking the crates in the line of fire), and the drone strikes every enemy that steps into its zone.
#include <string>

#include "core/GameObject.h"
#include "game/GameTest.h"
#include "game/race/TweenController.h"
#include "game/setpieces/Ship.h"
#include "support/QuietRun.h"

namespace hr::game::test {
namespace {

class CourseRun : public GameTest {
protected:
    /// Runs a course of this folder; `each` is called after every frame with the time.
    template <class F>
    void Play(const std::string& course, double seconds, F each, const std::string& input = "hold") {
        const std::string dir = std::string(HR_FIXTURES_DIR) + "/setpieces/";
        hr::test::QuietRun run(dir + course + ".json", dir + input + ".json", seconds, "setpieces");
        Status started = run.runner().Start();
        ASSERT_TRUE(started) << started.ToString();
        for (int frame = 1; frame <= static_cast<int>(seconds * 60); ++frame) {
            Status step = run.runner().Step();
            ASSERT_TRUE(step) << step.ToString();
            each(frame / 60.0);
        }
    }
    static bool Complete() {
        const TweenController* race = TweenController::instance.get();
        return race && race->isLevelComplete;
    }
};

TEST_F(CourseRun, TheShipTakesTheGroupAwayAndEndsTheRace) {
    double departed = -1, ended = -1;
    Play("ship", 16, [&](double t) {
        const Ship* ship = Ship::instance.get();
        if (departed < 0 && ship && ship->allowMove) departed = t;
        if (ended < 0 && Complete()) ended = t;
    });
    ASSERT_GT(departed, 0) << "the ship never left";
    ASSERT_GT(ended, 0) << "the race never ended";
    EXPECT_NEAR(ended - departed, 4, 0.05) << "the ship's LevelCompleteAfterSeconds";
}

TEST_F(CourseRun, TheGunmenShootTheCratesAndBlowTheBunkerUpAndTheRaceEndsAfterTheirDelay) {
    double blown = -1, ended = -1;
    int crates = 0;
    Play("gunmen", 14, [&](double t) {
        crates = 0;
        for (const char* path : {"Crate", "Crate#2"})
            if (GameObject* crate = FindObjectByPath(path); crate && !crate->activeSelf()) ++crates;
        GameObject* bunker = FindObjectByPath("GunMen/Bunker");
        if (blown < 0 && bunker && !bunker->activeSelf()) blown = t;
        if (ended < 0 && Complete()) ended = t;
    });
    EXPECT_EQ(crates, 2) << "the bullets knock both crates to pieces";
    ASSERT_GT(blown, 0) << "the bunker stands";
    ASSERT_GT(ended, 0);
    EXPECT_LT(blown, ended);
}

TEST_F(CourseRun, TheDroneStrikesEveryEnemyThatStepsIn) {
    int struck = 0;
    Play("drone", 9, [&](double) {
        struck = 0;
        for (const char* path : {"Enemy", "Enemy#2", "Enemy#3"})
            if (GameObject* enemy = FindObjectByPath(path); enemy && !enemy->activeSelf()) ++struck;
    }, "drone_hold");  // the pedal, and the game flow's start press that the drone waits for
    EXPECT_EQ(struck, 3);
}

}  // namespace
}  // namespace hr::game::test
