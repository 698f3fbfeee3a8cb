// The content checker on a fixture folder of small broken files: each broken file (or level of the
// build list) shows exactly its one problem, at its JSON place, and the clean ones show none.
#include <algorithm>
#include <map>

#include "game/GameTest.h"
#include "game/tools/ContentLint.h"

namespace hr::game {
// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the namespace
// of LintProblem. Without it a failed comparison would not print problems in their readable form.
void PrintTo(const LintProblem& p, std::ostream* os) { *os << p.ToString(); }
}  // namespace hr::game

namespace hr::game::test {
namespace {

// Files in the table are joined to this prefix and looked up by the result, so it must match the
// start of the paths that LintContent reports, character for character.
const std::string kContent = std::string(HR_FIXTURES_DIR) + "/lint/content";

struct Case {
    const char* file;     // under the fixture folder
    const char* place;    // JSON pointer
    const char* message;  // "{content}" stands for the folder
};

// Rows that share a file are compared as one ordered list. The two build.json rows must therefore
// stay in the order the checker reports them, /scenes/17 before /scenes/15, even with another
// file's row between them.
const Case kCases[] = {
    // Loads that fail, through the engine's loaders.
    {"scenes/NotJson.json", "",
     "not valid JSON: parse error at line 2, column 1: syntax error while parsing value - unexpected end of input; "
     "expected '[', '{', or a literal"},
    {"scenes/MissingPrefab.json", "/objects/1", "no prefab 'Trap99' in {content}/prefabs"},
    {"scenes/MissingTemplate.json", "/objects/0/components/0/oppTemplate/prefab",
     "no prefab 'Racer99' in {content}/prefabs (object Race)"},
    {"scenes/MissingMaterial.json", "/objects/0/components/0/materials/0",
     "no material \"Nope\" ({content}/materials/Nope.json not found) (object Wall)"},
    {"scenes/MissingController.json", "/objects/0/components/0/controller",
     "no animator controller \"Nope\" ({content}/animators/Nope.json not found) (object Dancer)"},
    {"prefabs/BadField.json", "/children/0/components/0/sise", "unknown field 'sise' of BoxCollider (object BadField/Part)"},
    {"materials/BadColour.json", "/color", "expected a colour [r, g, b, a]"},
    // A widget's call that would be skipped.
    {"scenes/BadBinding.json", "/objects/1/components/2/onClick/1/method", "TweenController has no method 'startEfect'"},
    // Clips the rig cannot pose.
    {"scenes/MissingClip.json", "/objects/0/components/0/clip", "no clip \"Moonwalk\""},
    {"animators/BadClip.json", "/states/1/clip", "no clip \"Moonwalk\""},
    // What a level of the build list needs.
    {"scenes/Level2.json", "/objects", "no object tagged \"FinishCam\": the race camera's finish look needs one"},
    {"scenes/Level3.json", "/objects", "no stop point: no object tagged \"stop\""},
    {"scenes/Level4.json", "/objects/3", "stop point 'Stop' has no trigger collider"},
    {"scenes/Level5.json", "/objects/5/components/1/endPoints", "3 end points for a group of 4"},
    {"scenes/Level6.json", "/objects/6/components/0/waypoints", "a path needs at least two waypoints; it has 1"},
    {"scenes/Level7.json", "/objects/6/components/0/spawnPoints", "3 spawn points for the 4 racers of oppCars"},
    {"scenes/Level8.json", "/objects/6/components/0/totalNumberOfPlayers", "is 5 but oppCars has 4 racers"},
    {"scenes/Level9.json", "/objects", "no TweenController: a level needs its race controller"},
    {"scenes/Level10.json", "/objects/6/components/0/oppTemplate", "racer template 'Marker' has no CharStateScript"},
    // A dangling waypoint is the loader's to report; the race check does not repeat it as unset.
    {"scenes/Level13.json", "/objects/6/components/0/waypoints/1",
     "dangling reference: no object at path 'Path/WP9' (object Race)"},
    // What the set pieces and pickups need to play.
    {"scenes/Level15.json", "/objects/5/components/1/ship", "finish 'Finish' is a ship finish but the level has no Ship"},
    {"scenes/Level16.json", "/objects/6/components/0/oppTemplate",
     "racer template 'Runner' has no gun and bullet effect for the shooting finish"},
    {"scenes/Level17.json", "/objects/7/components/1",
     "'Coin' reacts only to a collider tagged \"Player\", and racer template 'Runner' carries none"},
    {"scenes/Level18.json", "/objects/8/components/1", "no object tagged \"Enemy\" for the drone to attack"},
    // The build list and the level tables.
    {"build.json", "/scenes/17", "no scene \"Level14\" ({content}/scenes/Level14.json not found)"},
    {"text/voices.json", "/lines", "no intro voice \"IntroConv/Conv11\" for Level11"},
    {"build.json", "/scenes/15", "no mission text for Level12"},
};

// Puts the fixture folder in place of each "{content}", whose length is the 9 below. The search
// restarts from the beginning after each replacement, so the folder's own path must not contain
// the placeholder, or the loop would never end.
std::string Filled(std::string text) {
    for (size_t at; (at = text.find("{content}")) != std::string::npos;) text.replace(at, 9, kContent);
    return text;
}

class ContentLint : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Stands in for the game's mission texts, so the result depends on the fixtures alone.
        // Only level 12 is refused, which gives the table its "no mission text for Level12" row.
        SetMissionTextLookup([](int level, std::string* text) {
            *text = "Mission " + std::to_string(level);
            return level != 12;
        });
    }
    void TearDown() override {
        // The lookup is set outside the fixture object, so it is taken back here rather than left
        // for the next test.
        SetMissionTextLookup(nullptr);
        GameTest::TearDown();
    }
    /// The problems found, by file.
    static std::map<std::string, std::vector<LintProblem>> ByFile() {
        // Problems of one file keep the order LintContent gave them, and a file without problems
        // gets no entry. Each call checks the whole folder again.
        std::map<std::string, std::vector<LintProblem>> out;
        for (LintProblem& p : LintContent(kContent)) out[p.file].push_back(p);
        return out;
    }
};

TEST_F(ContentLint, EachBrokenFileShowsItsOneProblemAtItsPlace) {
    auto found = ByFile();
    std::map<std::string, std::vector<LintProblem>> expected;
    for (const Case& c : kCases) {
        std::string file = kContent + "/" + c.file;
        // Appending, rather than assigning, lets build.json collect both of its rows.
        expected[file].push_back({file, c.place, Filled(c.message)});
    }
    // Indexing adds an empty list for a file that was not reported, so a missed problem fails as a
    // plain mismatch naming the file.
    for (auto& [file, problems] : expected) EXPECT_EQ(found[file], problems) << file;
}

TEST_F(ContentLint, ABrokenFileShowsEveryProblemInOnePass) {
    auto found = ByFile();
    const std::string file = kContent + "/scenes/TwoProblems.json";
    // The outer parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(found[file], (std::vector<LintProblem>{
                               {file, "/objects/0/components/0/type", "unknown component 'Wobbler' (object A)"},
                               {file, "/objects/1/components/0/endPoints/0",
                                "dangling reference: no object at path 'Nowhere' (object B)"}}));
}

TEST_F(ContentLint, CleanFilesAndLevelsOfEveryGroupSizeShowNothing) {
    auto found = ByFile();
    // Level11 and Level12 belong here although the table mentions them: their problems are filed
    // under text/voices.json and build.json, not under the scenes. The [0] in the failure message
    // is reached only when the list is not empty.
    for (const char* file : {"scenes/Level1.json", "scenes/Level11.json", "scenes/Level12.json", "scenes/Loader.json",
                             "prefabs/Runner.json", "prefabs/Marker.json", "materials/Plain.json"})
        EXPECT_TRUE(found[kContent + "/" + file].empty()) << file << ": " << found[kContent + "/" + file][0].ToString();
    // The sum covers files that no test names. A new broken fixture therefore needs its own row in
    // the table, or this count fails; the 2 stands for TwoProblems.json.
    size_t total = 0;
    for (auto& [file, problems] : found) total += problems.size();
    EXPECT_EQ(total, std::size(kCases) + 2) << "nothing beyond the table and the two-problem scene";
}

TEST_F(ContentLint, ProblemsPrintAsFilePlaceAndMessage) {
    EXPECT_EQ((LintProblem{"/nowhere/scenes/A.json", "/objects/2", "bad"}.ToString()), "/nowhere/scenes/A.json: /objects/2: bad");
    // With an empty place, its separator goes too, leaving no doubled colon.
    EXPECT_EQ((LintProblem{"/nowhere/A.json", "", "bad"}.ToString()), "/nowhere/A.json: bad");
    EXPECT_EQ(ToJsonPointer("objects[4].components[1].prefab"), "/objects/4/components/1/prefab");
    // A leading dot adds no empty step, and a slash inside a key is written ~1, as JSON Pointer
    // requires, so "a/b" stays one step.
    EXPECT_EQ(ToJsonPointer(".components[0].a/b"), "/components/0/a~1b");
    EXPECT_EQ(ToJsonPointer(""), "");
}

}  // namespace
}  // namespace hr::game::test
