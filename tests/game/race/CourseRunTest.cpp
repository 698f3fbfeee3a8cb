// Whole courses through the scene runner, as `holdrun sim` runs them: the start press, the race
// flag and a held pedal take the group through both stop points and over the finish.
#include <filesystem>
#include <map>
#include <sstream>

#include <unistd.h>

#include "game/GameTest.h"
#include "game/race/RaceCourse.h"
#include "platform/Haptics.h"
#include "platform/SceneRunner.h"

namespace hr::game::test {
namespace {

class CourseRun : public GameTest {
protected:
    /// What a run shows, frame by frame.
    struct Journal {
        std::map<std::string, double> stopUsedAt;     // stop point -> when it lost its "stop" tag
        std::vector<int> arrivals;                     // opponentReached, each time it changed
        std::map<std::string, double> finishedAt;      // racer's rank name -> when it crossed the line
        double completeAt = -1;                        // when the level was complete
        std::vector<float> widest;                     // per racer: the largest x it reached
    };

    Journal Run(const std::string& course, double seconds, int racers) {
        const std::string dir = std::string(HR_FIXTURES_DIR) + "/race/";
        const std::string data = (std::filesystem::temp_directory_path() / ("holdrun-race-" + std::to_string(::getpid()))).string();
        RunnerOptions o;
        o.scene = dir + course;
        o.inputFile = dir + "start_and_hold.json";
        o.seconds = seconds;
        o.dump = "none";
        o.dataDir = data;
        std::ostringstream out;
        SceneRunner runner(o, out);
        Journal j;
        Status started = runner.Start();
        EXPECT_TRUE(started) << started.ToString();
        j.widest.assign(racers, -1e9f);
        int reached = 0;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (Status step = runner.Step(); !step) {
                ADD_FAILURE() << step.ToString();
                break;
            }
            TweenController* race = TweenController::instance.get();
            for (const char* stop : {"Stop1", "Stop2"})
                if (!j.stopUsedAt.count(stop) && !At(stop)->CompareTag("stop")) j.stopUsedAt[stop] = runner.clock();
            if (race->opponentReached != reached) j.arrivals.push_back(reached = race->opponentReached);
            for (int i = 0; i < racers; ++i) {
                const auto& racer = race->oppCars[i];
                if (racer.carPos->trackFinished && !j.finishedAt.count(racer.car->name))
                    j.finishedAt[racer.car->name] = runner.clock();
                if (!racer.carPos->trackFinished)
                    j.widest[i] = std::max(j.widest[i], racer.car->transform()->position().x);
            }
            if (j.completeAt < 0 && race->isLevelComplete) j.completeAt = runner.clock();
        }
        runner.Finish();
        std::filesystem::remove_all(data);
        return j;
    }
};

TEST_F(CourseRun, Course4RegroupsAtBothStopPointsAndFinishes) {
    Journal j = Run("course4.json", 12, 4);
    ASSERT_EQ(j.stopUsedAt.size(), 2u);
    EXPECT_LT(j.stopUsedAt["Stop1"], j.stopUsedAt["Stop2"]);
    // Four arrivals counted at each stop point, then back to 0 at the regroup; the finish counts none.
    EXPECT_EQ(j.arrivals, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0}));

    TweenController* race = TweenController::instance.get();
    for (int i = 0; i < 4; ++i) {
        const auto& racer = race->oppCars[i];
        SCOPED_TRACE("racer " + std::to_string(i));
        EXPECT_EQ(racer.car->name, "Rank " + std::to_string(i + 1)) << "they finish in the order they were sent";
        EXPECT_TRUE(racer.finishReached);
        EXPECT_LT(Distance(racer.car->transform()->position(), At("EndPoints/End" + std::to_string(i + 1))->transform()->position()),
                  0.05f);
    }
    ASSERT_TRUE(j.finishedAt.count("Rank 4"));
    EXPECT_GT(j.finishedAt["Rank 1"], j.stopUsedAt["Stop2"]);
    EXPECT_NEAR(j.completeAt - j.finishedAt["Rank 4"], 3.0, 1.5 / 60) << "the race ends 3 s after the last finisher";
    EXPECT_EQ(Haptics::heavyCount, 1) << "and only once";
}

TEST_F(CourseRun, Course6WithARacerOnItsOwnPathFinishesTogether) {
    Journal j = Run("course6.json", 14, 6);
    EXPECT_EQ(j.stopUsedAt.size(), 2u);
    EXPECT_EQ(j.arrivals, (std::vector<int>{1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0}));
    TweenController* race = TweenController::instance.get();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(race->oppCars[i].car->name, "Rank " + std::to_string(i + 1));
    EXPECT_GT(j.widest[3], 5.5f) << "racer 3 swings out along its own path";
    for (int i : {0, 1, 2, 4, 5}) EXPECT_LT(j.widest[i], 4.5f) << "racer " << i << " keeps to the default path";
    EXPECT_GT(j.completeAt, 0);
}

}  // namespace
}  // namespace hr::game::test
