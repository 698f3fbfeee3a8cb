// Scene files, prefabs, templates, dumps and scene loading through the registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Content.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "reflect/Json.h"
#include "reflect/SceneLoader.h"
#include "support/Recorder.h"
#include "support/Ok.h"

namespace hr::test {
namespace {

// Loads scenes and prefabs from fixture files into the runtime, then checks the objects,
// references, dumps and error texts that result. The component types defined here are registered
// by name in the fixture's SetUp, which has to happen before a load can create them. Tests load at
// once through LoadSceneNow, or queue a load with SceneManager and run Frame to see when it takes
// effect. Where the order of calls matters it is read from the journal the test components share.
// The content folder and the statics outlive a single test, so the fixture sets them up and puts
// the folder back.
enum class Stage { GREEN, YELLOW, RED };

// A plain record and not a component: it is registered with RegisterRecord and lives inside a
// component's field, alone or in a list.
struct Inner {
    float weight = 0;
    std::vector<Vector3> path;
    static void Bind(TypeBuilder<Inner>& b) { b.Field("weight", &Inner::weight).Field("path", &Inner::path); }
};

/// A component with a field of every kind scene files can set.
class Kinds : public Behaviour {
public:
    // The starting values here, such as count 0 and stage GREEN, differ from what
    // EveryFieldKindLoads expects, so a field the loader skipped shows up as a failure.
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Stage stage = Stage::GREEN;
    Stage stageByNumber = Stage::GREEN;
    Vector3 offset{0, 0, 0};
    Quaternion turn{1, 0, 0, 0};
    Color tint;
    Ref<GameObject> target;
    // A component reference is found through the path of the object that carries it: target and
    // recorder both lead to Track/Point#2, one to the object and one to its Recorder.
    Ref<Recorder> recorder;
    Ref<GameObject> racer;
    std::vector<int> numbers;
    std::vector<Ref<GameObject>> points;
    Inner inner;
    std::vector<Inner> inners;
    // Bound as a static, so it appears in DumpStatics and goes back to 0 on Reset.
    static inline int loads = 0;

    // The strings are the names that scene files, dumps and CallMethod use. A member can be
    // renamed freely, but changing its string breaks the files that set it.
    static void Bind(TypeBuilder<Kinds>& b) {
        b.Field("flag", &Kinds::flag)
            .Field("count", &Kinds::count)
            .Field("speed", &Kinds::speed)
            .Field("label", &Kinds::label)
            .Field("stage", &Kinds::stage)
            .Field("stageByNumber", &Kinds::stageByNumber)
            .Field("offset", &Kinds::offset)
            .Field("turn", &Kinds::turn)
            .Field("tint", &Kinds::tint)
            .Field("target", &Kinds::target)
            .Field("recorder", &Kinds::recorder)
            .Field("racer", &Kinds::racer)
            .Field("numbers", &Kinds::numbers)
            .Field("points", &Kinds::points)
            .Field("inner", &Kinds::inner)
            .Field("inners", &Kinds::inners)
            .Static("loads", &Kinds::loads)
            .Method("SetLabel", &Kinds::SetLabel);
    }
    void SetLabel(std::string s) { label = std::move(s); }
};

/// Keeps the first instance across loads and ends later copies, as the game's managers do.
class Keeper : public Behaviour {
public:
    static inline Ref<Keeper> instance;
    // The first instance stores itself and moves its object out of reach of scene changes. A later
    // copy destroys its own object and returns before it can overwrite the reference. The
    // comparison with this lets the stored instance pass if it wakes again.
    void Awake() override {
        if (instance && instance.get() != this) {
            Destroy(gameObject());
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject());
    }
    static void Bind(TypeBuilder<Keeper>& b) { b.Static("instance", &instance); }
};

const std::string kContent = std::string(HR_FIXTURES_DIR) + "/reflect/content";
// Ends in a slash because file names are appended to it. The broken scenes are loaded by path, not
// by name from the content folder.
const std::string kBad = std::string(HR_FIXTURES_DIR) + "/reflect/bad/";

class SceneFiles : public RuntimeTest {
protected:
    // The types are registered before any test loads a scene, since a component is looked up by
    // the type name in the file.
    void SetUp() override {
        RuntimeTest::SetUp();
        RegisterRecord<Inner>("Inner", &Inner::Bind);
        RegisterEnum<Stage>("Stage", {"GREEN", "YELLOW", "RED"});
        RegisterComponent<Kinds, Behaviour>("Kinds", &Kinds::Bind);
        RegisterComponent<Keeper, Behaviour>("Keeper", &Keeper::Bind);
        // The static lives as long as the process; cleared here, no keeper from an earlier test
        // can pass for the first one.
        Keeper::instance = nullptr;
        ASSERT_TRUE(Ok(Content::SetDir(kContent)));
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        // The content folder is a setting of the whole process, so it is put back for the tests
        // that follow.
        EXPECT_TRUE(Ok(Content::SetDir(Content::DefaultDir())));
    }
};

TEST_F(SceneFiles, EveryFieldKindLoads) {
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow("Kinds", LoadSceneMode::Single)));
    GameObject* holder = FindObjectByPath("Holder");
    ASSERT_NE(holder, nullptr);
    auto* k = holder->GetComponent<Kinds>();
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->count, 4);
    EXPECT_FLOAT_EQ(k->speed, 2.5f);
    EXPECT_EQ(k->label, "hello");
    EXPECT_EQ(k->stage, Stage::RED);
    EXPECT_EQ(k->stageByNumber, Stage::YELLOW);
    EXPECT_EQ(k->offset, Vector3(1, 2, 3));
    // The angle has gone into a quaternion and back, so it is compared with a tolerance.
    EXPECT_NEAR(EulerAngles(k->turn).y, 90, 1e-3);
    EXPECT_EQ(k->tint, Color(1, 0.5f, 0, 1));
    GameObject* point2 = FindObjectByPath("Track/Point#2");
    EXPECT_EQ(k->target.get(), point2);
    EXPECT_EQ(k->recorder.get(), point2->GetComponent<Recorder>());
    ASSERT_TRUE(k->racer);
    // A field that names a prefab holds its template: a real object that can be copied, but
    // inactive and in no running scene.
    EXPECT_TRUE(k->racer->isTemplate());
    EXPECT_FALSE(k->racer->activeInHierarchy()) << "templates never run";
    EXPECT_EQ(k->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(k->points.size(), 3u);
    EXPECT_EQ(k->points[0].get(), FindObjectByPath("Track/Point"));
    // An empty entry keeps its place in the list, so three points are counted though the last
    // refers to nothing.
    EXPECT_FALSE(k->points[2]);
    EXPECT_FLOAT_EQ(k->inner.weight, 0.25f);
    EXPECT_EQ(k->inner.path.size(), 2u);
    ASSERT_EQ(k->inners.size(), 2u);
    EXPECT_EQ(k->inners[1].path[0], Vector3(5, 5, 5));

    GameObject* track = FindObjectByPath("Track");
    EXPECT_EQ(track->tag, "trap");
    EXPECT_EQ(track->layer, 2);
    EXPECT_FALSE(point2->GetComponent<Recorder>()->enabled());
    // Track is itself turned 90 degrees about y, so the world x of 5 has the parent's turn in it
    // as well as its position.
    EXPECT_NEAR(point2->transform()->position().x, 1 + 4, 1e-4) << "children are placed in their parent's space";
}

TEST_F(SceneFiles, PrefabInstancesTakeOverridesAndKeepTheirOwnReferences) {
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow("Kinds", LoadSceneMode::Single)));
    GameObject* a = FindObjectByPath("Racer A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag, "opponent");
    EXPECT_EQ(a->transform()->position(), Vector3(10, 0, 0));
    auto* r = a->GetComponent<Recorder>();
    // The override changes this one field of the Recorder; the label checked next comes from the
    // prefab file.
    EXPECT_EQ(r->counter, 9);
    EXPECT_EQ(r->label, "racer") << "fields the override leaves out keep the prefab's values";
    // A reference inside a prefab must lead to the Body of the same instance. The second racer
    // below is checked as well, because a reference shared between the copies would be right for
    // one of them at most.
    EXPECT_EQ(r->other.get(), a->transform()->Find("Body")->gameObject());
    GameObject* b = FindObjectByPath("Racer");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetComponent<Recorder>()->other.get(), b->transform()->Find("Body")->gameObject());

    // The template field makes live copies.
    auto* k = FindObjectByPath("Holder")->GetComponent<Kinds>();
    // The template is inactive, yet the copy runs, and its reference is carried over to its own
    // Body instead of the template's.
    GameObject* copy = Instantiate(k->racer.get(), Vector3{0, 0, 5}, Identity());
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->GetComponent<Recorder>()->other.get(), copy->transform()->GetChild(0)->gameObject());
}

TEST_F(SceneFiles, TemplatesFromJsonKeepTheReferencesOfThePrefabsTheyHold) {
    // In nlohmann's brace notation a list of string-keyed pairs becomes an object and other lists
    // become arrays, hence the extra pair of braces around the single component and the single
    // child.
    nlohmann::json holder = {{"name", "Pair"},
                             {"components", {{{"type", "Recorder"}, {"other", {{"ref", "Pair/Mid/Racer/Body"}}}}}},
                             {"children", {{{"name", "Mid"}, {"children", {{{"prefab", "Racer"}}}}}}}};
    Result<GameObject*> built = SceneLoader::TemplateFromJson(holder, "pair.json");
    ASSERT_TRUE(built) << built.ToString();
    GameObject* pair = *built;
    // The first child is Mid, and its first child is the Racer prefab instance.
    GameObject* racer = pair->transform()->GetChild(0)->GetChild(0)->gameObject();
    GameObject* body = racer->transform()->Find("Body")->gameObject();
    // The outer path starts at Pair, the root of the template being built, and runs on into the
    // prefab placed below Mid.
    EXPECT_EQ(pair->GetComponent<Recorder>()->other.get(), body);
    EXPECT_EQ(racer->GetComponent<Recorder>()->other.get(), body) << "the prefab's own path, from its own root";
}

TEST_F(SceneFiles, MistakesNameTheFileThePlaceAndTheObject) {
    struct Case {
        const char* file;
        std::vector<std::string> fragments;
    };
    // Places are given as JSON paths that count from 0, next to the object's path by name. A
    // reference that leads nowhere is reported at the field that holds it, not at the missing
    // object.
    const Case cases[] = {
        {"unknown_component.json", {"unknown_component.json", "objects[0].children[0].components[0].type",
                                    "(object Root/Child)", "unknown component 'Rocket'"}},
        {"unknown_field.json", {"objects[0].children[0].components[0].countr", "(object Root/Child)",
                                "unknown field 'countr' of Recorder"}},
        {"wrong_type.json", {"objects[0].components[0].offset", "(object Root)", "expected [x, y, z]"}},
        {"dangling.json", {"objects[0].children[0].components[0].other", "(object Root/Holder)",
                           "no object at path 'Root/Nowhere'"}},
        {"bad_enum.json", {"objects[0].components[0].stage", "'PURPLE' is not a value of Stage"}},
        {"unknown_key.json", {"objects[0].colour", "unknown object key"}},
        {"syntax.json", {"syntax.json", "not valid JSON"}},
        {"missing_prefab.json", {"objects[0]", "no prefab 'NoSuchPrefab'"}},
        // A name longer than the system takes for a file once threw out of the file check.
        {"long_prefab_name.json", {"objects[1]", "no prefab 'RRRR"}},
    };
    for (const Case& c : cases) {
        // Clears the runtime before each case, so a scene count of 0 afterwards speaks for this
        // load alone.
        Runtime::Get().Reset();
        std::string err = Runtime::Get().LoadSceneNow(kBad + c.file, LoadSceneMode::Single).ToString();
        for (const std::string& f : c.fragments) EXPECT_NE(err.find(f), std::string::npos) << c.file << ": " << err;
        EXPECT_EQ(SceneManager::sceneCount(), 0) << c.file << ": a failed load leaves no half-built scene";
        // Loading it again, from the parse kept of it where it parsed, says the same.
        EXPECT_EQ(Runtime::Get().LoadSceneNow(kBad + c.file, LoadSceneMode::Single).ToString(), err) << c.file;
    }
}

TEST_F(SceneFiles, AFileChangedOnDiskIsReadAgain) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hr_scene_reload";
    // Removes what an interrupted earlier run may have left, so the test starts from an empty
    // folder.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "prefabs");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next load reads it.
    auto write = [](const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; };
    const std::string scene = (dir / "Changing.json").string();
    // The scene is loaded by its full path, but the prefab it names is looked up in the content
    // folder, which therefore has to be this one.
    ASSERT_TRUE(Ok(Content::SetDir(dir.string())));
    // Each version is the same length as the last and written at once, as a tool saving it would.
    write(dir / "prefabs" / "Part.json", R"({"name": "PartA"})");
    write(scene, R"({"objects": [{"name": "A"}, {"prefab": "Part"}]})");
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow(scene, LoadSceneMode::Single)));
    EXPECT_NE(FindObjectByPath("A"), nullptr);
    EXPECT_NE(FindObjectByPath("PartA"), nullptr);

    // Only one letter differs, so a check of the file's size alone would miss the change and
    // object A would come back.
    write(scene, R"({"objects": [{"name": "B"}, {"prefab": "Part"}]})");
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow(scene, LoadSceneMode::Single)));
    EXPECT_EQ(FindObjectByPath("A"), nullptr);
    EXPECT_NE(FindObjectByPath("B"), nullptr);

    // Prefab files are read once a run: a new run reads the changed one.
    write(dir / "prefabs" / "Part.json", R"({"name": "PartB"})");
    // Ends the run and with it the kept prefab; without this the load would still make PartA.
    Runtime::Get().Reset();
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow(scene, LoadSceneMode::Single)));
    EXPECT_NE(FindObjectByPath("PartB"), nullptr);

    // Broken on disk: the problem every time, and nothing of the good version kept.
    write(scene, R"({"objects": [{"name": "B"}, {"prefab": "Part"}])");
    std::string err = Runtime::Get().LoadSceneNow(scene, LoadSceneMode::Single).ToString();
    EXPECT_NE(err.find("Changing.json"), std::string::npos) << err;
    EXPECT_NE(err.find("not valid JSON"), std::string::npos) << err;
    // The second attempt must give the same text and not fall back on the version that last loaded
    // well.
    EXPECT_EQ(Runtime::Get().LoadSceneNow(scene, LoadSceneMode::Single).ToString(), err);
    std::filesystem::remove_all(dir);
}

TEST_F(SceneFiles, DumpsShowWorldPlacementAndEveryField) {
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow("Kinds", LoadSceneMode::Single)));
    json track = DumpObject(FindObjectByPath("Track"));
    EXPECT_EQ(track["path"], "Track");
    EXPECT_EQ(track["layer"], 2);
    // Rotation is dumped as angles in degrees, so index 1 is the turn about y.
    EXPECT_NEAR(track["rotation"][1].get<double>(), 90, 1e-3);
    json point = DumpObject(FindObjectByPath("Track/Point#2"));
    // Position is in world space, the same 5 that EveryFieldKindLoads reads from the transform,
    // while scale stays local.
    EXPECT_NEAR(point["position"][0].get<double>(), 5, 1e-4);
    EXPECT_EQ(point["scale"], json::array({1.0, 1.0, 1.0})) << "scale is local";
    json holder = DumpObject(FindObjectByPath("Holder"));
    json fields = holder["components"][0]["fields"];
    EXPECT_EQ(holder["components"][0]["type"], "Kinds");
    EXPECT_EQ(fields["stage"], 2) << "enums dump as numbers";
    EXPECT_EQ(fields["target"], "Track/Point#2");
    // A component reference is dumped as the path of its object, so it reads the same as target.
    EXPECT_EQ(fields["recorder"], "Track/Point#2");
    // A template has no place in a scene and so no path; it is written with a "prefab:" prefix
    // instead.
    EXPECT_EQ(fields["racer"], "prefab:Racer");
    EXPECT_EQ(fields["points"][2], nullptr);
    EXPECT_EQ(fields["inners"][1]["weight"], 2.0);
    EXPECT_EQ(fields["tint"], json::array({1.0, 0.5, 0.0, 1.0}));
    // Changed away from its registered 0 first, so that both the dump and the reset have something
    // to show.
    Kinds::loads = 7;
    EXPECT_EQ(DumpStatics()["Kinds"]["loads"], 7);
    Runtime::Get().Reset();
    EXPECT_EQ(Kinds::loads, 0) << "statics go back to their registered values on reset";
    // Reset took the scene away, so it is loaded again before a component can be looked up for the
    // calls below.
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow("Kinds", LoadSceneMode::Single)));

    // Methods by name, with an argument.
    auto* k = FindObjectByPath("Holder")->GetComponent<Kinds>();
    EXPECT_TRUE(Ok(CallMethod(k, "SetLabel", MethodArg::Of(std::string("called")))));
    EXPECT_EQ(k->label, "called");
    // A method that takes a string refuses a call without one: the failure comes back as a result.
    EXPECT_FALSE(CallMethod(k, "SetLabel", MethodArg::None()).ok());
    EXPECT_NE(CallMethod(k, "Nope", MethodArg::None()).ToString().find("no method Nope"), std::string::npos);
}

TEST_F(SceneFiles, LoadsHappenAtTheStartOfTheNextFrame) {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
    EXPECT_EQ(SceneManager::GetSceneNameByBuildIndex(1), "Second");
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow("First", LoadSceneMode::Single)));
    std::vector<std::string> atLoad;
    // Subscribed after First has loaded, so the listener writes a line only for the load that
    // follows.
    SceneManager::sceneLoaded().Subscribe([&](Scene* s, LoadSceneMode) {
        journal().push_back("loaded " + s->name);
    });
    // Lets First run its own start-up before the journal is cleared, which keeps those lines out
    // of the ordering checks.
    Frame();
    journal().clear();
    // This only queues the load: First is still active and nothing of Second has woken until the
    // next Frame.
    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "First");
    EXPECT_TRUE(Filter("second").empty());
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Second");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 1);
    // An entry that is missing gets the journal's size as its place, so a comparison with it on
    // the left side fails.
    auto pos = [&](const std::string& s) {
        auto& j = journal();
        return std::find(j.begin(), j.end(), s) - j.begin();
    };
    // The old scene ends, the new one wakes, listeners run, then Start.
    EXPECT_LT(pos("first.OnDestroy"), pos("second.Awake"));
    EXPECT_LT(pos("second.OnEnable"), pos("loaded Second"));
    EXPECT_LT(pos("loaded Second"), pos("second.Start"));
    // The first keeper survived; the second scene's copy destroyed itself.
    EXPECT_TRUE(Filter("keeper.OnDestroy").empty());
    // The copy in the second scene woke while the first keeper was still stored, so Awake
    // destroyed it during the load.
    EXPECT_EQ(Filter("keeper2.OnDestroy").size(), 1u);
    ASSERT_TRUE(Keeper::instance);
    EXPECT_EQ(Keeper::instance->gameObject()->scene()->name, "DontDestroyOnLoad");
    // The holding scene that keeps the survivor is not counted; only Second is.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneFiles, AdditiveLoadsKeepTheActiveSceneAndBackgroundLoadsFinishLater) {
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow("First", LoadSceneMode::Single)));
    Frame();
    EXPECT_FALSE(SceneManager::IsLoadQueued("Second"));
    // A background load takes a frame longer than LoadScene: after one Frame it is still queued
    // and not done, after the second it is both done and off the queue.
    auto op = SceneManager::LoadSceneAsync("Second", LoadSceneMode::Additive);
    EXPECT_TRUE(SceneManager::IsLoadQueued("Second"));
    EXPECT_FALSE(SceneManager::IsLoadQueued("First"));
    Frame();
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(SceneManager::IsLoadQueued("Second")) << "until it has happened";
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(SceneManager::IsLoadQueued("Second"));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // An additive load adds its scene beside the one already there without making it active.
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "First");
    EXPECT_NE(FindObjectByPath("A"), nullptr);
    EXPECT_NE(FindObjectByPath("B"), nullptr);

    LogCapture log;
    // A name outside the build list ends in a log line by the end of the next frame, and the
    // active scene stays as it was.
    SceneManager::LoadScene("Missing");
    Frame();
    EXPECT_TRUE(log.Contains("'Missing' is not in the build list"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "First");
}

}  // namespace
}  // namespace hr::test
