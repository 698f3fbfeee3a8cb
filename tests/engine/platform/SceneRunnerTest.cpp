// The scene runner in-process: the input timeline, dumps and its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "core/Input.h"
#include "platform/SceneRunner.h"
#include "reflect/Json.h"
#include "support/JsonLines.h"
#include "support/Recorder.h"
#include "support/Ok.h"
#include "support/Files.h"

namespace hr::test {
namespace {

// Drives a SceneRunner inside the test process on fixture scenes and checks what each frame leaves
// behind. A test fills in RunnerOptions, builds the runner over a string stream, then either calls
// Start, Step and Finish itself, to look at live objects between frames, or leaves the whole
// course to Run. Dumps land in the stream as JSON lines and are parsed back; the services write
// into a data folder owned by the fixture. Failures come back as results, whose text is searched
// for fragments.
const std::string kDir = std::string(HR_FIXTURES_DIR) + "/runner/";

class Runner : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        dataDir_ = (tmp_.path() / "data").string();
    }
    // The base class is torn down first, so anything it might still write into the data folder
    // goes away with the folder.
    void TearDown() override {
        RuntimeTest::TearDown();
        std::filesystem::remove_all(dataDir_);
    }
    // An empty input name stays empty instead of turning into the bare fixture folder, which would
    // look like an input file to the runner. The length of the run is left for each test to set.
    RunnerOptions Options(const std::string& input = "") {
        RunnerOptions o;
        o.scene = kDir + "Clock.json";
        o.dataDir = dataDir_;
        o.inputFile = input.empty() ? "" : kDir + input;
        return o;
    }
    static std::vector<json> Lines(const std::string& text) { return ParseJsonLines(text); }
    test::TempDir tmp_{"runner"};
    std::string dataDir_;
};

// Steps by hand so that the objects can be read between frames. Only six of the 30 frames are run:
// 6 x 0.05 puts the clock at 0.3 when Finish is called.
TEST_F(Runner, EventsApplyAtTheFirstFrameWhoseClockReachesThem) {
    RunnerOptions o = Options("events.json");
    o.frames = 30;
    o.dt = 0.05;
    // "#2" picks the second object of the same name under Root. Naming two paths is what limits
    // each dump to the two objects counted below.
    o.dump = "Root/Counter,Root/Counter#2";
    o.dumpAt = {0.05, 0.1};
    std::ostringstream out;
    SceneRunner runner(o, out);
    ASSERT_TRUE(Ok(runner.Start()));
    ASSERT_TRUE(Ok(runner.Step()));  // clock 0.05: the Ping
    EXPECT_EQ(FindObjectByPath("Root/Counter")->GetComponent<Recorder>()->counter, 1);
    EXPECT_EQ(FindObjectByPath("Root/Counter#2")->GetComponent<Recorder>()->counter, 0);
    ASSERT_TRUE(Ok(runner.Step()));  // clock 0.1
    EXPECT_EQ(FindObjectByPath("Root/Counter#2")->GetComponent<Recorder>()->counter, 5);
    // The live reference is compared by address; the dump further down shows the same reference as
    // the path "Target".
    EXPECT_EQ(FindObjectByPath("Root/Counter")->GetComponent<Recorder>()->other.get(), FindObjectByPath("Target"));
    ASSERT_TRUE(Ok(runner.Step()));
    ASSERT_TRUE(Ok(runner.Step()));  // clock 0.2: key down
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_EQ(FindObjectByPath("Root/Counter")->GetComponent<Recorder>()->label, "renamed");
    ASSERT_TRUE(Ok(runner.Step()));
    ASSERT_TRUE(Ok(runner.Step()));  // clock 0.3: key up
    EXPECT_TRUE(Input::GetKeyUp("space"));
    // Finish dumps the run where it stands, so the last line carries frame 6 and not frame 30.
    runner.Finish();

    std::vector<json> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u) << "two dumps asked for, and one at the end";
    EXPECT_EQ(lines[0]["frame"], 1);
    // The clock advances in steps of 0.05, which a double cannot hold exactly, hence the
    // tolerance.
    EXPECT_NEAR(lines[1]["t"].get<double>(), 0.1, 1e-9);
    EXPECT_EQ(lines[2]["frame"], 6);
    EXPECT_EQ(lines[0]["scene"], "Clock");
    ASSERT_EQ(lines[1]["objects"].size(), 2u);
    const json& counter = lines[1]["objects"][0];
    EXPECT_EQ(counter["path"], "Root/Counter");
    EXPECT_EQ(counter["components"][0]["type"], "Recorder");
    EXPECT_EQ(counter["components"][0]["fields"]["counter"], 1);
    EXPECT_EQ(counter["components"][0]["fields"]["other"], "Target");
    // Only the presence of the keys is checked here; anything that reads the dumps relies on these
    // names.
    for (const char* key : {"t", "time", "frame", "scene", "objects", "statics"}) EXPECT_TRUE(lines[0].contains(key)) << key;
    for (const char* key : {"path", "name", "tag", "layer", "active", "position", "rotation", "scale", "components"})
        EXPECT_TRUE(counter.contains(key)) << key;
}

// The marks in the scene show what reached the pedal: a mark that has gone inactive stands for an
// event that came through. Three steps bring the clock to 0.15, after the press and before the
// release; four more bring it to 0.35.
TEST_F(Runner, TheSpaceBarHoldsTheKeyboardHoldTargetAsInTheWindow) {
    RunnerOptions o = Options();
    o.inputFile = kDir + "space_hold.json";
    o.scene = std::string(HR_FIXTURES_DIR) + "/render/KeyHold.json";
    o.frames = 30;
    o.dt = 0.05;
    o.dump = "none";
    std::ostringstream out;
    SceneRunner runner(o, out);
    ASSERT_TRUE(test::Ok(runner.Start()));
    auto active = [](const char* path) { return FindObjectByPath(path)->activeSelf(); };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(test::Ok(runner.Step()));  // clock 0.15
    EXPECT_FALSE(active("Marks/Down")) << "the press reached the pedal";
    EXPECT_TRUE(active("Marks/Up"));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(test::Ok(runner.Step()));  // clock 0.35
    EXPECT_FALSE(active("Marks/Up")) << "and so did the release";
    EXPECT_TRUE(active("Marks/Tap"));
    runner.Finish();
}

TEST_F(Runner, ClockIsUnscaledSoEventsFireWhileTimeStands) {
    RunnerOptions o = Options("events.json");
    o.frames = 4;
    o.dt = 0.05;
    o.dump = "none";
    std::ostringstream out;
    SceneRunner runner(o, out);
    ASSERT_TRUE(Ok(runner.Start()));
    // Set after Start, so each of the four steps runs with scaled time at rest. Time::time stays
    // at 0 while the runner's own clock reaches 4 x 0.05 = 0.2, past the event at 0.1.
    Time::timeScale = 0;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Ok(runner.Step()));
    EXPECT_EQ(FindObjectByPath("Root/Counter#2")->GetComponent<Recorder>()->counter, 5);
    EXPECT_EQ(Time::time, 0.0f);
    runner.Finish();
    // With the dump set to "none" even Finish writes nothing.
    EXPECT_EQ(out.str(), "");
}

// One second at 0.1 a frame is ten frames. Dumps fall due at 0.25, 0.5, 0.75 and 1.0, and each is
// taken at the first frame to reach its time: 3, 5, 8 and 10. Due times are multiples of the
// interval, not counted from the last dump, or the second would come at frame 6 (0.3 + 0.25 =
// 0.55).
TEST_F(Runner, DumpEveryAndTheFinalDump) {
    RunnerOptions o = Options();
    o.seconds = 1.0;
    o.dt = 0.1;
    o.dumpEvery = 0.25;
    std::ostringstream out;
    SceneRunner runner(o, out);
    ASSERT_TRUE(Ok(runner.Run()));
    std::vector<json> lines = Lines(out.str());
    std::vector<int> frames;
    for (auto& l : lines) frames.push_back(l["frame"].get<int>());
    EXPECT_EQ(frames, (std::vector<int>{3, 5, 8, 10})) << "at 0.3, 0.5, 0.8 and 1.0 (the end, dumped once)";
    EXPECT_EQ(lines[0]["objects"].size(), 4u) << "dump all lists every object";
}

TEST_F(Runner, BadEventsStopTheRunWithCodeTwoAndNameTheCulprit) {
    struct Case {
        const char* file;
        const char* fragment;
    };
    // Each fragment names the culprit as the file spells it. In the last case "[1]" counts from
    // zero, so it means the second event.
    const Case cases[] = {
        {"bad_object.json", "no object 'Root/Nobody'"},
        {"bad_method.json", "Recorder has no method 'Fly'"},
        {"bad_field.json", "Recorder has no field 'height'"},
        {"bad_component.json", "no component type 'Rigidbodyy'"},
        {"bad_value.json", "expected an integer"},
        {"unsorted.json", "sorted by t"},
        // Read as a call and played as a key press, it once took the program down.
        {"two_kinds.json", "[1].key: an event takes one of"},
    };
    for (const Case& c : cases) {
        RunnerOptions o = Options(c.file);
        o.frames = 20;
        std::ostringstream out;
        SceneRunner runner(o, out);
        std::string err = runner.Run().ToString();
        EXPECT_NE(err, "") << c.file;
        EXPECT_NE(err.find(c.fragment), std::string::npos) << c.file << ": " << err;
        // The file name must be in the message too, as the fragment alone would not tell which
        // timeline is at fault.
        EXPECT_NE(err.find(c.file), std::string::npos) << c.file << ": " << err;
    }
}

TEST_F(Runner, TheServicesLogIntoTheDataDirWithTheRunsAdvertSettings) {
    RunnerOptions o = Options();
    o.frames = 3;
    o.dump = "none";
    o.adFill = 0.25;
    o.adLatency = 2;
    std::ostringstream out;
    SceneRunner runner(o, out);
    ASSERT_TRUE(test::Ok(runner.Run()));
    // Read after Run has returned. Three frames without an advert call leave just the opening
    // line, which records the fill and latency the run was given.
    std::vector<json> ads = Lines(ReadFile(dataDir_ + "/ads.jsonl"));
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0]["call"], "open");
    EXPECT_EQ(ads[0]["fill"], 0.25);
    EXPECT_EQ(ads[0]["latency"], 2.0);
    std::vector<json> analytics = Lines(ReadFile(dataDir_ + "/analytics.jsonl"));
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0]["event"], "session_start");
}

// Each case spoils one field of otherwise working options, so the fragment has to come from that
// field.
TEST_F(Runner, BadOptionsAreRefused) {
    struct Case {
        RunnerOptions options;
        const char* fragment;
    };
    std::vector<Case> cases;
    {
        RunnerOptions o = Options();
        o.dt = 0;
        cases.push_back({o, "--dt"});
    }
    {
        RunnerOptions o = Options();
        o.scene = kDir + "Missing.json";
        cases.push_back({o, "no such scene file"});
    }
    {
        RunnerOptions o = Options();
        // Without a folder or extension the text is taken as a scene name, which gives a different
        // message from a missing file.
        o.scene = "NoSuchScene";
        cases.push_back({o, "no scene 'NoSuchScene'"});
    }
    {
        RunnerOptions o = Options();
        o.contentDir = kDir + "nowhere";
        cases.push_back({o, "--content"});
    }
    // One value below the range 0 to 1, one above it, and NaN, which is neither less nor greater
    // than any bound and so slips past a plain range comparison.
    for (double fill : {-0.1, 1.5, std::nan("")}) {
        RunnerOptions o = Options();
        o.adFill = fill;
        cases.push_back({o, "--ad-fill"});
    }
    // Latency is bounded at both ends: a negative one is refused, and so is an absurdly long one.
    for (double latency : {-1.0, 1e9}) {
        RunnerOptions o = Options();
        o.adLatency = latency;
        cases.push_back({o, "--ad-latency"});
    }
    for (Case& c : cases) {
        std::ostringstream out;
        SceneRunner runner(c.options, out);
        std::string err = runner.Run().ToString();
        EXPECT_NE(err, "");
        EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace hr::test
