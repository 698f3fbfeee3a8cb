// Game objects: creation, components, activation, parenting, finding, copying and destruction.
#include "core/GameObject.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "core/Log.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "reflect/Registry.h"

namespace hr {

// Builds trees of game objects and keeps three things in step: the parent and child links, the
// scene each root is listed in, and whether an object is active through all its ancestors.
// Creation, reparenting and copying first link the object into place and then call RefreshActive,
// which wakes, enables or disables components and carries the result down to the children. Copying
// builds the whole tree asleep, then copies field values, then redirects references, and activates
// last. Searches and component visits share one walk that uses a stack instead of recursion. Only
// roots hold a scene pointer, so any other object finds its scene through its root.
GameObject::GameObject(std::string n) : name(std::move(n)) {}

// The object starts with activeInHierarchy_ false and is linked before RefreshActive, so that call
// sees a change and the callbacks it triggers find the object already in its tree. The transform
// is pushed first and so takes index 0 of components_, a place ReplaceTransform and the destructor
// rely on.
GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto* go = new GameObject(std::move(name));
    go->transform_ = new Transform();
    go->transform_->gameObject_ = go;
    go->components_.push_back(go->transform_);
    go->activeInHierarchy_ = false;
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        Transform::HierarchyChanged();
    } else {
        // Only roots record a scene and appear in its roots list; a child leaves scene_ null.
        go->scene_ = Runtime::Get().activeScene();
        go->scene_->roots.push_back(go);
    }
    go->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
    return go;
}

GameObject::~GameObject() {
    // Children first, then our components; the transform goes last since children reach it.
    std::vector<Transform*> kids;
    // The list is emptied before the children are deleted, and each child's parent link is cut, so
    // nothing done while a child is torn down can change the list being walked.
    kids.swap(transform_->children_);
    for (Transform* c : kids) {
        c->parent_ = nullptr;
        delete c->gameObject();
    }
    // Counting down deletes the newest component first and index 0, the transform, last.
    for (size_t i = components_.size(); i-- > 0;) delete components_[i];
}

// Climbs to the root because scene_ is null on children. A tree that has not been given a scene
// yet yields null.
Scene* GameObject::scene() const { return transform_->root()->gameObject()->scene_; }
bool GameObject::isTemplate() const { return scene() == Runtime::Get().templateScene(); }
GameObject* GameObject::parentObject() const {
    return transform_->parent_ ? transform_->parent_->gameObject() : nullptr;
}

// Under an inactive parent only the object's own switch changes here: RefreshActive computes the
// same false as before and returns. The new setting counts once the parent becomes active.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    GameObject* p = parentObject();
    RefreshActive(p ? p->activeInHierarchy_ : true);
}

// An object is active when its parent is, its own switch is on and it is not dormant. If the
// result is unchanged the walk stops here, since the children depend on this object only through
// that one value.
void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !dormant_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Runtime& rt = Runtime::Get();
    std::vector<Component*> comps = components_;  // callbacks may add components
    for (Component* c : comps) {
        // A callback may have switched this object off again. The nested RefreshActive has then
        // already disabled the components, so the remaining ones must not be woken or enabled.
        if (!activeInHierarchy_) break;
        rt.Wake(c);
        rt.Enable(c);
    }
    if (!now) {
        for (Component* c : comps) {
            rt.Disable(c);
            if (c->isBehaviour_) rt.StopRoutinesOf(static_cast<Behaviour*>(c));
        }
    }
    // The children are copied because callbacks may reparent them. They receive the current
    // activeInHierarchy_ and not `now`, which is out of date if a callback changed the state
    // meanwhile.
    std::vector<Transform*> kids = transform_->children_;
    for (Transform* k : kids) k->gameObject()->RefreshActive(activeInHierarchy_);
}

// The component is linked before its callbacks run, so they can reach the object and find the
// component on it. On an inactive object nothing is called yet; RefreshActive wakes it when the
// object becomes active.
void GameObject::Attach(Component* c) {
    c->gameObject_ = this;
    components_.push_back(c);
    if (!activeInHierarchy_) return;
    Runtime::Get().Wake(c);
    Runtime::Get().Enable(c);
}

// Puts `t` exactly where the old transform was. Every pointer to the old one held by the children,
// the parent's list, components_ and transform_ has to be redirected before it is deleted.
void GameObject::ReplaceTransform(Transform* t) {
    Transform* old = transform_;
    t->gameObject_ = this;
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    t->parent_ = old->parent_;
    t->children_ = std::move(old->children_);
    for (Transform* c : t->children_) c->parent_ = t;
    if (old->parent_)
        for (Transform*& c : old->parent_->children_)
            if (c == old) c = t;
    components_[0] = t;
    transform_ = t;
    // The lifecycle flags move over too, so the replacement stands at the same point of its life
    // as the transform it replaces.
    t->awoken_ = old->awoken_;
    t->enabledCalled_ = old->enabledCalled_;
    old->parent_ = nullptr;
    delete old;
    t->Changed();
    Transform::HierarchyChanged();
}

// Returns null, with a log line, for a type that has no factory, so callers must check the result.
Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.createComponent) {
        Log("AddComponent: " + type.name + " cannot be created");
        return nullptr;
    }
    Component* c = type.createComponent();
    if (type.isTransform) {
        ReplaceTransform(static_cast<Transform*>(c));
        return c;
    }
    Attach(c);
    return c;
}

// The first match in the order of components_ wins, and isInstance decides what counts as a match.
Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (Component* c : components_)
        if (type.isInstance(c)) return c;
    return nullptr;
}

// Passing over an inactive object skips its whole subtree, as nothing below it can be active.
// Called on an inactive object without includeInactive, this visits nothing, not even the object
// itself.
bool GameObject::VisitTreeImpl(bool includeInactive, const std::function<bool(const GameObject*)>& visit) const {
    return WalkTree(const_cast<GameObject*>(this), [&](GameObject* o, int) {
        if (!includeInactive && !o->activeInHierarchy_) return WalkStep::Over;
        return visit(o) ? WalkStep::Into : WalkStep::Stop;
    });
}

// ---- component casts ------------------------------------------------------------------------------

namespace detail {

// Looks the component's dynamic type up in an open-addressed table keyed by the address of its
// type_info. The table size is a power of two, so the mask wraps the index, and collisions move on
// to the next slot. `c` must not be null, because typeid needs the object.
void* ComponentCast::operator()(Component* c) {
    const void* type = &typeid(*c);
    if (!slots_.empty()) {
        const size_t mask = slots_.size() - 1;
        for (size_t i = (reinterpret_cast<uintptr_t>(type) >> 4) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            // kNone marks a remembered failure. It has to differ from 0, which is the valid offset
            // of a target that sits at the start of the component.
            if (s.type == type) return s.offset == kNone ? nullptr : reinterpret_cast<char*>(c) + s.offset;
            // An empty slot proves the type was never stored. The probe is sure to meet one
            // because the table is kept at most half full.
            if (!s.type) break;
        }
    }
    // A type not met before: cast it once and remember the answer.
    void* cast = cast_(c);
    // Growing comes before the slot is chosen, since it changes the mask. With 32 slots, the 16th
    // type gives 2 * 16 = 32 and still fits; the 17th gives 34 and doubles the table to 64.
    if (2 * (used_ + 1) > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    size_t i = (reinterpret_cast<uintptr_t>(type) >> 4) & mask;
    while (slots_[i].type) i = (i + 1) & mask;
    slots_[i] = {type, cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(c) : kNone};
    ++used_;
    return cast;
}

// Starts at 32 slots and doubles from there, which keeps the size a power of two. Entries are
// placed anew because their index depends on the mask: a shifted address of 40 belongs in slot 8
// of 32 but in slot 40 of 64. used_ stays the same, as no type is added.
void ComponentCast::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 32 : old.size() * 2, Slot{});
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (!s.type) continue;
        size_t i = (reinterpret_cast<uintptr_t>(s.type) >> 4) & mask;
        while (slots_[i].type) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

}  // namespace detail

// ---- walking --------------------------------------------------------------------------------------

bool WalkTree(GameObject* root, const std::function<WalkStep(GameObject* object, int depth)>& visit) {
    // An empty tree counts as walked to the end, so the result is true.
    if (!root) return true;
    // Depth first without recursion, so no tree is too deep to walk.
    struct Next {
        GameObject* object;
        int depth;
    };
    // Holds plain pointers to objects still to be visited, so `visit` must not delete an object
    // that is waiting here.
    std::vector<Next> pending{{root, 0}};
    while (!pending.empty()) {
        Next next = pending.back();
        pending.pop_back();
        WalkStep step = visit(next.object, next.depth);
        if (step == WalkStep::Stop) return false;
        if (step == WalkStep::Over) continue;
        // Read after the visit, so children that `visit` added or removed are taken into account.
        const auto& kids = next.object->transform()->children();
        // Pushed in reverse so that the first child is popped first. For a root with children A
        // and B, where A holds A1, the visits run root, A, A1, B.
        for (size_t i = kids.size(); i-- > 0;) pending.push_back({kids[i]->gameObject(), next.depth + 1});
    }
    return true;
}

bool WalkWorld(const std::function<WalkStep(GameObject* object, int depth)>& visit) {
    // Each roots list is copied before it is walked, so `visit` may add or remove roots. A stop in
    // one tree ends the walk of all scenes.
    for (Scene* s : Runtime::Get().liveScenes())
        for (GameObject* root : std::vector<GameObject*>(s->roots))
            if (!WalkTree(root, visit)) return false;
    return true;
}

// ---- finding --------------------------------------------------------------------------------------

namespace {

// Every active object of the live scenes until `f` returns false (inactive ones hold no active ones).
template <class F>
void ForEachActiveObject(F&& f) {
    WalkWorld([&](GameObject* go, int) {
        if (!go->activeInHierarchy()) return WalkStep::Over;
        return f(go) ? WalkStep::Into : WalkStep::Stop;
    });
}

}  // namespace

// A name without a slash matches at any depth, and the first active object in walk order is
// returned. With a slash, the part before the first one must be the exact name of a root.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    GameObject* found = nullptr;
    if (nameOrPath.find('/') != std::string_view::npos) {
        size_t slash = nameOrPath.find('/');
        std::string_view rootName = nameOrPath.substr(0, slash), rest = nameOrPath.substr(slash + 1);
        for (Scene* s : Runtime::Get().liveScenes())
            for (GameObject* root : s->roots) {
                if (root->name != rootName) continue;
                // A match that is inactive does not end the search; later roots of the same name
                // are still tried.
                if (Transform* t = root->transform()->Find(rest); t && t->gameObject()->activeInHierarchy())
                    return t->gameObject();
            }
        return nullptr;
    }
    ForEachActiveObject([&](GameObject* go) {
        if (go->name == nameOrPath) found = go;
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    ForEachActiveObject([&](GameObject* go) {
        if (go->tag == tag) found = go;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    ForEachActiveObject([&](GameObject* go) {
        if (go->tag == tag) out.push_back(go);
        // Returning true throughout keeps the walk going, so every active match is collected.
        return true;
    });
    return out;
}

// Builds the path from this object upward, in the form FindObjectByPath reads.
std::string GameObject::Path() const {
    auto segment = [](const GameObject* go) {
        // Counts the siblings of equal name that come before this one. Three siblings called Leaf
        // give "Leaf", "Leaf#2" and "Leaf#3". Roots are counted among the roots of their own
        // scene, so two scenes can hold objects with the same path.
        int n = 1;
        const Transform* p = go->transform_->parent_;
        if (p) {
            for (Transform* s : p->children_) {
                if (s == go->transform_) break;
                if (s->gameObject()->name == go->name) ++n;
            }
        } else if (go->scene_) {
            for (GameObject* s : go->scene_->roots) {
                if (s == go) break;
                if (s->name == go->name) ++n;
            }
        }
        return n == 1 ? go->name : go->name + "#" + std::to_string(n);
    };
    std::string path = segment(this);
    for (const GameObject* p = parentObject(); p; p = p->parentObject()) path = segment(p) + "/" + path;
    return path;
}

// ---- parenting --------------------------------------------------------------------------------------

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log("SetParent: " + gameObject()->name + " cannot become a child of its own descendant");
        return;
    }
    // The world values and the scene are read before detaching, because both are worked out
    // through the old parent.
    Vector3 pos = position(), scale = lossyScale();
    Quaternion rot = rotation();
    GameObject* go = gameObject();
    Scene* oldScene = go->scene();
    DetachFromParentList();  // the hierarchy changes here
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        go->scene_ = nullptr;
    } else {
        // An object that leaves its parent stays in the scene it was in; the active scene is used
        // only if it had none.
        go->scene_ = oldScene ? oldScene : Runtime::Get().activeScene();
        go->scene_->roots.push_back(go);
    }
    // These setters run after parent_ is changed, so the world values are expressed relative to
    // the new parent. Without the flag the local values stay and the object may move in the world.
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = newParent ? newParent->lossyScale() : vec3::one;
        Vector3 s;
        // A world scale of 2 under a parent scale of 4 becomes a local scale of 0.5. Where the
        // parent's scale is 0 there is nothing to divide by, and the world value is used as it is.
        for (int i = 0; i < 3; ++i) s[i] = ps[i] != 0 ? scale[i] / ps[i] : scale[i];
        SetLocalScale(s);
    }
    Changed();
    // Comes last, so callbacks triggered by the new parent's state see the final links and
    // placement.
    go->RefreshActive(newParent ? newParent->gameObject()->activeInHierarchy() : true);
}

// ---- copies -----------------------------------------------------------------------------------------

namespace {

using RemapTable = std::unordered_map<const Object*, Object*>;

void RemapValue(const FieldType& type, void* value, const RemapTable& map);

// Goes through the fields of the type and of each of its bases. Field offsets count from the start
// of the class that declares them, so `self` is first converted to that base.
void RemapRecord(const TypeInfo* info, void* self, const RemapTable& map) {
    for (const TypeInfo* t = info; t; t = t->base) {
        void* base = info->Upcast(self, t);
        for (const FieldInfo& f : t->fields) RemapValue(f.type, static_cast<char*>(base) + f.offset, map);
    }
}

void RemapValue(const FieldType& type, void* value, const RemapTable& map) {
    switch (type.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            auto* ref = static_cast<RefBase*>(value);
            auto it = map.find(ref->Resolve());
            // Only references to something inside the copied tree are in the table and get
            // redirected. One to an outside object, such as a shared manager, keeps its target.
            if (it != map.end()) *ref = RefBase(it->second);
            break;
        }
        case FieldKind::Array: {
            size_t n = type.array->size(value);
            const FieldType& el = type.array->element();
            // Elements go through the same function, so arrays of references, of classes and of
            // further arrays are all covered.
            for (size_t i = 0; i < n; ++i) RemapValue(el, type.array->at(value, i), map);
            break;
        }
        case FieldKind::Class:
            if (*type.type) RemapRecord(*type.type, value, map);
            break;
        default:
            break;
    }
}

// Both components must be of the type `info` describes. References are copied as they are and
// still point at the originals until RemapRecord runs.
void CopyFields(const TypeInfo* info, Component* dst, const Component* src) {
    void* d = info->fromComponent(dst);
    void* s = info->fromComponent(const_cast<Component*>(src));
    for (const TypeInfo* t = info; t; t = t->base) {
        char* db = static_cast<char*>(info->Upcast(d, t));
        const char* sb = static_cast<const char*>(info->Upcast(s, t));
        for (const FieldInfo& f : t->fields) f.type.assign(db + f.offset, sb + f.offset);
    }
    // Not awake yet, so this only sets the switch.
    if (auto* sb = dynamic_cast<const Behaviour*>(src)) static_cast<Behaviour*>(dst)->SetEnabled(sb->enabled());
}

}  // namespace

namespace detail {

// Holds the state of one copy: `map` leads from each original object and component to its copy,
// and `pairs` lists the components whose values are still to be copied. CopyTree must finish
// before CopyValues, as a field may refer to an object anywhere in the tree.
struct Copier {
    RemapTable map;
    std::vector<std::pair<Component*, const Component*>> pairs;

    // Creates objects and components without waking them. The components keep the order of the
    // source, so the transform keeps its place in the list.
    GameObject* CopyTree(const GameObject* src, Transform* parent) {
        auto* go = new GameObject(src->name);
        go->tag = src->tag;
        go->layer = src->layer;
        go->activeSelf_ = src->activeSelf();
        go->activeInHierarchy_ = false;
        map[src] = go;
        for (Component* c : src->components()) {
            const TypeInfo* type = c->GetType();
            bool isTransform = c == src->transform();
            Component* copy = nullptr;
            if (type && type->createComponent) {
                copy = type->createComponent();
            } else if (isTransform) {
                // A transform without a registered factory is replaced by a plain one, since every
                // object needs a transform; other such components are left out.
                copy = new Transform();
            } else {
                Log("Instantiate: component " + std::string(typeid(*c).name()) + " of " + src->name +
                    " is not registered and is left out of the copy");
                continue;
            }
            copy->gameObject_ = go;
            go->components_.push_back(copy);
            if (isTransform) go->transform_ = static_cast<Transform*>(copy);
            map[c] = copy;
            pairs.emplace_back(copy, c);
        }
        Transform* t = go->transform_;
        const Transform* st = src->transform();
        // The placement is copied directly, so it arrives even when the transform has no type
        // information for CopyFields.
        t->localPosition_ = st->localPosition();
        t->localRotation_ = st->localRotation();
        t->localScale_ = st->localScale();
        if (parent) {
            t->parent_ = parent;
            parent->children_.push_back(t);
            Transform::HierarchyChanged();
        }
        for (Transform* c : st->children()) CopyTree(c->gameObject(), t);
        return go;
    }

    void CopyValues() {
        for (auto& [dst, src] : pairs)
            if (const TypeInfo* type = src->GetType()) CopyFields(type, dst, src);
        // A second pass, because copying the fields would overwrite references that had already
        // been redirected.
        for (auto& [dst, src] : pairs)
            if (const TypeInfo* type = src->GetType()) RemapRecord(type, type->fromComponent(dst), map);
    }

    static GameObject* Instantiate(const GameObject* original, const Vector3* position, const Quaternion* rotation,
                                   Transform* parent, Copier& copier);
};

GameObject* Copier::Instantiate(const GameObject* original, const Vector3* position, const Quaternion* rotation,
                                Transform* parent, Copier& copier) {
    if (!original) {
        Log("Instantiate: the object to copy is null");
        return nullptr;
    }
    // The copy is built without a parent and attached afterwards. If `parent` lies inside the
    // original, the walk over the original's children therefore never meets the copy.
    GameObject* copy = copier.CopyTree(original, nullptr);
    copier.CopyValues();
    copy->name = original->name + "(Clone)";
    // Keeps the copy asleep while it is attached and placed, whatever its own switch says, so
    // callbacks first run when it stands in its final position.
    copy->dormant_ = true;
    Transform* t = copy->transform();
    if (parent) {
        t->parent_ = parent;
        parent->children_.push_back(t);
        Transform::HierarchyChanged();
    } else {
        copy->scene_ = Runtime::Get().activeScene();
        copy->scene_->roots.push_back(copy);
    }
    t->Changed();
    // Without a placement the copy keeps the original's local values (under the parent, if any).
    if (position) {
        t->SetPosition(*position);
        t->SetRotation(*rotation);
    }
    copy->dormant_ = false;
    // The original's dormant state is not copied, so a copy of a sleeping template can become
    // active here. If the original's own switch was off, the copy stays inactive.
    copy->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
    return copy;
}

}  // namespace detail

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    detail::Copier c;
    return detail::Copier::Instantiate(original, nullptr, nullptr, parent, c);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    detail::Copier c;
    return detail::Copier::Instantiate(original, &position, &rotation, parent, c);
}

namespace detail {
Component* InstantiateComponentTree(const Component* original, const Vector3& position, const Quaternion& rotation,
                                    Transform* parent) {
    if (!original) return nullptr;
    Copier c;
    GameObject* copy = Copier::Instantiate(original->gameObject(), &position, &rotation, parent, c);
    // The copier's table outlives the copy just long enough to find the counterpart of `original`.
    // The result is null if that component was left out.
    auto it = c.map.find(original);
    return copy && it != c.map.end() ? static_cast<Component*>(it->second) : nullptr;
}
}  // namespace detail

// "Name#3" is split into "Name" and 3, and the count drops at each match until the third reaches
// 0. Without digits to the end after the last "#", as in "Door#a", the whole segment is the name.
GameObject* PickBySegment(const std::vector<GameObject*>& candidates, const std::string& segment) {
    std::string name = segment;
    int nth = 1;
    size_t hash = segment.rfind('#');
    if (hash != std::string::npos && hash + 1 < segment.size() &&
        segment.find_first_not_of("0123456789", hash + 1) == std::string::npos) {
        name = segment.substr(0, hash);
        nth = std::stoi(segment.substr(hash + 1));
    }
    for (GameObject* go : candidates)
        if (go->name == name && --nth == 0) return go;
    return nullptr;
}

// Splits "Root/Child#2/Leaf" into three segments and follows them down from the roots of each
// scene in turn. If any segment finds nothing, `cur` becomes null and the next scene is tried.
GameObject* FindObjectByPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    for (Scene* s : Runtime::Get().liveScenes()) {
        GameObject* cur = PickBySegment(s->roots, parts[0]);
        for (size_t i = 1; i < parts.size() && cur; ++i) {
            std::vector<GameObject*> kids;
            for (Transform* t : cur->transform()->children()) kids.push_back(t->gameObject());
            cur = PickBySegment(kids, parts[i]);
        }
        if (cur) return cur;
    }
    return nullptr;
}

void Destroy(GameObject* obj, float delay) {
    if (obj) Runtime::Get().QueueDestroy(obj, delay);
}

void Destroy(Component* component, float delay) {
    if (!component) return;
    // The rest of the object relies on having a transform, so the request is logged and refused.
    if (component == component->transform()) {
        Log("Destroy: a transform cannot be destroyed on its own; destroy the object " + component->name());
        return;
    }
    Runtime::Get().QueueDestroy(component, delay);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    if (obj->transform()->parent()) {
        Log("DontDestroyOnLoad only works for root objects: " + obj->name);
        return;
    }
    Scene* keep = Runtime::Get().keepAliveScene();
    if (obj->scene() == keep) return;
    obj->transform()->DetachFromParentList();
    // The children need no change, as they look up their scene through this root.
    obj->scene_ = keep;
    keep->roots.push_back(obj);
}

}  // namespace hr
