// Runtime::Reset leaves nothing of a run behind: a scene run, reset and run again dumps the very
// same lines, even when the first run ended with its clocks, counters and caches in another state.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "core/Random.h"
#include "core/Time.h"
#include "platform/SceneRunner.h"
#include "support/Ok.h"
#include "support/Recorder.h"
#include "support/Files.h"
#include "tween/Tween.h"

namespace hr::test {
namespace {

/// Touches what a run leaves behind: the time scale (a bad one set while waking falls back to the
/// last good one), the generator, tween ids, routines, delayed calls and UI bindings.
class Restless : public Behaviour {
public:
    float awakeScale = 1;  // set as the object wakes, before any frame
    float scaleAtStart = 0;
    int draws = 0;
    int clicks = 0;
    int tweenIndex = 0;
    int woken = 0;

    void Awake() override { Time::timeScale = awakeScale; }
    void Start() override {
        scaleAtStart = Time::timeScale;
        StartRoutine(Later());
    }
    void Update() override { draws += Random::Range(0, 100); }
    void Count() { ++clicks; }
    void SetScale(float s) { Time::timeScale = s; }
    void Spin() {
        TweenDef def;
        def.time = 0.4f;
        tweenIndex = static_cast<int>(Tween::RotateBy(gameObject(), {0, 1, 0}, def).index);
    }
    void Wake() { ++woken; }
    Routine Later() {
        co_await wait_seconds(0.3f);
        Invoke("Wake", 0.2f);
    }

    static void Bind(TypeBuilder<Restless>& b) {
        b.Field("awakeScale", &Restless::awakeScale)
            .Field("scaleAtStart", &Restless::scaleAtStart)
            .Field("draws", &Restless::draws)
            .Field("clicks", &Restless::clicks)
            .Field("tweenIndex", &Restless::tweenIndex)
            .Field("woken", &Restless::woken)
            .Method("Count", &Restless::Count)
            .Method("SetScale", &Restless::SetScale)
            .Method("Spin", &Restless::Spin)
            .Method("Wake", &Restless::Wake);
    }
};

const std::string kDir = std::string(HR_FIXTURES_DIR) + "/runner/";

// Where two dumps part: the line, and a little of each around the first differing character.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    size_t from = i < 60 ? 0 : i - 60;
    auto line = std::count(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(i), '\n') + 1;
    return "line " + std::to_string(line) + ":\n  first:  ..." + a.substr(from, 120) + "\n  second: ..." +
           b.substr(from, 120);
}

std::string RunScene(const std::string& dataDir) {
    RunnerOptions o;
    o.scene = kDir + "Restless.json";
    o.inputFile = kDir + "restless_input.json";
    o.dataDir = dataDir;
    o.seconds = 1.5;
    o.dumpEvery = 0.25;
    o.seed = 7;
    std::ostringstream out;
    SceneRunner runner(o, out);
    EXPECT_TRUE(Ok(runner.Run()));
    return out.str();
}

TEST(Reset, ASceneRunAfterAResetDumpsTheSameAsTheFirstRun) {
    RegisterTestTypes();
    RegisterComponent<Restless, Behaviour>("Restless", &Restless::Bind);
    test::TempDir tmp("reset");
    const std::string dataDir = tmp.str();
    const std::string first = RunScene(dataDir);
    // The run ends mid-flight: a slowed clock, a tween half done, particles alive, a key held.
    ASSERT_FALSE(first.empty());
    const std::string second = RunScene(dataDir);
    EXPECT_TRUE(first == second) << FirstDifference(first, second);
    EXPECT_NE(first.find("\"scaleAtStart\":1.0"), std::string::npos)
        << "a bad scale set while waking falls back to 1, not to the last run's scale";
    Runtime::Get().Reset();
    std::filesystem::remove_all(dataDir);
}

}  // namespace
}  // namespace hr::test
