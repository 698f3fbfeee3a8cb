// The content checker: engine loads first (scenes, prefabs, materials, controllers), then what the
// game needs of the loaded objects (levels, clips, texts and voices), then the build list.
#include "game/tools/ContentLint.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>

#include "anim/Animation.h"
#include "anim/Animator.h"
#include "anim/AnimatorController.h"
#include "anim/Rig.h"
#include "core/Content.h"
#include "core/GameObject.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "game/character/CharStateScript.h"
#include "game/levels/LevelDiscription.h"
#include "game/race/FinishPointScript.h"
#include "game/race/TweenController.h"
#include "game/setpieces/GunManManager.h"
#include "game/setpieces/KillEnemies.h"
#include "game/setpieces/Ship.h"
#include "game/traps/CoinScript.h"
#include "game/traps/DriftAreaTrigger.h"
#include "game/traps/SlowMotion.h"
#include "physics/Collider.h"
#include "reflect/Json.h"
#include "reflect/SceneLoader.h"
#include "render/Material.h"
#include "ui/Button.h"
#include "ui/EventTrigger.h"

namespace hr::game {
namespace fs = std::filesystem;

namespace {

/// The game's own table of mission texts.
bool GameMissionText(int level, std::string* text) {
    *text = LevelDiscription::MissionOf(level);
    // An empty text counts as a failed lookup, so LintLevelTexts reports a blank mission text the
    // same way as a lookup that says no.
    return !text->empty();
}

// The lookup sits in a function-local static, so it is built on first use and does not depend on
// the order of static initialisation. It is returned by reference because SetMissionTextLookup
// assigns through it.
MissionTextLookup& missionLookup() {
    static MissionTextLookup lookup = &GameMissionText;
    return lookup;
}

// The scenes the game loads by name around its levels, and the build index the shared one needs.
const char* const kSharedScene = "GameplayEssentials";
// LintBuildList wants these in the build list as soon as it holds at least one level. A content
// folder without levels may leave them out.
const char* const kNamedScenes[] = {"GameplayEssentials", "LevelProgression", "Character_Upgrade"};
// Each pass of LoadMended rebuilds the whole object tree and gets past one error, so this also
// caps how many load errors are listed for one file.
constexpr int kMaxMends = 64;  // loads of one broken file before the checker gives up on it

/// Files of one kind in a content subfolder, by name, sorted.
std::vector<std::string> NamesIn(const std::string& dir) {
    // A missing folder gives an empty list rather than a problem, so a content folder need not
    // have every kind of file.
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    // Directory iteration has no defined order; sorting makes two runs over the same content
    // report problems in the same order.
    std::sort(out.begin(), out.end());
    return out;
}

/// A loader's problem as the checker reports it: the place without the object it names, which
/// goes to the end of the message.
struct LoadError {
    std::string file, place, message;
};

// Cuts the object note off the place so that the rest converts cleanly to a JSON pointer. For
// example, place "objects[0].name (object 'Car')" becomes place "objects[0].name", and " (object
// 'Car')" is appended to the message.
LoadError Split(const Problem& p) {
    LoadError e{p.file, p.place, p.message};
    const std::string marker = " (object ";
    if (size_t at = e.place.find(marker); at != std::string::npos) {
        e.message += e.place.substr(at);
        e.place = e.place.substr(0, at);
    }
    // The loader's word for the whole document becomes the empty place, which ToJsonPointer turns
    // into the empty pointer, JSON Pointer's own form for the root.
    if (e.place == "(root)") e.place.clear();
    return e;
}

// Tells scene objects from other array elements by the name of the array that holds them. Mend
// depends on this to decide whether an element is replaced by a bare object or by null.
bool IsObjectList(const json::json_pointer& p) {
    if (p.empty()) return false;
    const std::string& k = p.back();
    return k == "objects" || k == "children";
}

/// Drops or empties the value a loader error points at so the next load goes past it. False when
/// there is nothing left to mend there.
bool Mend(json& doc, const std::string& place) {
    // The place may name a key that is missing, so the next loop climbs to the deepest value that
    // does exist. If "objects[0].components[1].type" is absent, the pointer ends at
    // /objects/0/components/1 and the component itself is mended.
    json::json_pointer at(ToJsonPointer(place));
    while (!at.empty() && !doc.contains(at)) at = at.parent_pointer();
    // Reaching the root means there is no holder to change, and LoadMended then stops.
    if (at.empty()) return false;
    json::json_pointer parent = at.parent_pointer();
    json& holder = doc[parent];
    const std::string key = at.back();
    // An object the loader refused, reduced to its name: the load goes on past it (and the objects
    // that refer to it by path still find it), so one run lists every problem of the file.
    auto emptyObject = [](const json& node) {
        // The result holds at most a "name" key. Components, children and prefab all go, so
        // nothing inside the refused object can fail again.
        json bare = json::object();
        if (node.is_object() && node.contains("name") && node["name"].is_string()) bare["name"] = node["name"];
        return bare;
    };
    // Array elements are replaced in place and not erased. Erasing would shift the later elements,
    // and pointers reported after that would no longer match the file on disk.
    if (holder.is_array()) {
        if (IsObjectList(parent)) {
            json bare = emptyObject(doc[at]);
            // An element that already has its replacement value and still fails cannot be mended
            // further. Returning false here and in the two branches below ends the reload loop
            // instead of repeating the same load.
            if (doc[at] == bare) return false;
            doc[at] = bare;
        } else if (!parent.empty() && parent.back() == "components") {
            if (doc[at] == json{{"type", "Transform"}}) return false;
            doc[at] = json{{"type", "Transform"}};  // the object's own transform: a component that adds nothing
        } else {
            if (doc[at].is_null()) return false;
            doc[at] = nullptr;
        }
        return true;
    }
    // A key of an object: a component's type drops the component, an instance's prefab the instance.
    if (key == "type" && !parent.empty() && doc.contains(parent.parent_pointer()) &&
        doc[parent.parent_pointer()].is_array())
        return Mend(doc, place.substr(0, place.rfind('.')));
    if (key == "prefab" && IsObjectList(parent.parent_pointer())) {
        // Here the holder is the instance itself, for example /objects/3 for a bad
        // /objects/3/prefab. Its overrides go along with the prefab, since they have nothing left
        // to apply to.
        holder = emptyObject(holder);
        return true;
    }
    if (key == "prefab") {  // a template reference {"prefab": name}: the field goes unset
        holder = nullptr;
        return true;
    }
    // An ordinary field is removed, so the next load sees the object as if the field had not been
    // written.
    holder.erase(key);
    return true;
}

/// Where each built object and component sits in its file: scene objects mirror the file's tree;
/// what a prefab instance brings along sits at the instance.
struct Places {
    std::map<const GameObject*, std::string> object;
    // Points into the JSON document given to Map, so that document must outlive this struct and
    // stay unchanged while it is in use. Objects recorded by MapAll have no node, which is how
    // Entry recognises them as brought by a prefab.
    std::map<const GameObject*, const json*> node;

    // Walks the JSON and the built tree side by side. It relies on a prefab's own children
    // standing before the ones the file adds.
    void Map(const json& j, GameObject* go, const std::string& place) {
        object[go] = place;
        node[go] = &j;
        std::vector<GameObject*> kids;
        for (Transform* t : go->transform()->children()) kids.push_back(t->gameObject());
        size_t own = j.contains("children") && j["children"].is_array() ? j["children"].size() : 0;
        // With 5 built children and 2 written in the file, 3 were brought: kids 0 to 2 take the
        // instance's place, and kids 3 and 4 become /children/0 and /children/1. The size test
        // keeps the unsigned subtraction from wrapping when fewer children were built than
        // written.
        size_t brought = kids.size() >= own ? kids.size() - own : 0;
        for (size_t i = 0; i < brought; ++i) MapAll(kids[i], place);
        for (size_t i = 0; i < own && brought + i < kids.size(); ++i)
            Map(j["children"][i], kids[brought + i], place + "/children/" + std::to_string(i));
    }
    // A whole brought subtree shares the instance's place, because none of its objects has a line
    // of its own in this file.
    void MapAll(GameObject* go, const std::string& place) {
        object[go] = place;
        for (Transform* t : go->transform()->children()) MapAll(t->gameObject(), place);
    }
    std::string Of(const GameObject* go) const {
        auto it = object.find(go);
        return it == object.end() ? "" : it->second;
    }
    /// Whether the component is written in the file (not brought by a prefab).
    bool Listed(const Component* c) const { return !Entry(c).empty(); }
    /// The component's entry in its object's "components", or the object's place when the
    /// component came from a prefab.
    std::string Of(const Component* c) const {
        std::string entry = Entry(c);
        return entry.empty() ? Of(c->gameObject()) : entry;
    }
    // Finds the entry by type and rank, since a component does not record its index in the file.
    // An empty result means no entry was found, and both Listed and Of build on that.
    std::string Entry(const Component* c) const {
        const GameObject* go = c->gameObject();
        std::string at = Of(go);
        auto it = node.find(go);
        if (it == node.end() || !it->second->contains("components")) return "";
        const json& list = (*it->second)["components"];
        // For the second component of a type, nth starts at 1: the first matching entry lowers it
        // to 0 and the second one is returned. The decrement comes last in the condition, so
        // entries of other types leave the count alone.
        int nth = 0;  // which component of its type on the object
        for (Component* other : go->components()) {
            if (other == c) break;
            if (other->GetType() == c->GetType()) ++nth;
        }
        for (size_t i = 0; list.is_array() && i < list.size(); ++i)
            if (list[i].is_object() && list[i].value("type", "") == c->GetType()->name && nth-- == 0)
                return at + "/components/" + std::to_string(i);
        return "";
    }
};

// Depth first, each parent before its children, so problems follow the order of the hierarchy.
std::vector<GameObject*> Tree(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> out;
    std::function<void(GameObject*)> walk = [&](GameObject* go) {
        out.push_back(go);
        for (Transform* t : go->transform()->children()) walk(t->gameObject());
    };
    for (GameObject* r : roots) walk(r);
    return out;
}

// Looks at the object's own colliders and not at its children's; one trigger among several
// colliders is enough.
bool HasTrigger(const GameObject* go) {
    for (Collider* c : go->GetComponents<Collider>())
        if (c->isTrigger) return true;
    return false;
}

/// The checker's state over one content folder.
class Linter {
public:
    explicit Linter(std::string dir) : dir_(std::move(dir)) {}

    std::vector<LintProblem> Run() {
        // This comes first because the loads below find assets by name in the current content
        // folder, and LintBuildList reads the scene list through Content. A bad build.json is
        // reported and the other checks still run.
        if (Status list = Content::SetDir(dir_); !list) Report(list.problem(), dir_ + "/build.json");
        for (const std::string& name : NamesIn(dir_ + "/materials")) LintMaterial(name);
        for (const std::string& name : NamesIn(dir_ + "/animators")) LintController(name);
        for (const std::string& name : NamesIn(dir_ + "/prefabs")) LintPrefab(name);
        for (const std::string& name : NamesIn(dir_ + "/scenes")) LintScene(name);
        // Must run before LintLevelTexts, which goes through the levels_ this call fills.
        LintBuildList();
        LintLevelTexts();
        return problems_;
    }

private:
    /// A loader's problem; one without a file of its own belongs to `file`.
    void Report(const Problem& problem, const std::string& file) {
        // Loader places are in dotted form, so they are converted here. Callers of Add pass
        // finished pointers; sending one of those through this path would escape its slashes.
        LoadError e = Split(problem);
        Add(e.file.empty() ? file : e.file, ToJsonPointer(e.place), e.message);
    }

    void Add(const std::string& file, const std::string& place, const std::string& message) {
        LintProblem p{file, place, message};
        // Several checks can reach the same finding, for instance two gunman groups missing the
        // same gun on the racer template. The same file, place and message are kept once, at the
        // first position.
        if (std::find(problems_.begin(), problems_.end(), p) == problems_.end()) problems_.push_back(std::move(p));
    }

    void LintMaterial(const std::string& name) {
        if (Result<MaterialPtr> m = Materials::Load(name); !m) Report(m.status().problem(), dir_ + "/materials/" + name + ".json");
    }

    void LintController(const std::string& name) {
        std::string file = dir_ + "/animators/" + name + ".json";
        // Loading proves the file's structure; clip names are checked separately afterwards, and a
        // controller that did not load has no states to check.
        Result<std::shared_ptr<AnimatorController>> controller = AnimatorController::Load(name);
        if (!controller) return Report(controller.status().problem(), file);
        LintStates(**controller, file, "");
    }

    /// Every state's clip must be one the rig can pose ("" poses nothing: a widget's states).
    void LintStates(const AnimatorController& c, const std::string& file, const std::string& at) {
        for (size_t i = 0; i < c.states.size(); ++i)
            if (!c.states[i].clip.empty() && !rig::HasClip(c.states[i].clip))
                Add(file, at + "/states/" + std::to_string(i) + "/clip", "no clip \"" + c.states[i].clip + "\"");
    }

    /// Loads an object list (a scene's "objects" or a prefab's one object) through the engine,
    /// mending and reloading after each error. Returns the roots of the last load and whether it
    /// went through; `mended` receives the places dropped on the way.
    template <class Build>
    bool LoadMended(const std::string& file, json& doc, Build build, std::vector<GameObject*>& roots,
                    std::vector<std::string>& mended) {
        // Pointers already reported in this file. The same one coming up again means the mend did
        // not get the loader past it, so the loop gives up.
        std::set<std::string> seen;
        for (int attempt = 0; attempt < kMaxMends; ++attempt) {
            // A failed build may leave objects behind, so they are destroyed before the next
            // attempt. The roots of the last attempt stay alive, and the caller must destroy them.
            for (GameObject* r : roots) Runtime::Get().DestroyNow(r);
            roots.clear();
            Status built = build(doc, roots);
            // A load that went through only after mending still returns false; true means the file
            // loaded as written.
            if (built) return mended.empty();
            LoadError e = Split(built.problem());
            if (!e.file.empty() && e.file != file) {
                // Found in a file this one names without saying where (a material asset): that
                // file's own check reports it.
                Add(file, "", e.file + ": " + (e.place.empty() ? "" : e.place + ": ") + e.message);
                return false;
            }
            std::string pointer = ToJsonPointer(e.place);
            Add(file, pointer, e.message);
            // The problem is recorded before the document is changed. The seen test comes first,
            // so a repeated place is not mended a second time.
            if (!seen.insert(pointer).second || !Mend(doc, e.place)) return false;
            // Keeps the place the loader named, even when Mend replaced a larger value around it.
            // AddUnmended compares later findings with these pointers.
            mended.push_back(pointer);
        }
        return false;
    }

    void LintPrefab(const std::string& name) {
        std::string file = dir_ + "/prefabs/" + name + ".json";
        json doc;
        if (Status read = ReadJsonFile(file, doc); !read) return Report(read.problem(), file);
        if (!doc.is_object()) return Add(file, "", "a prefab file holds one object");
        std::vector<GameObject*> roots;
        std::vector<std::string> mended;
        // Adapts the one-object template loader to the shape LoadMended expects: the object goes
        // into the list on success, and the status carries the problem otherwise.
        auto build = [&](const json& j, std::vector<GameObject*>& out) {
            Result<GameObject*> go = SceneLoader::TemplateFromJson(j, file);
            if (go) out.push_back(*go);
            return go.status();
        };
        LoadMended(file, doc, build, roots, mended);
        // Without Places every component counts as the prefab's own, and places start at the
        // component's field, such as "/clip", with no object path in front.
        LintObjects(file, roots, nullptr, mended);
        for (GameObject* r : roots) Runtime::Get().DestroyNow(r);
    }

    void LintScene(const std::string& name) {
        std::string file = dir_ + "/scenes/" + name + ".json";
        Result<SceneDocument> read = SceneLoader::ReadFile(file);
        if (!read) return Report(read.status().problem(), file);
        SceneDocument& doc = *read;
        Scene scratch;
        scratch.name = doc.name;
        scratch.path = file;
        std::vector<GameObject*> roots;
        std::vector<std::string> mended;
        auto build = [&](const json& j, std::vector<GameObject*>& out) {
            *doc.json = j;
            scratch.roots.clear();
            return SceneLoader::Build(doc, &scratch, out);
        };
        json working = *doc.json;
        LoadMended(file, working, build, roots, mended);
        // Built from the working copy after the last mend, the same JSON the surviving roots came
        // from. The mends keep array positions, so the indexes also fit the file on disk.
        Places places;
        const json& objects = working["objects"];
        for (size_t i = 0; i < roots.size() && i < objects.size(); ++i)
            places.Map(objects[i], roots[i], "/objects/" + std::to_string(i));
        LintObjects(file, roots, &places, mended);
        // Race checks apply to scenes named as a level and present in the build list. A level
        // scene that is not listed gets the general object checks alone.
        if (LevelOfScene(name) > 0 && Content::BuildIndexOf(name) >= 0) LintLevel(file, roots, places, mended);
        // The checks above hold raw pointers to these objects, so they are destroyed last.
        for (GameObject* r : roots) Runtime::Get().DestroyNow(r);
    }

    /// Checks every object needs whatever file it is in: the clips its players and animators pose.
    void LintObjects(const std::string& file, const std::vector<GameObject*>& roots, const Places* places,
                     const std::vector<std::string>& mended) {
        // Components a prefab instance brings along are the prefab's own check's.
        auto own = [&](const Component* c) { return !places || places->Listed(c); };
        for (GameObject* go : Tree(roots)) {
            for (Animation* a : go->GetComponents<Animation>()) {
                if (!own(a)) continue;
                std::string at = places ? places->Of(a) : "";
                if (!a->clip.empty() && !rig::HasClip(a->clip.name))
                    AddUnmended(file, at + "/clip", "no clip \"" + a->clip.name + "\"", mended);
                for (size_t i = 0; i < a->clips.size(); ++i)
                    if (!rig::HasClip(a->clips[i].name))
                        AddUnmended(file, at + "/clips/" + std::to_string(i), "no clip \"" + a->clips[i].name + "\"",
                                    mended);
            }
            for (Button* b : go->GetComponents<Button>())
                if (own(b)) LintBindings(file, b->onClick, (places ? places->Of(b) : "") + "/onClick");
            for (EventTrigger* t : go->GetComponents<EventTrigger>())
                for (size_t k = 0; own(t) && k < t->triggers.size(); ++k)
                    LintBindings(file, t->triggers[k].callback,
                                 (places ? places->Of(t) : "") + "/triggers/" + std::to_string(k) + "/callback");
            for (Animator* an : go->GetComponents<Animator>())
                if (own(an) && an->controller && !an->controller->isAsset())
                    LintStates(*an->controller, file, (places ? places->Of(an) : "") + "/controller");
        }
    }

    /// Each call a widget makes names a component its target has and a method that component
    /// offers (the widget would log and skip it otherwise).
    void LintBindings(const std::string& file, const std::vector<UIBinding>& list, const std::string& at) {
        for (size_t i = 0; i < list.size(); ++i) {
            const UIBinding& b = list[i];
            const std::string here = at + "/" + std::to_string(i);
            // GameObject is not a component, so it is handled before the registry lookup, which
            // would report it as an unknown component type. SetActive is the one method accepted
            // on it.
            if (b.component == "GameObject") {
                if (b.method != "SetActive") Add(file, here + "/method", "GameObject has no bindable method " + b.method);
                continue;
            }
            const TypeInfo* type = Registry::Find(b.component);
            if (!type || !type->isComponent) {
                Add(file, here + "/component", "no component type '" + b.component + "'");
                continue;
            }
            if (!type->FindMethod(b.method))
                Add(file, here + "/method", b.component + " has no method '" + b.method + "'");
            else if (GameObject* target = b.target.get(); target && !target->GetComponent(*type))
                Add(file, here + "/target", "'" + target->name + "' has no " + b.component);
        }
    }

    /// A problem, unless it lies where an earlier load error was mended (that error said it).
    void AddUnmended(const std::string& file, const std::string& place, const std::string& message,
                     const std::vector<std::string>& mended) {
        for (const std::string& m : mended)
            if (place.rfind(m, 0) == 0 && (place.size() == m.size() || place[m.size()] == '/')) return;
        Add(file, place, message);
    }

    /// What the race needs of a level scene.
    void LintLevel(const std::string& file, const std::vector<GameObject*>& roots, const Places& places,
                   const std::vector<std::string>& mended) {
        auto add = [&](const std::string& place, const std::string& message) {
            AddUnmended(file, place, message, mended);
        };
        std::vector<GameObject*> all = Tree(roots);
        std::vector<TweenController*> controllers;
        for (GameObject* go : all)
            for (TweenController* tc : go->GetComponents<TweenController>()) controllers.push_back(tc);
        // Stays 0 without a race controller, which turns off the end point count below, as there
        // is no group to compare with.
        int group = 0;
        if (controllers.empty()) {
            add("/objects", "no TweenController: a level needs its race controller");
        } else {
            for (size_t i = 1; i < controllers.size(); ++i)
                add(places.Of(controllers[i]), "a second TweenController: a level has one race controller");
            // Only the first controller's content is checked; the others are reported as surplus,
            // and their fields are not looked at.
            group = LintRace(*controllers[0], places.Of(controllers[0]), add);
        }
        auto tagged = [&](const char* tag) {
            std::vector<GameObject*> out;
            for (GameObject* go : all)
                if (go->CompareTag(tag)) out.push_back(go);
            return out;
        };
        // Something missing from the whole level has no object to point at, so it is placed at the
        // object list.
        if (tagged("FinishCam").empty())
            add("/objects", "no object tagged \"FinishCam\": the race camera's finish look needs one");
        std::vector<GameObject*> stops = tagged("stop");
        if (stops.empty()) add("/objects", "no stop point: no object tagged \"stop\"");
        for (GameObject* s : stops)
            if (!HasTrigger(s)) add(places.Of(s), "stop point '" + s->Path() + "' has no trigger collider");
        std::vector<GameObject*> finishes = tagged("FinishPoint");
        if (finishes.empty()) add("/objects", "no finish: no object tagged \"FinishPoint\"");
        for (GameObject* f : finishes) {
            if (!HasTrigger(f)) add(places.Of(f), "finish '" + f->Path() + "' has no trigger collider");
            auto* fp = f->GetComponent<FinishPointScript>();
            if (!fp) {
                add(places.Of(f), "finish '" + f->Path() + "' has no FinishPointScript");
                continue;
            }
            std::string at = places.Of(fp) + "/endPoints";
            // Spare end points are allowed, too few are not: 5 points with 6 racers is reported, 7
            // with 6 is accepted.
            if (group > 0 && static_cast<int>(fp->endPoints.size()) < group)
                add(at, std::to_string(fp->endPoints.size()) + " end points for a group of " + std::to_string(group));
            for (size_t i = 0; i < fp->endPoints.size(); ++i)
                if (!fp->endPoints[i]) add(at + "/" + std::to_string(i), "end point is not set");
        }
        LintSetPieces(all, controllers.empty() ? nullptr : controllers[0], places, add);
    }

    /// What the set pieces and pickups of a level need to play: a ship for a ship finish, guns for a
    /// shooting finish, enemies for the drone, and a collider tagged "Player" for the pickups to meet.
    template <class AddFn>
    void LintSetPieces(const std::vector<GameObject*>& all, const TweenController* race, const Places& places,
                       AddFn& add) {
        // Ships and enemies are gathered in a pass of their own, so the checks below do not depend
        // on the order of objects in the scene.
        std::vector<Ship*> ships;
        bool shipFinish = false, enemies = false;
        for (GameObject* go : all) {
            for (Ship* ship : go->GetComponents<Ship>()) ships.push_back(ship);
            enemies = enemies || go->CompareTag("Enemy");
        }
        for (GameObject* go : all) {
            auto* fp = go->GetComponent<FinishPointScript>();
            if (!fp || !fp->ship) continue;
            shipFinish = true;
            if (ships.empty())
                add(places.Of(fp) + "/ship", "finish '" + go->Path() + "' is a ship finish but the level has no Ship");
        }
        for (Ship* ship : ships) {
            // The reverse of the check above: a finish needs a ship, and a ship needs a finish.
            // shipFinish is complete at this point because the finish loop has run to its end.
            if (!shipFinish)
                add(places.Of(ship), "Ship '" + ship->gameObject()->Path() + "' has no ship finish to board it from");
            if (ship->wayPoints.size() < 2)
                add(places.Of(ship) + "/wayPoints", "the ship's path needs at least two points");
        }
        const GameObject* racer = race ? race->oppTemplate.get() : nullptr;
        const CharStateScript* character = racer ? racer->GetComponent<CharStateScript>() : nullptr;
        for (GameObject* go : all) {
            for (GunManManager* gunmen : go->GetComponents<GunManManager>()) {
                if (!gunmen->hideObject) add(places.Of(gunmen) + "/hideObject", "no target for the finishers to aim at");
                // Without a racer template that has a CharStateScript there is no gun or box to
                // examine. LintRace already reports that gap, so nothing is added here.
                if (!character) continue;
                // One flag selects what the racer must carry: gun and bullet effect when set,
                // SampleBox when not. The problem is placed on the race controller's oppTemplate,
                // since that is where the template is chosen.
                const bool shoot = gunmen->shouldShoot;
                if (shoot && (!character->gun || !character->bulletParticle))
                    add(places.Of(race) + "/oppTemplate", "racer template '" + racer->name +
                                                              "' has no gun and bullet effect for the shooting finish");
                if (!shoot && !character->SampleBox)
                    add(places.Of(race) + "/oppTemplate", "racer template '" + racer->name +
                                                              "' has no box to carry at the carrying finish");
            }
            for (KillEnemies* zone : go->GetComponents<KillEnemies>()) {
                if (!zone->drone) add(places.Of(zone) + "/drone", "no drone to send at the enemies");
                if (!enemies) add(places.Of(zone), "no object tagged \"Enemy\" for the drone to attack");
            }
        }
        // One tagged collider on either the player's car or the racer template is enough for all
        // pickups, so the scan is skipped. With no race controller there is nothing to judge them
        // by.
        if (!race || PlayerColliderOn(race->playerCar.car.get()) || PlayerColliderOn(racer)) return;
        for (GameObject* go : all) {
            // The three pickup kinds are tried in turn, so an object carrying more than one of
            // them is reported once.
            const Component* pickup = go->GetComponent<CoinScript>();
            if (!pickup) pickup = go->GetComponent<SlowMotion>();
            if (!pickup) pickup = go->GetComponent<DriftAreaTrigger>();
            if (pickup)
                add(places.Of(pickup), "'" + go->Path() + "' reacts only to a collider tagged \"Player\", and racer template '" +
                                           (racer ? racer->name : std::string("(none)")) + "' carries none");
        }
    }

    /// Whether the object or one below it has a collider on an object tagged "Player".
    static bool PlayerColliderOn(const GameObject* go) {
        if (!go) return false;
        // Tag and collider must be on the same object; a tagged parent with an untagged collider
        // child does not count.
        if (go->CompareTag("Player") && !go->GetComponents<Collider>().empty()) return true;
        for (Transform* t : go->transform()->children())
            if (PlayerColliderOn(t->gameObject())) return true;
        return false;
    }

    /// The race controller's content; returns the group's size.
    template <class AddFn>
    int LintRace(const TweenController& tc, const std::string& at, AddFn& add) {
        // Shared by the main path and the racers' own paths. Too few points are reported at the
        // list, and each unset point at its own index.
        auto path = [&](const std::vector<Ref<Transform>>& points, const std::string& where) {
            if (points.size() < 2)
                add(where, "a path needs at least two waypoints; it has " + std::to_string(points.size()));
            for (size_t i = 0; i < points.size(); ++i)
                if (!points[i]) add(where + "/" + std::to_string(i), "waypoint is not set");
        };
        if (!tc.oppTemplate)
            add(at + "/oppTemplate", "no racer template");
        else if (!tc.oppTemplate->GetComponent<CharStateScript>())
            add(at + "/oppTemplate", "racer template '" + tc.oppTemplate->name + "' has no CharStateScript");
        if (!tc.lookAtCube) add(at + "/lookAtCube", "no look-target template");
        path(tc.waypoints, at + "/waypoints");
        // The length of oppCars is the measure for the other counts. With 5 racers, 5 spawn points
        // and totalNumberOfPlayers 5 are expected, and any other value is reported against
        // oppCars.
        const int n = static_cast<int>(tc.oppCars.size());
        if (n < 4 || n > 6) add(at + "/oppCars", "a group has 4, 5 or 6 racers; oppCars has " + std::to_string(n));
        if (static_cast<int>(tc.spawnPoints.size()) != n)
            add(at + "/spawnPoints", std::to_string(tc.spawnPoints.size()) + " spawn points for the " +
                                         std::to_string(n) + " racers of oppCars");
        for (size_t i = 0; i < tc.spawnPoints.size(); ++i)
            if (!tc.spawnPoints[i]) add(at + "/spawnPoints/" + std::to_string(i), "spawn point is not set");
        if (tc.totalNumberOfPlayers != n)
            add(at + "/totalNumberOfPlayers", "is " + std::to_string(tc.totalNumberOfPlayers) + " but oppCars has " +
                                                  std::to_string(n) + " racers");
        for (int i = 0; i < n; ++i)
            if (!tc.oppCars[i].customWayPoints.empty())
                path(tc.oppCars[i].customWayPoints, at + "/oppCars/" + std::to_string(i) + "/customWayPoints");
        // Returned even when outside 4 to 6, so the finish's end points are compared with the
        // group the scene really has.
        return n;
    }

    /// Every entry names a scene file; the scenes the game loads by name or index are there.
    void LintBuildList() {
        const std::string file = dir_ + "/build.json";
        std::set<std::string> seen;
        int highest = 0;
        std::set<int> levels;
        for (int i = 0; i < Content::SceneCount(); ++i) {
            std::string name = Content::SceneNameAt(i);
            std::string at = "/scenes/" + std::to_string(i);
            // The later entry is the one reported, since the first has already taken the name.
            if (!seen.insert(name).second) Add(file, at, "scene \"" + name + "\" is listed twice");
            if (!fs::exists(dir_ + "/scenes/" + name + ".json"))
                Add(file, at, "no scene \"" + name + "\" (" + dir_ + "/scenes/" + name + ".json not found)");
            if (int n = LevelOfScene(name); n > 0) {
                levels.insert(n);
                highest = std::max(highest, n);
            }
        }
        // A build list without levels need not have the named scenes. levels_ then stays empty,
        // which also skips the text checks.
        if (levels.empty()) return;
        // With Level1, Level2 and Level5 listed, highest is 5 and the loop reports Level3 and
        // Level4.
        for (int n = 1; n < highest; ++n)
            if (!levels.count(n))
                Add(file, "/scenes", "no \"Level" + std::to_string(n) + "\": the levels before Level" +
                                         std::to_string(highest) + " must all be listed");
        for (const char* name : kNamedScenes)
            if (!seen.count(name))
                Add(file, "/scenes", std::string("no \"") + name + "\": the game loads it by name");
        // Tested only when the scene is listed; if it is absent, the loop above has already said
        // so, and there would be no index to point at.
        if (seen.count(kSharedScene) && Content::SceneNameAt(1) != kSharedScene)
            Add(file, "/scenes/" + std::to_string(Content::BuildIndexOf(kSharedScene)),
                std::string("\"") + kSharedScene + "\" must be at build index 1: levels load it by that index");
        levels_.assign(levels.begin(), levels.end());
    }

    /// Each level of the build list has its mission text and its intro voice line.
    void LintLevelTexts() {
        if (levels_.empty()) return;
        const std::string voices = dir_ + "/text/voices.json";
        json table;
        Status read = ReadJsonFile(voices, table);
        if (!read) Report(read.problem(), voices);
        // Stays null when the file cannot be read or has the wrong shape. The voice checks are
        // then skipped, giving one problem instead of one per level, while mission texts are still
        // checked.
        const json* lines = table.is_object() && table.contains("lines") && table["lines"].is_object()
                                ? &table["lines"]
                                : nullptr;
        if (read && !lines) Add(voices, "/lines", "expected an object of voice lines");
        for (int n : levels_) {
            // The slash is part of the key's name and not a step into a nested object: Level3
            // needs a key spelled "IntroConv/Conv3" directly in "lines".
            std::string key = "IntroConv/Conv" + std::to_string(n);
            if (lines && !lines->contains(key))
                Add(voices, "/lines", "no intro voice \"" + key + "\" for Level" + std::to_string(n));
            std::string text;
            if (!missionLookup() || !missionLookup()(n, &text) || text.empty())
                Add(dir_ + "/build.json", "/scenes/" + std::to_string(Content::BuildIndexOf("Level" + std::to_string(n))),
                    "no mission text for Level" + std::to_string(n));
        }
    }

    std::string dir_;
    std::vector<LintProblem> problems_;
    // Level numbers from the build list, ascending and without repeats because they come out of a
    // set.
    std::vector<int> levels_;
};

}  // namespace

std::string LintProblem::ToString() const {
    std::error_code ec;
    // Shortens the path for files below the working directory: from /work,
    // /work/content/build.json prints as content/build.json. A result starting with ".." lies
    // outside it, and the path is then kept as given.
    fs::path shown = fs::path(file).lexically_proximate(fs::current_path(ec));
    std::string name = shown.empty() || shown.string().rfind("..", 0) == 0 ? file : shown.string();
    return Problem{name, place, message}.ToString();
}

// Passing an empty lookup restores the game's own table.
void SetMissionTextLookup(MissionTextLookup lookup) { missionLookup() = lookup ? std::move(lookup) : &GameMissionText; }

int LevelOfScene(const std::string& name) {
    const std::string prefix = "Level";
    // The length limit allows at most four digits, so the sum below cannot overflow an int.
    if (name.size() <= prefix.size() || name.rfind(prefix, 0) != 0 || name.size() > prefix.size() + 4) return 0;
    int n = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        // Any character that is not a digit disqualifies the name: "Level12" gives 12, "Level5a"
        // gives 0. "Level0" also gives 0, so callers treat it as no level.
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// Turns a loader's dotted place into a JSON pointer: "objects[2].components[0].type" becomes
// "/objects/2/components/0/type". An empty place gives the empty pointer.
std::string ToJsonPointer(const std::string& place) {
    std::string out;
    std::string part;
    auto flush = [&] {
        if (part.empty()) return;
        // JSON Pointer reserves both characters, so "~" is written "~0" and "/" is written "~1". A
        // key "a/b" comes out as "a~1b" and stays one step.
        for (char c : part) out += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        part.clear();
    };
    for (char c : place) {
        if (c == '.' || c == '[' || c == ']') {
            // Separators can follow each other, as in "].", so a slash is written only when a part
            // is waiting; otherwise empty steps would appear in the pointer.
            if (!part.empty()) out += '/';
            flush();
        } else {
            part += c;
        }
    }
    if (!part.empty()) out += '/';
    flush();
    return out;
}

std::vector<LintProblem> LintContent(const std::string& dir) {
    // The content folder is global state that Run switches to the checked one, so the previous
    // folder is remembered and set again afterwards.
    std::string before = Content::Dir();
    std::vector<LintProblem> problems = Linter(dir).Run();
    (void)Content::SetDir(before);
    return problems;
}

int RunLint(const LintOptions& options, std::ostream& out, std::ostream& err) {
    std::string dir = options.contentDir.empty() ? Content::DefaultDir() : options.contentDir;
    std::error_code ec;
    // Checked before linting because NamesIn treats missing folders as empty, so a mistyped path
    // would not be named as the cause. Exit code 2 means the check could not run; 1 means problems
    // were found and 0 none.
    if (!fs::is_directory(dir, ec)) {
        err << "holdrun lint: --content: " << dir << " is not a folder\n";
        return 2;
    }
    std::vector<LintProblem> problems = LintContent(dir);
    // Problems go to out and the summary to err, so a caller can capture the list alone. The flush
    // puts the list ahead of the summary when both streams end in the same terminal.
    for (const LintProblem& p : problems) out << p.ToString() << "\n";
    out.flush();
    if (problems.empty()) {
        err << "holdrun lint: " << dir << ": no problems\n";
        return 0;
    }
    err << "holdrun lint: " << problems.size() << (problems.size() == 1 ? " problem\n" : " problems\n");
    return 1;
}

}  // namespace hr::game
