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
#include "platform/Prefs.h"
#include "reflect/Json.h"
#include "reflect/SceneLoader.h"

namespace hr {
namespace fs = std::filesystem;

namespace {
constexpr double kClockEpsilon = 1e-9;
}

struct SceneRunner::Impl {
    json events = json::array();
    size_t nextEvent = 0;
    std::vector<std::string> dumpPaths;  // empty with dumpAll
    bool dumpAll = true;
    bool dumpNone = false;
    size_t nextDumpAt = 0;
    double nextDumpEvery = 0;
    std::string lastDumpedAt;  // avoid the final dump repeating the last one
};

SceneRunner::SceneRunner(RunnerOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out), impl_(new Impl) {}

SceneRunner::~SceneRunner() { delete impl_; }

namespace {

std::string ReadEvents(const std::string& file, json& out) {
    if (std::string err = ReadJsonFile(file, out); !err.empty()) return err;
    if (!out.is_array()) return file + ": expected an array of events";
    double last = -1;
    for (size_t i = 0; i < out.size(); ++i) {
        const json& e = out[i];
        std::string at = file + ": [" + std::to_string(i) + "]";
        if (!e.is_object()) return at + ": expected an event object";
        if (!e.contains("t") || !e["t"].is_number() || e["t"].get<double>() < 0)
            return at + ".t: expected a time in seconds, 0 or more";
        double t = e["t"].get<double>();
        if (t < last) return at + ".t: events must be sorted by t";
        last = t;
        auto needString = [&](const char* key) -> std::string {
            if (!e.contains(key) || !e[key].is_string()) return at + "." + key + ": expected a string";
            return "";
        };
        std::string err;
        if (e.contains("call")) {
            for (const char* k : {"call", "component", "method"})
                if (err.empty()) err = needString(k);
        } else if (e.contains("set")) {
            for (const char* k : {"set", "component", "field"})
                if (err.empty()) err = needString(k);
            if (err.empty() && !e.contains("value")) err = at + ".value: missing";
        } else if (e.contains("key")) {
            err = needString("key");
            if (err.empty()) err = needString("action");
            if (err.empty() && e["action"] != "down" && e["action"] != "up") err = at + ".action: expected \"down\" or \"up\"";
        } else if (e.contains("pointer")) {
            err = needString("pointer");
            if (err.empty()) err = needString("target");
            std::string p = err.empty() ? e["pointer"].get<std::string>() : "";
            if (err.empty() && p != "down" && p != "up" && p != "click" && p != "drag")
                err = at + ".pointer: expected \"down\", \"up\", \"click\" or \"drag\"";
            if (err.empty() && p == "drag") {
                const json& d = e.contains("delta") ? e["delta"] : json();
                if (!d.is_array() || d.size() != 2 || !d[0].is_number() || !d[1].is_number())
                    err = at + ".delta: expected [dx, dy]";
            }
        } else {
            err = at + ": an event needs one of \"call\", \"set\", \"key\" or \"pointer\"";
        }
        if (!err.empty()) return err;
    }
    return "";
}

std::vector<std::string> SplitCommas(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, ','))
        if (!part.empty()) out.push_back(part);
    return out;
}

Component* FindComponent(GameObject* go, const std::string& typeName, std::string* error) {
    TypeInfo* type = Registry::Find(typeName);
    if (!type || !type->isComponent) {
        *error = "no component type '" + typeName + "'";
        return nullptr;
    }
    Component* c = go->GetComponent(*type);
    if (!c) *error = "'" + go->Path() + "' has no " + typeName + " component";
    return c;
}

}  // namespace

bool SceneRunner::Start(std::string* error) {
    InitEngine();
    Runtime::Get().Reset();
    if (!(options_.dt > 0) || options_.dt > 1) {
        *error = "--dt must be a frame time in seconds, above 0 and at most 1";
        return false;
    }
    if (options_.seconds && options_.frames) {
        *error = "give --seconds or --frames, not both";
        return false;
    }
    if (options_.seconds && !(*options_.seconds >= 0)) {
        *error = "--seconds must be 0 or more";
        return false;
    }
    if (options_.frames && *options_.frames < 0) {
        *error = "--frames must be 0 or more";
        return false;
    }
    if (options_.dumpEvery < 0) {
        *error = "--dump-every must be 0 or more";
        return false;
    }
    if (!(options_.adFill >= 0 && options_.adFill <= 1)) {
        *error = "--ad-fill must be a share of loads between 0 and 1";
        return false;
    }
    if (!(options_.adLatency >= 0 && options_.adLatency <= 3600)) {
        *error = "--ad-latency must be a time in seconds, 0 to 3600";
        return false;
    }
    totalFrames_ = options_.frames ? *options_.frames
                                   : static_cast<int>(std::llround(options_.seconds.value_or(10.0) / options_.dt));

    std::string contentDir = options_.contentDir.empty() ? Content::DefaultDir() : options_.contentDir;
    if (!fs::is_directory(contentDir)) {
        *error = "--content: " + contentDir + " is not a folder";
        return false;
    }
    if (std::string err = Content::SetDir(contentDir); !err.empty()) {
        *error = err;
        return false;
    }

    std::string dataDir = options_.dataDir.empty() ? Prefs::DefaultDataDir() : options_.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir)) {
        *error = "--data-dir: cannot use " + dataDir + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    LogToFile(dataDir + "/holdrun.log");
    Prefs::Open(dataDir + "/prefs.json");
    DeviceId::Open(dataDir);
    // Headless runs answer every request in the frame after it was made, however fast the network,
    // so a run is the same from one time to the next; the window turns this off.
    Http::SetLockstep(true);

    Random::InitState(options_.seed.value_or(Random::kDefaultSeed));
    OpenServices({dataDir, options_.adFill, options_.adLatency, options_.seed.value_or(Random::kDefaultSeed)});

    impl_->dumpNone = options_.dump == "none";
    impl_->dumpAll = options_.dump == "all";
    if (!impl_->dumpAll && !impl_->dumpNone) impl_->dumpPaths = SplitCommas(options_.dump);
    std::sort(options_.dumpAt.begin(), options_.dumpAt.end());
    impl_->nextDumpEvery = options_.dumpEvery;

    if (!options_.inputFile.empty()) {
        if (std::string err = ReadEvents(options_.inputFile, impl_->events); !err.empty()) {
            *error = err;
            return false;
        }
    }

    std::string scene = options_.scene;
    bool isFile = scene.find('/') != std::string::npos || (scene.size() > 5 && scene.substr(scene.size() - 5) == ".json");
    if (isFile && !fs::exists(scene)) {
        *error = scene + ": no such scene file";
        return false;
    }
    if (!isFile && Content::BuildIndexOf(scene) < 0 && Content::ScenePath(scene).empty()) {
        *error = "no scene '" + scene + "' in " + contentDir + " (give a scene file's path or a build-list name)";
        return false;
    }
    if (std::string err = Runtime::Get().LoadSceneNow(isFile ? scene : Content::ScenePath(scene), LoadSceneMode::Single);
        !err.empty()) {
        *error = err;
        return false;
    }
    // The capture starts on the clock's zero, like the dumps.
    if (!options_.audioOut.empty()) {
        std::string err;
        if (!AudioOutput::OpenCapture(options_.audioOut, &err)) {
            *error = "--audio-out: " + err;
            return false;
        }
    }
    frame_ = 0;
    return true;
}

bool SceneRunner::ApplyEvent(size_t index, std::string* error) {
    const json& e = impl_->events[index];
    std::string at = options_.inputFile + ": [" + std::to_string(index) + "]";
    auto object = [&](const char* key) -> GameObject* {
        std::string path = e[key].get<std::string>();
        GameObject* go = FindObjectByPath(path);
        if (!go) *error = at + "." + key + ": no object '" + path + "'";
        return go;
    };
    if (e.contains("key")) {
        Input::SetKey(e["key"].get<std::string>(), e["action"] == "down");
        return true;
    }
    if (e.contains("pointer")) {
        GameObject* go = object("target");
        if (!go) return false;
        PointerEvent p;
        std::string kind = e["pointer"].get<std::string>();
        p.kind = kind == "down"    ? PointerEvent::Kind::Down
                 : kind == "up"    ? PointerEvent::Kind::Up
                 : kind == "click" ? PointerEvent::Kind::Click
                                   : PointerEvent::Kind::Drag;
        p.target = RefBase(go);
        if (p.kind == PointerEvent::Kind::Drag) p.delta = {e["delta"][0].get<float>(), e["delta"][1].get<float>()};
        Input::QueuePointer(p);
        return true;
    }
    bool isCall = e.contains("call");
    GameObject* go = object(isCall ? "call" : "set");
    if (!go) return false;
    std::string err;
    Component* c = FindComponent(go, e["component"].get<std::string>(), &err);
    if (!c) {
        *error = at + ".component: " + err;
        return false;
    }
    const TypeInfo* type = c->GetType();
    ReadContext ctx;
    ctx.resolveNow = [](const std::string& path) { return FindObjectByPath(path); };
    ctx.templateFor = [](const std::string& name, const std::string& where) -> GameObject* {
        std::string terr;
        GameObject* t = SceneLoader::Template(name, &terr);
        if (!t) throw ContentError(where, terr);
        return t;
    };
    try {
        if (isCall) {
            std::string method = e["method"].get<std::string>();
            const MethodInfo* m = type->FindMethod(method);
            if (!m) {
                *error = at + ".method: " + type->name + " has no method '" + method + "'";
                return false;
            }
            MethodArg arg;
            if (m->argKind != MethodArg::Kind::None) {
                if (!e.contains("arg")) {
                    *error = at + ".arg: " + type->name + "." + method + " takes an argument";
                    return false;
                }
                arg = ArgFromJson(e["arg"], m->argKind, ctx, "arg");
            }
            std::string callErr = CallMethod(c, method, arg);
            if (!callErr.empty()) {
                *error = at + ": " + callErr;
                return false;
            }
            return true;
        }
        std::string field = e["field"].get<std::string>();
        if (field == "enabled" && dynamic_cast<Behaviour*>(c)) {
            if (!e["value"].is_boolean()) {
                *error = at + ".value: expected a boolean";
                return false;
            }
            static_cast<Behaviour*>(c)->SetEnabled(e["value"].get<bool>());
            return true;
        }
        const TypeInfo* owner = nullptr;
        const FieldInfo* f = type->FindField(field, &owner);
        if (!f) {
            *error = at + ".field: " + type->name + " has no field '" + field + "'";
            return false;
        }
        void* base = type->Upcast(type->fromComponent(c), owner);
        ReadValue(f->type, static_cast<char*>(base) + f->offset, e["value"], ctx, "value");
    } catch (const ContentError& ce) {
        *error = at + "." + ce.where + ": " + ce.what();
        return false;
    }
    return true;
}

bool SceneRunner::Step(std::string* error) {
    ++frame_;
    double clock = frame_ * options_.dt;
    while (impl_->nextEvent < impl_->events.size() &&
           impl_->events[impl_->nextEvent]["t"].get<double>() <= clock + kClockEpsilon) {
        if (!ApplyEvent(impl_->nextEvent++, error)) return false;
    }
    Runtime::Get().Frame(options_.dt);

    if (impl_->dumpNone) return true;
    bool due = false;
    while (impl_->nextDumpAt < options_.dumpAt.size() && options_.dumpAt[impl_->nextDumpAt] <= clock + kClockEpsilon) {
        due = true;
        ++impl_->nextDumpAt;
    }
    if (options_.dumpEvery > 0 && clock + kClockEpsilon >= impl_->nextDumpEvery) {
        due = true;
        while (impl_->nextDumpEvery <= clock + kClockEpsilon) impl_->nextDumpEvery += options_.dumpEvery;
    }
    if (due) {
        out_ << DumpLine() << '\n';
        impl_->lastDumpedAt = std::to_string(frame_);
    }
    return true;
}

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
    std::function<void(GameObject*)> walk = [&](GameObject* go) {
        objects.push_back(DumpObject(go));
        for (Transform* t : go->transform()->children()) walk(t->gameObject());
    };
    if (impl_->dumpAll) {
        for (auto& s : Runtime::Get().scenes())
            for (GameObject* r : s->roots) walk(r);
        for (GameObject* r : Runtime::Get().keepAliveScene()->roots) walk(r);
    } else {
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
    return line.dump();
}

int SceneRunner::Run(std::string* error) {
    if (!Start(error)) return 2;
    while (frame_ < totalFrames_) {
        if (!Step(error)) {
            Finish();
            return 2;
        }
    }
    Finish();
    return 0;
}

}  // namespace hr
