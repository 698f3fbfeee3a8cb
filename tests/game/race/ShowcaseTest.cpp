// The showcase course as `holdrun sim` plays it: it opens on the game's start screen, and with a
// click on the start button and the space bar held from 1 s the group runs to the finish or into a
// crash, and the final dump shows which.
#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "core/Content.h"
#include "game/GameTest.h"
#include "game/race/CamPathScript.h"
#include "game/race/TweenController.h"
#include "platform/SceneRunner.h"
#include "support/JsonLines.h"
#include "support/Ok.h"

namespace hr::game::test {
namespace {

class Showcase : public GameTest {};

/// A component's fields in a dumped object, or null.
const nlohmann::json* FieldsOf(const nlohmann::json& object, const std::string& type) {
    for (const auto& c : object["components"])
        if (c["type"] == type) return &c["fields"];
    return nullptr;
}

TEST_F(Showcase, StartedAndHeldFromOneSecondItEndsAtTheFinishOrInACrashTheDumpShows) {
    const std::string data = (std::filesystem::temp_directory_path() / ("holdrun-showcase-" + std::to_string(::getpid()))).string();
    RunnerOptions o;
    o.scene = Content::DefaultDir() + "/scenes/Showcase.json";
    o.inputFile = std::string(HR_FIXTURES_DIR) + "/race/showcase_hold.json";
    o.seconds = 45;
    o.dump = "all";
    o.dataDir = data;
    std::ostringstream out;
    SceneRunner runner(o, out);
    ASSERT_TRUE(hr::test::Ok(runner.Start()));
    double startedAt = -1;
    bool behindTheGroup = true;
    for (int frame = 0; frame < 45 * 60; ++frame) {
        ASSERT_TRUE(hr::test::Ok(runner.Step()));
        TweenController* race = TweenController::instance.get();
        ASSERT_TRUE(race);
        if (startedAt < 0 && race->race) startedAt = runner.clock();
        // Racing, the race camera rides behind the group's last racer.
        CamPathScript* camera = CamPathScript::instance.get();
        if (race->race && !TweenController::isCrashed && !race->isLevelComplete && camera) {
            const Vector3 last = race->oppCars.back().car->transform()->position();
            behindTheGroup = behindTheGroup && camera->transform()->position().z < last.z;
        }
    }
    runner.Finish();
    std::filesystem::remove_all(data);
    EXPECT_NEAR(startedAt, 1.0 + 1.0 / 60 + 0.1, 2.0 / 60) << "the start button clicked at 1 s, the race flag after the count-down";
    EXPECT_TRUE(behindTheGroup);

    const std::vector<nlohmann::json> lines = hr::test::ParseJsonLines(out.str());
    ASSERT_FALSE(lines.empty());
    const nlohmann::json& last = lines.back();
    const bool crashed = last["statics"]["TweenController"]["isCrashed"].get<bool>();
    bool complete = false;
    int crashedRunners = 0, finishers = 0;
    for (const auto& object : last["objects"]) {
        if (const nlohmann::json* race = FieldsOf(object, "TweenController")) complete = (*race)["isLevelComplete"].get<bool>();
        if (const nlohmann::json* character = FieldsOf(object, "CharStateScript")) crashedRunners += (*character)["crashed"].get<bool>();
        if (object["name"].get<std::string>().rfind("Rank ", 0) == 0) ++finishers;
    }
    EXPECT_TRUE(complete != crashed) << "the run ends either at the finish or in a crash";
    if (complete) {
        EXPECT_EQ(finishers, 4) << "the whole group came in";
    } else {
        EXPECT_GE(crashedRunners, 1) << "the dump shows who crashed";
    }
}

}  // namespace
}  // namespace hr::game::test
