// The scene runner: options, the input timeline and the dumps.
#include "platform/SceneRunner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "EngineSetup.h"
#include "audio/AudioOutput.h"
#include "core/Content.h"
#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "platform/DeviceId.h"
#include "platform/Http.h"
#include "platform/PlatformModule.h"
#include "platform/PointerFeed.h"
#include "platform/Prefs.h"
#include "reflect/Json.h"
#include "reflect/SceneLoader.h"

namespace hr {
namespace fs = std::filesystem;

namespace {
// Runs a scene on a fixed clock: events and dumps are scheduled by the frame number times dt, not
// by real time. Start checks the options, opens content, settings and services, and vets the
// timeline before loading the scene. Each Step then applies the events that are due, advances the
// runtime by one frame and prints a state line if one is due. Finish prints the closing state and
// shuts down. Impl holds cursors into the sorted events and dump times, which only move forward.
// CheckEvents settles the shape of the events once, and ApplyEvent indexes their JSON relying on
// that.
constexpr double kClockEpsilon = 1e-9;
}

struct SceneRunner::Impl {
    json events = json::array();
    size_t nextEvent = 0;
    std::vector<std::string> dumpPaths;  // empty with dumpAll
    bool dumpAll = true;
    bool dumpNone = false;
    size_t nextDumpAt = 0;
    // Clock time of the next periodic dump. It starts at one period, so a period of 1 dumps first
    // at t = 1, not at 0.
    double nextDumpEvery = 0;
    // Frame number as text. Empty means nothing was dumped yet, so a run of 0 frames still prints
    // its frame 0 in Finish.
    std::string lastDumpedAt;  // avoid the final dump repeating the last one
};

SceneRunner::SceneRunner(RunnerOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out), impl_(new Impl) {}

// The constructor allocates Impl and this frees it; it must be defined here, where Impl is a
// complete type.
SceneRunner::~SceneRunner() { delete impl_; }

namespace {

// What an event does: the one of its keys "call", "set", "key" and "pointer" it has.
enum class EventKind { Call, Set, Key, Pointer };
// Same order as EventKind, because KindOf casts an index in this table straight to the enum. A new
// kind needs an entry in both, and a larger loop bound in KindOf.
constexpr const char* kEventKinds[] = {"call", "set", "key", "pointer"};

// The event's kind; an event with none of the kind keys, or more than one, is refused (the checker
// and the player must agree on what an event is, and two kinds in one event leave that open).
Result<EventKind> KindOf(const json& e) {
    int found = -1;
    for (int k = 0; k < 4; ++k) {
        if (!e.contains(kEventKinds[k])) continue;
        // With both "call" and "set", found is 0 when k reaches 1, so the problem is placed at
        // "set" and its text names "call".
        if (found >= 0)
            return Problem{"", kEventKinds[k],
                           std::string("an event takes one of \"call\", \"set\", \"key\" or \"pointer\", and this one also has \"") +
                               kEventKinds[found] + "\""};
        found = k;
    }
    if (found < 0) return Problem{"", "", "an event needs one of \"call\", \"set\", \"key\" or \"pointer\""};
    return static_cast<EventKind>(found);
}

// Checks the timeline's shape: every event has a time, events are sorted, and each kind has the
// keys it needs. What the keys name (objects, methods, values) is checked when the event is due.
Status CheckEvents(const std::string& file, const json& events) {
    if (!events.is_array()) return Status::Fail(file, "", "expected an array of events");
    // Below any accepted time, so a first event at t = 0 passes the order check. Equal times pass
    // too, and such events apply in file order.
    double last = -1;
    for (size_t i = 0; i < events.size(); ++i) {
        const json& e = events[i];
        const std::string at = "[" + std::to_string(i) + "]";
        auto fail = [&](const std::string& key, const std::string& what) {
            return Status::Fail(file, JoinPlace(at, key), what);
        };
        if (!e.is_object()) return fail("", "expected an event object");
        // The contains test must come first: indexing a const json object with a missing key is
        // undefined.
        if (!e.contains("t") || !e["t"].is_number() || !(e["t"].get<double>() >= 0))
            return fail("t", "expected a time in seconds, 0 or more");
        double t = e["t"].get<double>();
        if (t < last) return fail("t", "events must be sorted by t");
        last = t;
        auto needString = [&](const char* key) -> Status {
            if (!e.contains(key) || !e[key].is_string()) return fail(key, "expected a string");
            return {};
        };
        Result<EventKind> kind = KindOf(e);
        // KindOf knows neither the file nor the index, so its problem gets them here.
        if (!kind) return kind.status().Within(file, at);
        if (*kind == EventKind::Call) {
            for (const char* k : {"call", "component", "method"}) HR_TRY(needString(k));
        } else if (*kind == EventKind::Set) {
            for (const char* k : {"set", "component", "field"}) HR_TRY(needString(k));
            if (!e.contains("value")) return fail("value", "missing");
        } else if (*kind == EventKind::Key) {
            HR_TRY(needString("key"));
            HR_TRY(needString("action"));
            if (e["action"] != "down" && e["action"] != "up") return fail("action", "expected \"down\" or \"up\"");
        } else {
            HR_TRY(needString("pointer"));
            HR_TRY(needString("target"));
            std::string p = e["pointer"].get<std::string>();
            if (p != "down" && p != "up" && p != "click" && p != "drag")
                return fail("pointer", "expected \"down\", \"up\", \"click\" or \"drag\"");
            if (p == "drag") {
                // The conditional yields a temporary, which the const reference keeps alive. A
                // missing delta becomes a null value and fails the array test below. ApplyEvent
                // later dereferences both FloatOf results without testing them, so both must be
                // proved here.
                const json& d = e.contains("delta") ? e["delta"] : json();
                if (!d.is_array() || d.size() != 2 || !FloatOf(d[0]) || !FloatOf(d[1]))
                    return fail("delta", "expected [dx, dy]");
            }
        }
    }
    return {};
}

// Empty parts are dropped but spaces are kept: "A,,B" gives A and B, while "A, B" gives "A" and "
// B".
std::vector<std::string> SplitCommas(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, ','))
        if (!part.empty()) out.push_back(part);
    return out;
}

// Tells an unknown type name apart from an object that lacks the component. The problems carry no
// file or place; ApplyEvent adds both.
Result<Component*> FindComponent(GameObject* go, const std::string& typeName) {
    TypeInfo* type = Registry::Find(typeName);
    if (!type || !type->isComponent) return Problem{"", "", "no component type '" + typeName + "'"};
    Component* c = go->GetComponent(*type);
    if (!c) return Problem{"", "", "'" + go->Path() + "' has no " + typeName + " component"};
    return c;
}

}  // namespace

// Ranges are written as negated comparisons so that NaN, which fails every comparison, is refused
// as well. On success this also sets totalFrames_, which Run counts up to.
Status SceneRunner::CheckOptions() {
    if (!(options_.dt > 0) || options_.dt > 1)
        return Status::Fail("", "--dt", "must be a frame time in seconds, above 0 and at most 1");
    if (options_.seconds && options_.frames) return Status::Fail("", "", "give --seconds or --frames, not both");
    if (options_.seconds && !(*options_.seconds >= 0)) return Status::Fail("", "--seconds", "must be 0 or more");
    if (options_.frames && *options_.frames < 0) return Status::Fail("", "--frames", "must be 0 or more");
    if (!(options_.dumpEvery >= 0)) return Status::Fail("", "--dump-every", "must be 0 or more");
    if (!(options_.adFill >= 0 && options_.adFill <= 1))
        return Status::Fail("", "--ad-fill", "must be a share of loads between 0 and 1");
    if (!(options_.adLatency >= 0 && options_.adLatency <= 3600))
        return Status::Fail("", "--ad-latency", "must be a time in seconds, 0 to 3600");
    // The run's length in frames must be a number of frames we can count.
    double frames = options_.frames ? *options_.frames : options_.seconds.value_or(10.0) / options_.dt;
    // Tested as a double before the conversion to int, which could not hold a larger count.
    // Rounding to nearest then absorbs division error: the default 10 s at 1/60 s is 600 frames
    // even if the quotient lands just under it.
    if (!(frames < 2147483647.0)) return Status::Fail("", "--seconds", "is more frames than a run can count");
    totalFrames_ = options_.frames ? *options_.frames : static_cast<int>(std::llround(frames));
    return {};
}

// The order matters: the data folder must exist before the log, settings and device id use it, the
// content folder must be set before the scene is looked up, and the timeline is checked before the
// scene loads.
Status SceneRunner::Start() {
    InitEngine();
    Runtime::Get().Reset();
    HR_TRY(CheckOptions());

    std::string contentDir = options_.contentDir.empty() ? Content::DefaultDir() : options_.contentDir;
    if (std::error_code bad; !fs::is_directory(contentDir, bad)) return Status::Fail("", "--content", contentDir + " is not a folder");
    HR_TRY(Content::SetDir(contentDir));

    std::string dataDir = options_.dataDir.empty() ? Prefs::DefaultDataDir() : options_.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir, ec))
        return Status::Fail("", "--data-dir", "cannot use " + dataDir + (ec ? ": " + ec.message() : std::string()));
    LogToFile(dataDir + "/holdrun.log");
    // Saved settings that cannot be used (logged) leave the run with settings in memory only.
    (void)Prefs::Open(dataDir + "/prefs.json");
    DeviceId::Open(dataDir);
    // Headless runs answer every request in the frame after it was made, however fast the network,
    // so a run is the same from one time to the next; the window turns this off.
    Http::SetLockstep(true);

    // The generator and the services get the same seed, the default one when none was given, so a
    // run without a seed is still repeatable.
    Random::InitState(options_.seed.value_or(Random::kDefaultSeed));
    OpenServices({dataDir, options_.adFill, options_.adLatency, options_.seed.value_or(Random::kDefaultSeed)});

    impl_->dumpNone = options_.dump == "none";
    impl_->dumpAll = options_.dump == "all";
    if (!impl_->dumpAll && !impl_->dumpNone) impl_->dumpPaths = SplitCommas(options_.dump);
    // Step walks this list with a cursor that never goes back, so the times must ascend whatever
    // order they were given in.
    std::sort(options_.dumpAt.begin(), options_.dumpAt.end());
    impl_->nextDumpEvery = options_.dumpEvery;

    if (!options_.inputFile.empty()) {
        HR_TRY(ReadJsonFile(options_.inputFile, impl_->events));
        HR_TRY(CheckEvents(options_.inputFile, impl_->events));
    }

    std::string scene = options_.scene;
    // A slash or a ".json" ending marks a file; anything else is a build-list name. The length
    // test comes first because substr would throw on a shorter string.
    bool isFile = scene.find('/') != std::string::npos || (scene.size() > 5 && scene.substr(scene.size() - 5) == ".json");
    if (isFile && !Content::Exists(scene)) return Status::Fail(scene, "", "no such scene file");
    if (!isFile && Content::BuildIndexOf(scene) < 0 && Content::ScenePath(scene).empty())
        return Status::Fail("", "", "no scene '" + scene + "' in " + contentDir +
                                        " (give a scene file's path or a build-list name)");
    HR_TRY(Runtime::Get().LoadSceneNow(isFile ? scene : Content::ScenePath(scene), LoadSceneMode::Single));
    // The capture starts on the clock's zero, like the dumps.
    if (!options_.audioOut.empty()) {
        std::string err;
        if (!AudioOutput::OpenCapture(options_.audioOut, &err)) return Status::Fail("", "--audio-out", err);
    }
    frame_ = 0;
    return {};
}

// Objects, components and members are looked up only now, so an event may name something created
// earlier in the run. Every failure carries the input file and the event's place in it.
Status SceneRunner::ApplyEvent(size_t index) {
    const json& e = impl_->events[index];
    const std::string& file = options_.inputFile;
    const std::string at = "[" + std::to_string(index) + "]";
    auto fail = [&](const std::string& key, const std::string& what) {
        return Status::Fail(file, JoinPlace(at, key), what);
    };
    auto object = [&](const char* key) -> Result<GameObject*> {
        std::string path = e[key].get<std::string>();
        GameObject* go = FindObjectByPath(path);
        if (!go) return fail(key, "no object '" + path + "'");
        return go;
    };
    // CheckEvents has made sure of the event's kind and the keys it needs.
    const EventKind kind = *KindOf(e);
    if (kind == EventKind::Key) {
        // As in the window: the space bar also holds the scene's keyboard hold target.
        PointerFeed::Key(e["key"].get<std::string>(), e["action"] == "down");
        return {};
    }
    if (kind == EventKind::Pointer) {
        Result<GameObject*> go = object("target");
        if (!go) return go.status();
        PointerEvent p;
        std::string kind = e["pointer"].get<std::string>();
        p.kind = kind == "down"    ? PointerEvent::Kind::Down
                 : kind == "up"    ? PointerEvent::Kind::Up
                 : kind == "click" ? PointerEvent::Kind::Click
                                   : PointerEvent::Kind::Drag;
        p.target = RefBase(*go);
        // Dereferenced without a test because CheckEvents accepts a drag only with two readable
        // numbers.
        if (p.kind == PointerEvent::Kind::Drag) p.delta = {*FloatOf(e["delta"][0]), *FloatOf(e["delta"][1])};
        Input::QueuePointer(p);
        return {};
    }
    bool isCall = kind == EventKind::Call;
    Result<GameObject*> go = object(isCall ? "call" : "set");
    if (!go) return go.status();
    Result<Component*> found = FindComponent(*go, e["component"].get<std::string>());
    if (!found) return found.status().Within(file, JoinPlace(at, "component"));
    Component* c = *found;
    const TypeInfo* type = c->GetType();
    ReadContext ctx;
    ctx.file = file;
    // Object paths inside an argument or value are looked up at once, against the world as it is
    // when the event is due.
    ctx.resolveNow = [](const std::string& path) { return FindObjectByPath(path); };
    ctx.templateFor = [](const std::string& name) { return SceneLoader::Template(name); };
    if (isCall) {
        std::string method = e["method"].get<std::string>();
        const MethodInfo* m = type->FindMethod(method);
        if (!m) return fail("method", type->name + " has no method '" + method + "'");
        MethodArg arg;
        // For a method without a parameter, an "arg" in the event is ignored.
        if (m->argKind != MethodArg::Kind::None) {
            if (!e.contains("arg")) return fail("arg", type->name + "." + method + " takes an argument");
            Result<MethodArg> read = ArgFromJson(e["arg"], m->argKind, ctx, JoinPlace(at, "arg"));
            if (!read) return read.status();
            arg = *read;
        }
        return CallMethod(c, method, arg).Within(file, at);
    }
    std::string field = e["field"].get<std::string>();
    // Goes through SetEnabled instead of writing a field, and takes precedence over a reflected
    // field of the same name.
    if (field == "enabled" && dynamic_cast<Behaviour*>(c)) {
        if (!e["value"].is_boolean()) return fail("value", "expected a boolean");
        static_cast<Behaviour*>(c)->SetEnabled(e["value"].get<bool>());
        return {};
    }
    const TypeInfo* owner = nullptr;
    const FieldInfo* f = type->FindField(field, &owner);
    if (!f) return fail("field", type->name + " has no field '" + field + "'");
    // The field's offset counts from the type that declares it, which may be a base of the
    // component's type, so the pointer is moved to that base before the offset is added.
    void* base = type->Upcast(type->fromComponent(c), owner);
    return ReadValue(f->type, static_cast<char*>(base) + f->offset, e["value"], ctx, JoinPlace(at, "value"));
}

// The clock is multiplied out from the frame number, so rounding errors do not add up over a long
// run. The first frame's clock is dt, not 0: at dt = 0.5, events at 0 and 0.5 both apply before
// frame 1 runs, and one at 0.6 waits for frame 2.
Status SceneRunner::Step() {
    ++frame_;
    double clock = frame_ * options_.dt;
    // The epsilon lets an event through when rounding leaves the clock a hair below its time;
    // without it the event would slip a whole frame.
    while (impl_->nextEvent < impl_->events.size() &&
           impl_->events[impl_->nextEvent]["t"].get<double>() <= clock + kClockEpsilon)
        HR_TRY(ApplyEvent(impl_->nextEvent++));
    Runtime::Get().Frame(options_.dt);

    if (impl_->dumpNone) return {};
    bool due = false;
    // Passes every time already reached, so several falling within one frame give a single line.
    while (impl_->nextDumpAt < options_.dumpAt.size() && options_.dumpAt[impl_->nextDumpAt] <= clock + kClockEpsilon) {
        due = true;
        ++impl_->nextDumpAt;
    }
    // Skips all periods the frame covered: with dt 0.5 and period 0.2, frame 1 prints once and
    // moves the next dump from 0.2 to 0.6.
    if (options_.dumpEvery > 0 && clock + kClockEpsilon >= impl_->nextDumpEvery) {
        due = true;
        while (impl_->nextDumpEvery <= clock + kClockEpsilon) impl_->nextDumpEvery += options_.dumpEvery;
    }
    if (due) {
        out_ << DumpLine() << '\n';
        impl_->lastDumpedAt = std::to_string(frame_);
    }
    return {};
}

// The last state must be printed before Quit. The settings close before the log is switched, since
// closing them flushes, and a failed write is logged.
void SceneRunner::Finish() {
    if (!impl_->dumpNone && impl_->lastDumpedAt != std::to_string(frame_)) out_ << DumpLine() << '\n';
    out_.flush();
    Runtime::Get().Quit();
    CloseServices();
    if (!options_.audioOut.empty()) AudioOutput::Close();
    Prefs::Close();
    LogToFile("");
}

std::string SceneRunner::DumpLine() const {
    json line;
    line["t"] = frame_ * options_.dt;
    line["time"] = Time::time;
    line["frame"] = frame_;
    Scene* active = SceneManager::GetActiveScene();
    line["scene"] = active ? active->name : "";
    json objects = json::array();
    if (impl_->dumpAll) {
        WalkWorld([&](GameObject* go, int) {
            objects.push_back(DumpObject(go));
            return WalkStep::Into;
        });
    } else {
        // A path that finds nothing still gets an entry, marked missing, so the objects keep the
        // number and order of the requested paths.
        for (const std::string& p : impl_->dumpPaths) {
            if (GameObject* go = FindObjectByPath(p)) {
                objects.push_back(DumpObject(go));
            } else {
                json missing;
                missing["path"] = p;
                missing["missing"] = true;
                objects.push_back(missing);
            }
        }
    }
    line["objects"] = std::move(objects);
    line["statics"] = DumpStatics();
    // Text that game code cut in the middle of a character still prints (as U+FFFD).
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A failed Start returns without Finish. A failed Step ends the loop but still goes through
// Finish, whose dump then bears the number of the frame whose event failed.
Status SceneRunner::Run() {
    HR_TRY(Start());
    Status stepped;
    while (frame_ < totalFrames_ && stepped.ok()) stepped = Step();
    Finish();
    return stepped;
}

}  // namespace hr
