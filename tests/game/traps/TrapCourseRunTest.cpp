// Each trap fixture played as `holdrun sim` plays it, with the pedal held from the start: the trap
// runs through its stages (or keeps its red lights), and the whole group is counted and paid at
// the crossing trigger, which clears the racers' flags and sees every racer leave.
#include "TrapTestSupport.h"
#include "core/Log.h"
#include "game/race/OpponentTrapDetector.h"
#include "game/race/TweenController.h"
#include "game/traps/NearMissTrigger.h"
#include "game/traps/TimedTrap.h"
#include "game/traps/TrapCrossedScript.h"
#include "game/traps/TrapPipe_Script.h"
#include "support/QuietRun.h"

namespace hr::game::test {
namespace {

using Stage = TrapStatus::trapStage;

enum class Shows { cycle, red };  // lights that cycle red - yellow - green, or that stay red

struct Member {
    const char* fixture;
    Shows lights;
    bool setsStage;  // the stage follows the lights (the sliding and lifting gates)
};

const Member kMembers[] = {
    {"Trap1_Script", Shows::cycle, true},   {"Trap3_Script", Shows::cycle, true},
    {"Trap6_Script", Shows::red, false},    {"Trap7_Script", Shows::red, false},
    {"Trap8_Script", Shows::red, false},    {"Trap10_Script", Shows::red, false},
    {"Trap13_Script", Shows::red, false},   {"Trap23_Script", Shows::cycle, false},
    {"Trap26_Script", Shows::cycle, false}, {"TrapPipe_Script", Shows::cycle, false},
};

void PrintTo(const Member& m, std::ostream* os) { *os << m.fixture; }

class TrapCourseRun : public TrapTest, public ::testing::WithParamInterface<Member> {
protected:
    /// What one run shows.
    struct Journal {
        std::string lights;        // the first light's colour each time it changed: R, Y, G
        std::vector<Stage> stages; // the status's stage each time it changed
        std::vector<int> counts;   // the crossing trigger's count each time it changed
        int mostExits = 0;         // the highest NumberOfPlayersCrossed
        int fullCrossings = 0;     // praise lines
    };

    static char Nearest(const Color& c, const TrapStatus* s) {
        auto d = [&](const MaterialPtr& m) {
            Color o = m->color();
            return (c.r - o.r) * (c.r - o.r) + (c.g - o.g) * (c.g - o.g) + (c.b - o.b) * (c.b - o.b);
        };
        float r = d(s->redMat), y = d(s->yellowMat), g = d(s->greenMat);
        return r <= y && r <= g ? 'R' : (y <= g ? 'Y' : 'G');
    }
    static const MeshRenderer* FirstLight(GameObject* trap) {
        if (auto* gate = trap->GetComponent<GateTrap>()) return gate->warningLightMeshes.at(0).get();
        return trap->GetComponent<TrapPipe_Script>()->movingPartAndThierWarning.at(0).warningLightMeshes.at(0).get();
    }

    /// These runs count the whole group through the trap whatever its stage, so the racers' death
    /// sensors are switched off: a closed trap would otherwise crash the first racer it catches.
    static void SpareTheRacers() {
        TweenController* race = TweenController::instance.get();
        if (!race) return;
        for (TweenController::OppCar& racer : race->oppCars)
            if (GameObject* car = racer.car.get())
                if (Transform* sensor = car->transform()->Find("MovingCharacter/Sensors/DeathSensor"))
                    sensor->gameObject()->SetActive(false);
    }

    Journal Run(const std::string& fixture, double seconds) {
        const std::string dir = std::string(HR_FIXTURES_DIR) + "/traps/";
        hr::test::QuietRun run(dir + fixture + ".json", dir + "hold.json", seconds, "traps");
        SceneRunner& runner = run.runner();
        Journal j;
        LogCapture log;
        Status started = runner.Start();
        EXPECT_TRUE(started) << started.ToString();
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (Status step = runner.Step(); !step) {
                ADD_FAILURE() << step.ToString();
                break;
            }
            SpareTheRacers();
            GameObject* trap = GameObject::Find("Trap");
            auto* status = trap->GetComponent<TrapStatus>();
            auto* crossing = GameObject::Find("Trap/Crossing")->GetComponent<TrapCrossedScript>();
            if (const Material* m = FirstLight(trap)->sharedMaterial().get()) {
                char shown = Nearest(m->color(), status);
                if (j.lights.empty() || j.lights.back() != shown) j.lights += shown;
            }
            if (j.stages.empty() || j.stages.back() != status->currentTrapStage) j.stages.push_back(status->currentTrapStage);
            if (j.counts.empty() || j.counts.back() != crossing->count) j.counts.push_back(crossing->count);
            j.mostExits = std::max(j.mostExits, TrapCrossedScript::NumberOfPlayersCrossed);
        }
        j.fullCrossings = log.Count("popPerfectpopPerfect ");
        return j;
    }
};

TEST_P(TrapCourseRun, TrapRunsItsStagesAndTheGroupIsCountedAtItsCrossing) {
    const Member& m = GetParam();
    Journal j = Run(m.fixture, 12);

    // Lights: red from the end of the start routine; the watching members go round their colours.
    ASSERT_FALSE(j.lights.empty());
    if (m.lights == Shows::red) {
        EXPECT_EQ(j.lights, "R");
    } else {
        EXPECT_NE(j.lights.find('Y'), std::string::npos) << j.lights;
        EXPECT_NE(j.lights.find('G'), std::string::npos) << j.lights;
        EXPECT_GE(std::count(j.lights.begin(), j.lights.end(), 'R'), 2) << j.lights;  // back to red
    }
    if (m.setsStage) {
        // RED from the first frame (the gate rests at its shut point), then round the cycle.
        const std::vector<Stage> cycle{Stage::RED, Stage::YELLOW, Stage::GREEN, Stage::YELLOW, Stage::RED};
        EXPECT_NE(std::search(j.stages.begin(), j.stages.end(), cycle.begin(), cycle.end()), j.stages.end());
    } else {
        EXPECT_EQ(j.stages, std::vector<Stage>{Stage::GREEN});
    }

    // Every racer is paid once; the fourth payment resets the count and clears the group's flags;
    // all four leave before a reset fires (the flying-power reward).
    EXPECT_EQ(j.counts, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(j.fullCrossings, 1);
    EXPECT_EQ(j.mostExits, 4);
    for (const auto& racer : TweenController::instance->oppCars)
        EXPECT_FALSE(racer.car->GetComponent<OpponentTrapDetector>()->isCrossed);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TrapCourseRun, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<Member>& info) { return std::string(info.param.fixture); });

}  // namespace
}  // namespace hr::game::test
