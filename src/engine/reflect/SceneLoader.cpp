// Building object trees from scene and prefab files through the registry.
#include "reflect/SceneLoader.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/Content.h"
#include "core/GameObject.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "reflect/Json.h"

namespace hr {

namespace {

struct PrefabCache {
    std::string contentDir;
    std::map<std::string, RefBase> templates;
    std::map<std::string, std::shared_ptr<json>> files;
    std::vector<std::string> loading;  // names being built, to catch prefabs that contain themselves
};

PrefabCache& cache() {
    static PrefabCache c;
    return c;
}

/// A content error that already names its file.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const std::vector<std::string> kObjectKeys = {"name",   "tag",      "layer",      "active",  "position",
                                              "rotation", "scale", "components", "children", "prefab"};

}  // namespace

struct SceneLoader::Builder {
    std::string file;
    Scene* scene = nullptr;
    ReadContext ctx;

    Builder() {
        ctx.templateFor = [](const std::string& name, const std::string& where) {
            std::string err;
            GameObject* t = SceneLoader::Template(name, &err);
            if (!t) throw ContentError(where, err);
            return t;
        };
    }

    std::string Describe(const ContentError& e, GameObject* at) const {
        if (!at) at = ctx.current;
        // A template asked for by name has no file of its own until its prefab is found.
        std::string s = (file.empty() ? std::string() : file + ": ") + (e.where.empty() ? std::string("(root)") : e.where);
        if (at) s += " (object " + at->Path() + ")";
        return s + ": " + e.what();
    }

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

    void ReadComponents(GameObject* go, const json& list, const std::string& where, bool overriding) {
        if (!list.is_array()) throw ContentError(where, "expected an array of components");
        for (size_t i = 0; i < list.size(); ++i) {
            const json& c = list[i];
            std::string at = where + "[" + std::to_string(i) + "]";
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                throw ContentError(at, "a component needs a \"type\" name");
            std::string typeName = c["type"].get<std::string>();
            TypeInfo* type = Registry::Find(typeName);
            if (!type || !type->isComponent) throw ContentError(at + ".type", "unknown component '" + typeName + "'");
            Component* comp = nullptr;
            if (type->isTransform) {
                if (!type->isInstance(go->transform_)) {
                    if (!type->createComponent) throw ContentError(at, typeName + " cannot be created");
                    go->ReplaceTransform(static_cast<Transform*>(type->createComponent()));
                }
                comp = go->transform_;
            } else {
                if (overriding)
                    for (Component* existing : go->components_)
                        if (existing->GetType() == type) { comp = existing; break; }
                if (!comp) {
                    if (!type->createComponent) throw ContentError(at, typeName + " cannot be created");
                    comp = type->createComponent();
                    comp->gameObject_ = go;
                    go->components_.push_back(comp);
                }
            }
            if (c.contains("enabled")) {
                if (!c["enabled"].is_boolean()) throw ContentError(at + ".enabled", "expected a boolean");
                if (auto* b = dynamic_cast<Behaviour*>(comp))
                    b->SetEnabled(c["enabled"].get<bool>());
                else if (!type->FindField("enabled"))
                    throw ContentError(at + ".enabled", typeName + " has no enabled switch");
            }
            std::vector<std::string> skip = {"type"};
            if (dynamic_cast<Behaviour*>(comp)) skip.push_back("enabled");
            ReadFields(type, type->fromComponent(comp), c, ctx, at, skip);
        }
    }

    void ReadObjectFields(GameObject* go, const json& j, const std::string& where) {
        GameObject* saved = ctx.current;
        ReadObjectFieldsOf(go, j, where);
        ctx.current = saved;
    }

    void ReadObjectFieldsOf(GameObject* go, const json& j, const std::string& where) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (auto& k : kObjectKeys) known = known || k == it.key();
            if (!known) throw ContentError(where + "." + it.key(), "unknown object key '" + it.key() + "'");
        }
        auto get = [&](const char* key, FieldKind kind, void* out) {
            if (!j.contains(key)) return;
            FieldType t;
            t.kind = kind;
            ReadValue(t, out, j[key], ctx, where + "." + key);
        };
        get("name", FieldKind::String, &go->name);
        ctx.current = go;
        get("tag", FieldKind::String, &go->tag);
        get("layer", FieldKind::Int, &go->layer);
        if (go->layer < 0 || go->layer > 31) throw ContentError(where + ".layer", "layers are 0 to 31");
        get("active", FieldKind::Bool, &go->activeSelf_);
        if (j.contains("components")) ReadComponents(go, j["components"], where + ".components", j.contains("prefab"));
        Transform* t = go->transform_;
        get("position", FieldKind::Vector3, &t->localPosition_);
        get("rotation", FieldKind::Quaternion, &t->localRotation_);
        get("scale", FieldKind::Vector3, &t->localScale_);
        if (j.contains("children")) {
            const json& kids = j["children"];
            if (!kids.is_array()) throw ContentError(where + ".children", "expected an array of objects");
            for (size_t i = 0; i < kids.size(); ++i)
                BuildObject(kids[i], go, where + ".children[" + std::to_string(i) + "]");
        }
    }

    GameObject* BuildObject(const json& j, GameObject* parent, const std::string& where) {
        if (!j.is_object()) throw ContentError(where, "expected an object");
        if (j.contains("prefab")) {
            if (!j["prefab"].is_string()) throw ContentError(where + ".prefab", "expected a prefab name");
            GameObject* go = BuildPrefab(j["prefab"].get<std::string>(), parent, where);
            ReadObjectFields(go, j, where);
            return go;
        }
        GameObject* go = NewObject(parent, "GameObject");
        ReadObjectFields(go, j, where);
        return go;
    }

    GameObject* BuildPrefab(const std::string& name, GameObject* parent, const std::string& where) {
        PrefabCache& pc = cache();
        for (auto& n : pc.loading)
            if (n == name) throw ContentError(where, "prefab '" + name + "' contains itself");
        std::shared_ptr<json> doc = PrefabFile(name, where);
        std::string path = Content::PrefabPath(name);
        pc.loading.push_back(name);
        GameObject* savedBase = ctx.base;
        std::string savedFile = file, savedBaseName = ctx.baseName;
        GameObject* go = nullptr;
        try {
            go = NewObject(parent, name);
            ctx.base = go;
            ctx.baseName = doc->contains("name") && (*doc)["name"].is_string() ? (*doc)["name"].get<std::string>() : name;
            file = ctx.file = path;
            ReadObjectFields(go, *doc, "");
        } catch (const ContentError& e) {
            pc.loading.pop_back();
            throw FileError(Describe(e, nullptr));
        } catch (...) {
            pc.loading.pop_back();
            throw;
        }
        pc.loading.pop_back();
        ctx.base = savedBase;
        ctx.baseName = savedBaseName;
        file = ctx.file = savedFile;
        return go;
    }

    static std::shared_ptr<json> PrefabFile(const std::string& name, const std::string& where) {
        PrefabCache& pc = cache();
        if (pc.contentDir != Content::Dir()) {
            pc.files.clear();
            pc.templates.clear();
            pc.contentDir = Content::Dir();
        }
        auto it = pc.files.find(name);
        if (it != pc.files.end()) return it->second;
        std::string path = Content::PrefabPath(name);
        if (path.empty()) throw ContentError(where, "no prefab '" + name + "' in " + Content::Dir() + "/prefabs");
        auto doc = std::make_shared<json>();
        std::string err = ReadJsonFile(path, *doc);
        if (!err.empty()) throw FileError(err);
        if (!doc->is_object()) throw FileError(path + ": a prefab file holds one object");
        pc.files[name] = doc;
        return doc;
    }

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
            if (!parts.empty() && (parts[0] == baseName || parts[0] == ".")) first = 1;
        } else {
            cur_obj = PickBySegment(scene->roots, parts[0]);
            first = 1;
        }
        for (size_t i = first; i < parts.size() && cur_obj; ++i) cur_obj = PickBySegment(childrenOf(cur_obj), parts[i]);
        return cur_obj;
    }

    void ResolveRefs() {
        for (PendingRef& r : ctx.refs) {
            GameObject* go = FindPath(r.base, r.baseName, scene, r.path);
            ctx.current = r.owner;
            if (!r.file.empty()) file = r.file;
            if (!go) throw ContentError(r.where, "dangling reference: no object at path '" + r.path + "'");
            Object* target = go;
            if (r.componentType) {
                target = go->GetComponent(*r.componentType);
                if (!target)
                    throw ContentError(r.where, "'" + r.path + "' has no " + r.componentType->name + " component");
            }
            *r.slot = RefBase(target);
        }
        ctx.refs.clear();
    }
};

std::string SceneLoader::ReadFile(const std::string& path, SceneDocument& out) {
    out.file = path;
    out.json = std::make_shared<json>();
    std::string err = ReadJsonFile(path, *out.json);
    if (!err.empty()) return err;
    const json& j = *out.json;
    if (!j.is_object()) return path + ": a scene file is an object with an \"objects\" array";
    if (!j.contains("objects") || !j["objects"].is_array()) return path + ": objects: expected an array of objects";
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects" && it.key() != "name")
            return path + ": " + it.key() + ": unknown scene key '" + it.key() + "'";
    if (j.contains("name")) {
        if (!j["name"].is_string()) return path + ": name: expected a string";
        out.name = j["name"].get<std::string>();
    } else {
        out.name = std::filesystem::path(path).stem().string();
    }
    return "";
}

std::string SceneLoader::Build(const SceneDocument& doc, Scene* scene, std::vector<GameObject*>& roots) {
    Builder b;
    b.file = b.ctx.file = doc.file;
    b.scene = scene;
    const json& objects = (*doc.json)["objects"];
    size_t before = scene->roots.size();
    auto collect = [&] { roots.assign(scene->roots.begin() + before, scene->roots.end()); };
    try {
        for (size_t i = 0; i < objects.size(); ++i)
            b.BuildObject(objects[i], nullptr, "objects[" + std::to_string(i) + "]");
        b.ResolveRefs();
    } catch (const ContentError& e) {
        collect();
        return b.Describe(e, nullptr);
    } catch (const FileError& e) {
        collect();
        return e.what();
    }
    collect();
    return "";
}

GameObject* SceneLoader::Template(const std::string& prefabName, std::string* error) {
    PrefabCache& pc = cache();
    if (pc.contentDir == Content::Dir()) {
        auto it = pc.templates.find(prefabName);
        if (it != pc.templates.end())
            if (Object* o = it->second.Resolve()) return static_cast<GameObject*>(o);
    }
    Builder b;
    b.scene = Runtime::Get().templateScene();
    try {
        GameObject* go = b.BuildPrefab(prefabName, nullptr, "prefab");
        b.file = Content::PrefabPath(prefabName);
        b.ResolveRefs();
        pc.templates[prefabName] = RefBase(go);
        return go;
    } catch (const ContentError& e) {
        if (error) *error = b.Describe(e, nullptr);
    } catch (const FileError& e) {
        if (error) *error = e.what();
    }
    return nullptr;
}

GameObject* SceneLoader::TemplateFromJson(const json& object, const std::string& label, std::string* error) {
    Builder b;
    b.scene = Runtime::Get().templateScene();
    b.file = b.ctx.file = label;
    try {
        GameObject* go = b.BuildObject(object, nullptr, "");
        // Paths written in this description start from its root; those of prefabs it holds keep
        // the root of their own instance.
        for (PendingRef& r : b.ctx.refs)
            if (!r.base) {
                r.base = go;
                r.baseName = go->name;
            }
        b.ResolveRefs();
        return go;
    } catch (const ContentError& e) {
        if (error) *error = b.Describe(e, nullptr);
    } catch (const FileError& e) {
        if (error) *error = e.what();
    }
    return nullptr;
}

}  // namespace hr
