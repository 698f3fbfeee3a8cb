// Building object trees from scene and prefab files through the registry.
#include "reflect/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "core/Content.h"
#include "core/GameObject.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "reflect/Json.h"

namespace hr {

namespace {

// Turns scene and prefab JSON into trees of GameObjects. A file's text is parsed and its top level
// checked into a SceneDocument; a Builder then creates the objects depth first and reads their
// fields through the registry. References are queued in the read context and resolved after the
// objects exist, since a path may point to one built later. Prefab instances are built in place
// from the prefab's JSON, while templates are built once into the template scene and found again
// by name. PrefabCache serves both, and its `loading` list is shared by nested Builders.
struct PrefabCache {
    // The content directory that `templates` and `files` were filled from; PrefabFile empties both
    // when it changes, since they are keyed by prefab name alone.
    std::string contentDir;
    // Held as references rather than plain pointers: when one no longer resolves, Template builds
    // the prefab again.
    std::map<std::string, RefBase> templates;
    std::map<std::string, std::shared_ptr<const json>> files;
    std::vector<std::string> loading;  // names being built, to catch prefabs that contain themselves
};

// The prefab files read and the templates built belong to the run.
PrefabCache& cache() { return Runtime::Get().State<PrefabCache>(); }

// A file's bytes. `failed` is set when reading stopped on an error rather than at the end.
std::string ReadBytes(const std::string& path, bool* opened, bool* failed) {
    std::string text;
    std::ifstream in(path, std::ios::binary);
    *opened = bool(in);
    *failed = false;
    if (!in) return text;
    // The last read usually comes up short and fails, yet its bytes count, hence the gcount test
    // in the loop. A file of 70000 bytes gives 65536, then 4464 from the failing read, then
    // nothing.
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, size_t(in.gcount()));
    *failed = in.bad();
    return text;
}

// Parsed scene and prefab files, kept by path with the bytes they were parsed from: the campaign
// loads the map and the shared gameplay scene over and over. A load still reads the file (cheap
// beside parsing it) and parses it again when its bytes differ, however soon after the last load
// it was written. Only good parses are kept, so a bad file gives its problem on every load. The
// least recently used are dropped beyond kKeptBytes of source text (several times that parsed).
class ParsedFiles {
public:
    static ParsedFiles& Get() {
        static ParsedFiles files;
        return files;
    }

    /// The parse of `text`, the content of `path`, from the store or parsed now.
    Status Parse(const std::string& path, std::string text, std::shared_ptr<const json>& out) {
        // There is at most one entry per path, because an entry with other text is dropped before
        // the new parse is added.
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].path != path) continue;
            if (entries_[i].text == text) {
                // Moves the entry to the end and keeps the order of the others: using A in [A, B,
                // C] leaves [B, C, A].
                std::rotate(entries_.begin() + std::ptrdiff_t(i), entries_.begin() + std::ptrdiff_t(i) + 1,
                            entries_.end());
                out = entries_.back().doc;
                return {};
            }
            Drop(i);
            break;
        }
        auto doc = std::make_shared<json>();
        HR_TRY(ParseJson(text, path, *doc));
        out = doc;
        // A text larger than the whole budget would push out every entry and then itself, so it is
        // handed back without being kept.
        if (text.size() > kKeptBytes) return {};
        // Counted before the text is moved into its entry, after which `text` no longer has a
        // dependable size.
        bytes_ += text.size();
        // Dropping from the front removes the oldest entries and cannot reach the new one, which
        // fits the budget alone. With 700000 bytes kept, adding 500000 passes 1048576, so the
        // oldest go until the sum fits. A dropped document lives on while a caller still shares
        // it.
        entries_.push_back({path, std::move(text), std::move(doc)});
        while (bytes_ > kKeptBytes) Drop(0);
        return {};
    }

private:
    static constexpr size_t kKeptBytes = size_t(1) << 20;
    struct Entry {
        std::string path;
        std::string text;
        std::shared_ptr<const json> doc;
    };
    void Drop(size_t i) {
        bytes_ -= entries_[i].text.size();
        entries_.erase(entries_.begin() + std::ptrdiff_t(i));
    }
    std::vector<Entry> entries_;  // the most recently used last
    size_t bytes_ = 0;
};

// The checks of a scene file's top level, on every load.
Result<SceneDocument> SceneOf(const json& j, const std::string& file) {
    // Gives a document with only its file and name set; the caller attaches the JSON afterwards,
    // to `json` or to `kept`.
    if (!j.is_object()) return Status::Fail(file, "", "a scene file is an object with an \"objects\" array");
    auto objects = j.find("objects");
    if (objects == j.end() || !objects->is_array()) return Status::Fail(file, "objects", "expected an array of objects");
    // Unknown keys are refused so that a misspelt one is reported instead of ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects" && it.key() != "name")
            return Status::Fail(file, it.key(), "unknown scene key '" + it.key() + "'");
    SceneDocument out;
    out.file = file;
    if (auto name = j.find("name"); name != j.end()) {
        if (!name->is_string()) return Status::Fail(file, "name", "expected a string");
        out.name = name->get<std::string>();
    } else {
        // Without a name of its own, a scene takes the file's: "scenes/Harbor.json" gives
        // "Harbor".
        out.name = std::filesystem::path(file).stem().string();
    }
    return out;
}

// A new object key must be added here as well as read below, or ReadObjectFieldsOf refuses it.
const std::vector<std::string> kObjectKeys = {"name",   "tag",      "layer",      "active",  "position",
                                              "rotation", "scale", "components", "children", "prefab"};

}  // namespace

// The state of one build. `file` names the problems raised here and ctx.file those raised by the
// value readers, so the two must change together when a prefab's file is entered or left.
struct SceneLoader::Builder {
    std::string file;
    Scene* scene = nullptr;
    ReadContext ctx;

    Builder() {
        // Template makes a Builder of its own, so the queued references and current object of this
        // build are not mixed with the template's.
        ctx.templateFor = [](const std::string& name) { return SceneLoader::Template(name); };
    }

    Status Fail(const std::string& where, const std::string& what) const { return Status::Fail(file, where, what); }

    // Names the object a problem of this file was found on, as the place's last word.
    Status Placed(const Status& s) const {
        if (s.ok()) return s;
        Problem p = s.problem();
        if (p.file.empty()) p.file = file;
        if (p.file != file) return Status(p);  // another file's problem already says where it is
        if (p.place.empty()) p.place = "(root)";
        // A bad layer in the third root then reads like "objects[2].layer (object Door)".
        if (ctx.current) p.place += " (object " + ctx.current->Path() + ")";
        return Status(p);
    }

    // Links a bare object by hand: the Transform is its first component, and parent and child
    // point to each other. Only a root is marked dormant and given the scene here. The object is
    // reachable from the scene's roots at once, so a build that fails later can still find and
    // destroy it.
    GameObject* NewObject(GameObject* parent, const std::string& name) {
        auto* go = new GameObject(name);
        go->transform_ = new Transform();
        go->transform_->gameObject_ = go;
        go->components_.push_back(go->transform_);
        go->activeInHierarchy_ = false;
        if (parent) {
            go->transform_->parent_ = parent->transform_;
            parent->transform_->children_.push_back(go->transform_);
        } else {
            go->dormant_ = true;
            go->scene_ = scene;
            scene->roots.push_back(go);
        }
        return go;
    }

    // `overriding` is true for the components listed beside a "prefab" key: they change the
    // component the prefab already made, where there is one, instead of adding another.
    Status ReadComponent(GameObject* go, const json& c, const std::string& at, bool overriding) {
        auto typeKey = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || typeKey == c.end() || !typeKey->is_string())
            return Fail(at, "a component needs a \"type\" name");
        const std::string& typeName = typeKey->get_ref<const std::string&>();
        TypeInfo* type = Registry::Find(typeName);
        if (!type || !type->isComponent) return Fail(at + ".type", "unknown component '" + typeName + "'");
        Component* comp = nullptr;
        if (type->isTransform) {
            // An object has one Transform, so an entry of this kind replaces it rather than adding
            // to it. One that already is of the named type, or derived from it, is kept with its
            // values.
            if (!type->isInstance(go->transform_)) {
                if (!type->createComponent) return Fail(at, typeName + " cannot be created");
                go->ReplaceTransform(static_cast<Transform*>(type->createComponent()));
            }
            comp = go->transform_;
        } else {
            if (overriding)
                for (Component* existing : go->components_)
                    if (existing->GetType() == type) {
                        comp = existing;
                        break;
                    }
            if (!comp) {
                if (!type->createComponent) return Fail(at, typeName + " cannot be created");
                comp = type->createComponent();
                comp->gameObject_ = go;
                go->components_.push_back(comp);
            }
        }
        auto* behaviour = dynamic_cast<Behaviour*>(comp);
        // On a behaviour the switch goes through SetEnabled. On other components the key is
        // accepted only when the type registers a field of that name, which ReadFields then fills.
        if (auto enabled = c.find("enabled"); enabled != c.end()) {
            if (!enabled->is_boolean()) return Fail(at + ".enabled", "expected a boolean");
            if (behaviour)
                behaviour->SetEnabled(enabled->get<bool>());
            else if (!type->FindField("enabled"))
                return Fail(at + ".enabled", typeName + " has no enabled switch");
        }
        // "enabled" is skipped only for behaviours, where it has been handled above; elsewhere it
        // must reach ReadFields as an ordinary field.
        static const std::vector<std::string> kNotFields = {"type"};
        static const std::vector<std::string> kNotBehaviourFields = {"type", "enabled"};
        return ReadFields(type, type->fromComponent(comp), c, ctx, at, behaviour ? kNotBehaviourFields : kNotFields);
    }

    Status ReadComponents(GameObject* go, const json& list, const std::string& where, bool overriding) {
        if (!list.is_array()) return Fail(where, "expected an array of components");
        std::string at;
        for (size_t i = 0; i < list.size(); ++i) {
            ElementPlace(where, i, at);
            HR_TRY(ReadComponent(go, list[i], at, overriding));
        }
        return {};
    }

    Status ReadObjectFields(GameObject* go, const json& j, const std::string& where) {
        GameObject* saved = ctx.current;
        Status s = ReadObjectFieldsOf(go, j, where);
        if (s.ok()) ctx.current = saved;  // on a problem, the object it was found on stays named
        return s;
    }

    Status ReadObjectFieldsOf(GameObject* go, const json& j, const std::string& where) {
        // All keys are checked before the first value is written to the object.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (auto& k : kObjectKeys) known = known || k == it.key();
            if (!known) return Fail(JoinPlace(where, it.key()), "unknown object key '" + it.key() + "'");
        }
        // A missing key leaves the value as it is, which lets a prefab instance override just what
        // it lists. Setting the kind alone is enough for the plain kinds read here; enums, arrays
        // and references would need more of FieldType filled in.
        auto get = [&](const char* key, FieldKind kind, void* out) -> Status {
            auto value = j.find(key);
            if (value == j.end()) return {};
            FieldType t;
            t.kind = kind;
            return ReadValue(t, out, *value, ctx, JoinPlace(where, key));
        };
        // Read before the object becomes current, so that later problems show its name from the
        // file and not the one it was created with. A problem in the name itself is put on the
        // enclosing object, if there is one.
        HR_TRY(get("name", FieldKind::String, &go->name));
        ctx.current = go;
        HR_TRY(get("tag", FieldKind::String, &go->tag));
        HR_TRY(get("layer", FieldKind::Int, &go->layer));
        if (go->layer < 0 || go->layer > 31) return Fail(JoinPlace(where, "layer"), "layers are 0 to 31");
        HR_TRY(get("active", FieldKind::Bool, &go->activeSelf_));
        if (auto components = j.find("components"); components != j.end())
            HR_TRY(ReadComponents(go, *components, JoinPlace(where, "components"), j.contains("prefab")));
        // Fetched only after the components are read, because a Transform entry among them may
        // have replaced the object's Transform.
        Transform* t = go->transform_;
        HR_TRY(get("position", FieldKind::Vector3, &t->localPosition_));
        HR_TRY(get("rotation", FieldKind::Quaternion, &t->localRotation_));
        HR_TRY(get("scale", FieldKind::Vector3, &t->localScale_));
        if (auto children = j.find("children"); children != j.end()) {
            const json& kids = *children;
            const std::string childrenAt = JoinPlace(where, "children");
            if (!kids.is_array()) return Fail(childrenAt, "expected an array of objects");
            std::string at;
            for (size_t i = 0; i < kids.size(); ++i) {
                ElementPlace(childrenAt, i, at);
                // Children listed on a prefab instance are added after those the prefab made; they
                // are not matched to them by name.
                Result<GameObject*> child = BuildObject(kids[i], go, at);
                if (!child) return child.status();
            }
        }
        return {};
    }

    // With a "prefab" key the instance is built first and the entry's own keys are applied over
    // it: {"prefab": "Door", "name": "Exit"} makes a Door and then renames it Exit.
    Result<GameObject*> BuildObject(const json& j, GameObject* parent, const std::string& where) {
        if (!j.is_object()) return Fail(where, "expected an object");
        GameObject* go = nullptr;
        if (auto prefab = j.find("prefab"); prefab != j.end()) {
            if (!prefab->is_string()) return Fail(JoinPlace(where, "prefab"), "expected a prefab name");
            Result<GameObject*> instance = BuildPrefab(prefab->get_ref<const std::string&>(), parent, where);
            if (!instance) return instance.status().Within(file, where);
            go = *instance;
        } else {
            go = NewObject(parent, "GameObject");
        }
        HR_TRY(ReadObjectFields(go, j, where));
        return go;
    }

    Result<GameObject*> BuildPrefab(const std::string& name, GameObject* parent, const std::string& where) {
        PrefabCache& pc = cache();
        // The list sits in the run's cache, so it also catches a loop that passes through
        // Template. If A holds B and B holds A, the list is [A, B] when A is met again.
        for (auto& n : pc.loading)
            if (n == name) return Fail(where, "prefab '" + name + "' contains itself");
        Result<std::shared_ptr<const json>> doc = PrefabFile(name, where);
        if (!doc) return doc.status();
        const json& prefab = **doc;
        // Prefabs nest, so the enclosing build's context is saved here and put back on success and
        // failure alike.
        GameObject* savedBase = ctx.base;
        GameObject* savedCurrent = ctx.current;
        std::string savedFile = file, savedBaseName = ctx.baseName;
        GameObject* go = NewObject(parent, name);
        ctx.base = go;
        // Taken from the prefab's file and not from the object, whose name the instance may
        // change. An instance of Door renamed Exit still resolves "Door/Handle" inside the prefab.
        ctx.baseName = prefab.contains("name") && prefab["name"].is_string() ? prefab["name"].get<std::string>() : name;
        file = ctx.file = Content::PrefabPath(name);
        pc.loading.push_back(name);
        // Placed must run before the context is put back, while `file` and the current object are
        // still the prefab's. Nothing may return between the push and the pop, or the name would
        // stay in the list and later uses would be refused as loops.
        Status built = Placed(ReadObjectFields(go, prefab, ""));
        pc.loading.pop_back();
        ctx.base = savedBase;
        ctx.baseName = savedBaseName;
        file = ctx.file = savedFile;
        ctx.current = built ? savedCurrent : go;  // a problem inside names the instance
        if (!built) return built;
        return go;
    }

    Result<std::shared_ptr<const json>> PrefabFile(const std::string& name, const std::string& where) {
        PrefabCache& pc = cache();
        if (pc.contentDir != Content::Dir()) {
            pc.files.clear();
            pc.templates.clear();
            pc.contentDir = Content::Dir();
        }
        auto it = pc.files.find(name);
        // A hit is returned without reading the file, so a prefab edited during the run is not
        // seen until this cache is emptied.
        if (it != pc.files.end()) return it->second;
        std::string path = Content::PrefabPath(name);
        if (path.empty()) return Fail(where, "no prefab '" + name + "' in " + Content::Dir() + "/prefabs");
        bool opened = false, failed = false;
        std::string text = ReadBytes(path, &opened, &failed);
        if (!opened || failed) return Status::Fail(path, "", "cannot be read");
        std::shared_ptr<const json> doc;
        // ParsedFiles is the second store, keyed by path and bytes: after this cache is emptied
        // the file is read again, but parsed only if its text is not still kept.
        HR_TRY(ParsedFiles::Get().Parse(path, std::move(text), doc));
        if (!doc->is_object()) return Status::Fail(path, "", "a prefab file holds one object");
        pc.files[name] = doc;
        return doc;
    }

    // Walks `path` segment by segment and gives null as soon as one is not found. Without a base
    // the first segment names a scene root.
    static GameObject* FindPath(GameObject* base, const std::string& baseName, Scene* scene, const std::string& path) {
        std::vector<std::string> parts;
        std::string cur;
        for (char ch : path) {
            if (ch == '/') {
                parts.push_back(cur);
                cur.clear();
            } else {
                cur += ch;
            }
        }
        // The last segment has no slash after it. An empty path still gives one empty segment, so
        // parts[0] exists.
        parts.push_back(cur);
        auto childrenOf = [](GameObject* go) {
            std::vector<GameObject*> out;
            for (Transform* t : go->transform()->children()) out.push_back(t->gameObject());
            return out;
        };
        GameObject* cur_obj = nullptr;
        size_t first = 0;
        if (base) {
            // Inside a prefab: the path may start with the prefab root's own name, or be relative to it.
            cur_obj = base;
            // With the base name Door, "Door/Handle", "./Handle" and "Handle" all lead to the same
            // child, and "." alone is the root itself.
            if (!parts.empty() && (parts[0] == baseName || parts[0] == ".")) first = 1;
        } else {
            cur_obj = PickBySegment(scene->roots, parts[0]);
            first = 1;
        }
        for (size_t i = first; i < parts.size() && cur_obj; ++i) cur_obj = PickBySegment(childrenOf(cur_obj), parts[i]);
        return cur_obj;
    }

    // Slots are raw pointers into fields, so the objects and arrays holding them must not move or
    // go away between reading and this call. The first dangling path stops the loop; slots before
    // it are already set.
    Status ResolveRefs() {
        for (PendingRef& r : ctx.refs) {
            GameObject* go = FindPath(r.base, r.baseName, scene, r.path);
            // The owner and the file are put in place so that Placed names where the reference was
            // written, not where the build ended.
            ctx.current = r.owner;
            if (!r.file.empty()) file = r.file;
            if (!go) return Placed(Fail(r.where, "dangling reference: no object at path '" + r.path + "'"));
            Object* target = go;
            if (r.componentType) {
                target = go->GetComponent(*r.componentType);
                if (!target)
                    return Placed(Fail(r.where, "'" + r.path + "' has no " + r.componentType->name + " component"));
            }
            *r.slot = RefBase(target);
        }
        ctx.refs.clear();
        return {};
    }
};

// Parse fills `json` with a document of its own, while Load fills `kept`, shared with ParsedFiles.
// One of them must be set before this is called.
const json& SceneDocument::Json() const {
    if (json) return *json;
    return *kept;
}

Result<SceneDocument> SceneLoader::Parse(const std::string& text, const std::string& file) {
    auto j = std::make_shared<json>();
    HR_TRY(ParseJson(text, file, *j));
    Result<SceneDocument> out = SceneOf(*j, file);
    if (out) out->json = std::move(j);
    return out;
}

Result<SceneDocument> SceneLoader::ReadFile(const std::string& path) {
    bool opened = false, failed = false;
    std::string text = ReadBytes(path, &opened, &failed);
    if (!opened) return Status::Fail(path, "", "cannot be read");
    return Parse(text, path);
}

// Unlike ReadFile, goes through ParsedFiles, so loading an unchanged scene again skips the
// parsing. The shared document is const for that reason.
Result<SceneDocument> SceneLoader::Load(const std::string& path) {
    bool opened = false, failed = false;
    std::string text = ReadBytes(path, &opened, &failed);
    if (!opened) return Status::Fail(path, "", "cannot be read");
    std::shared_ptr<const json> j;
    HR_TRY(ParsedFiles::Get().Parse(path, std::move(text), j));
    Result<SceneDocument> out = SceneOf(*j, path);
    if (out) out->kept = std::move(j);
    return out;
}

Status SceneLoader::Build(const SceneDocument& doc, Scene* scene, std::vector<GameObject*>& roots) {
    Builder b;
    b.file = b.ctx.file = doc.file;
    b.scene = scene;
    // at() would throw without the key; SceneOf has already refused documents that lack it.
    const json& objects = doc.Json().at("objects");
    // The scene may hold roots from earlier loads. With 3 before and 2 built here, `roots`
    // receives those at 3 and 4. It is filled on failure too, with whatever was built.
    size_t before = scene->roots.size();
    Status built;
    for (size_t i = 0; i < objects.size() && built.ok(); ++i) {
        Result<GameObject*> root = b.BuildObject(objects[i], nullptr, "objects[" + std::to_string(i) + "]");
        built = b.Placed(root.status());
    }
    // Resolved after the last root, since an object in the first may refer to one in the last.
    if (built.ok()) built = b.ResolveRefs();
    roots.assign(scene->roots.begin() + static_cast<std::ptrdiff_t>(before), scene->roots.end());
    return built;
}

namespace {
// A template that failed to build leaves nothing behind in the template store.
void DropRootAt(Scene* scene, size_t index) {
    // Nothing is there to destroy when the build failed before creating its root, as for an
    // unknown prefab name.
    if (index < scene->roots.size()) Runtime::Get().DestroyNow(scene->roots[index]);
}
}  // namespace

Result<GameObject*> SceneLoader::Template(const std::string& prefabName) {
    PrefabCache& pc = cache();
    // Templates of another content directory are passed over here; PrefabFile clears them during
    // the build below.
    if (pc.contentDir == Content::Dir()) {
        auto it = pc.templates.find(prefabName);
        if (it != pc.templates.end())
            if (Object* o = it->second.Resolve()) return static_cast<GameObject*>(o);
    }
    Builder b;
    b.scene = Runtime::Get().templateScene();
    // The new root takes this index even when nested templates join the scene, because it is
    // created before its fields are read.
    const size_t root = b.scene->roots.size();
    Result<GameObject*> go = b.BuildPrefab(prefabName, nullptr, "prefab");
    if (go) {
        // BuildPrefab has put back the Builder's empty file name, so the prefab's path is set
        // again for problems in its references.
        b.file = Content::PrefabPath(prefabName);
        if (Status refs = b.ResolveRefs(); !refs) go = refs;
    }
    if (!go) {
        DropRootAt(b.scene, root);
        return go;
    }
    // Stored only once the references are resolved, so a failed template is tried afresh on the
    // next call.
    pc.templates[prefabName] = RefBase(*go);
    return go;
}

// Builds a template from JSON in memory. It is not stored by name, so each call makes a new one;
// `label` takes the place of the file name in problems.
Result<GameObject*> SceneLoader::TemplateFromJson(const json& object, const std::string& label) {
    Builder b;
    b.scene = Runtime::Get().templateScene();
    b.file = b.ctx.file = label;
    const size_t root = b.scene->roots.size();
    Result<GameObject*> go = b.BuildObject(object, nullptr, "");
    if (go) {
        // Paths written in this description start from its root; those of prefabs it holds keep
        // the root of their own instance.
        for (PendingRef& r : b.ctx.refs)
            if (!r.base) {
                r.base = *go;
                // Uses the name after the fields were read: for {"name": "Crate"}, both
                // "Crate/Lid" and "Lid" find the child Lid.
                r.baseName = (*go)->name;
            }
        if (Status refs = b.ResolveRefs(); !refs) go = refs;
    } else {
        // Only build problems need placing here, as ResolveRefs places its own.
        go = b.Placed(go.status());
    }
    if (!go) DropRootAt(b.scene, root);
    return go;
}

}  // namespace hr
