// Game objects: a name, a tag, a layer, an active switch, one transform and a list of components.
// Objects are owned by the runtime: create them with GameObject::Create or Instantiate, end them
// with Destroy (which takes effect late in the frame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Transform.h"

namespace hr {
namespace detail {
struct Copier;
}
class SceneLoader;

struct Scene;
struct TypeInfo;

namespace detail {
/// dynamic_cast of components to one type, remembered by the component's own (most derived) type:
/// the cast gives the same answer and the same pointer offset for every object of that type, so
/// each type is cast once and every later lookup is a small table probe. Component lookups run
/// over every component of many objects each frame, and most casts there fail, which costs the
/// C++ runtime a walk of the class chain comparing type names.
class ComponentCast {
public:
    using CastFn = void* (*)(Component*);
    explicit ComponentCast(CastFn cast) : cast_(cast) {}
    void* operator()(Component* c);

private:
    struct Slot {
        const void* type = nullptr;  // the std::type_info of the component's dynamic type
        std::ptrdiff_t offset = 0;   // where the target subobject sits; kNone when the cast fails
    };
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    void Grow();
    CastFn cast_;
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

template <class T>
T* CastComponent(Component* c) {
    static ComponentCast cast([](Component* x) -> void* { return dynamic_cast<T*>(x); });
    return static_cast<T*>(cast(c));
}
}  // namespace detail

class GameObject final : public Object {
public:
    /// A new active object at the origin, a root of the active scene (or a child of `parent`).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    /// The scene this object's root belongs to (null for templates).
    Scene* scene() const;
    /// An object of the template store (prefabs): never active, never updated.
    bool isTemplate() const;

    // ---- components ----
    /// Adds a component. A transform kind (a RectTransform) takes the place of the object's
    /// transform, keeping its local values, parent and children.
    template <class T>
    T* AddComponent() {
        auto* c = detail::ComponentMaker::New<T>();
        if constexpr (std::is_base_of_v<Transform, T>)
            ReplaceTransform(c);
        else
            Attach(c);
        return c;
    }
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (Component* c : components_)
            if (T* t = detail::CastComponent<T>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (T* t = detail::CastComponent<T>(c)) out.push_back(t);
        return out;
    }
    /// This object first, then its descendants depth-first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject* o) {
            if (!found) found = o->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const GameObject* o) {
            for (T* t : o->GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    /// This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parentObject())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;
    const std::vector<Component*>& components() const { return components_; }

    // ---- finding ----
    /// An active object by name, or by a path from a root ("Canvas/Pedal").
    static GameObject* Find(std::string_view nameOrPath);
    /// The first active object with the tag.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    /// The object's path from its scene root, with "#n" for the n-th sibling of equal name.
    std::string Path() const;

private:
    friend class Runtime;
    friend class Transform;
    friend void DontDestroyOnLoad(GameObject* obj);
    friend class SceneManager;
    friend struct detail::Copier;
    friend class SceneLoader;
    explicit GameObject(std::string n);
    void Attach(Component* c);
    void ReplaceTransform(Transform* t);
    GameObject* parentObject() const;
    template <class F>
    void VisitTree(bool includeInactive, F&& visit) const;
    bool VisitTreeImpl(bool includeInactive, const std::function<bool(const GameObject*)>& visit) const;
    void RefreshActive(bool parentActive);

    Transform* transform_ = nullptr;
    std::vector<Component*> components_;
    Scene* scene_ = nullptr;     // set on roots; children ask their root
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dormant_ = false;       // roots under construction or in the template store
    bool destroyQueued_ = false;
};

template <class F>
void GameObject::VisitTree(bool includeInactive, F&& visit) const {
    VisitTreeImpl(includeInactive, std::function<bool(const GameObject*)>(visit));
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

// ---- creation and destruction -----------------------------------------------------------------

/// Copies a template (a prefab or any object tree) with references inside the copy pointing into
/// the copy. The copy is placed at `position`/`rotation` in world space, under `parent` if given.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// Copies one component's object tree and returns the copy's matching component.
template <class T>
T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr);

/// Ends an object (with its children) or one component, after the update loop of the frame in
/// which `delay` seconds of scaled time have passed. OnDisable, then OnDestroy, run first.
void Destroy(GameObject* obj, float delay = 0);
void Destroy(Component* component, float delay = 0);
/// Finds an object by its path as dumps write it ("Root/Child#2/Leaf"), active or not, in every
/// loaded scene and the keep-alive one. Null when there is none.
GameObject* FindObjectByPath(const std::string& path);
/// The object a path segment names among `candidates`: "Name" is the first called Name, "Name#3" the third.
GameObject* PickBySegment(const std::vector<GameObject*>& candidates, const std::string& segment);

/// Keeps a root object (and its children) across single scene loads.
void DontDestroyOnLoad(GameObject* obj);

// ---- walking ----------------------------------------------------------------------------------

/// What a walk does after visiting an object: go on into its children, pass over them, or stop.
enum class WalkStep { Into, Over, Stop };
/// Visits `root` and every object under it, depth first, parents before children, children in
/// order; `depth` is 0 for the root. False when `visit` stopped the walk. For the few jobs that
/// need every object (finding by name or tag, dumps); per-frame work keeps lists of its components
/// instead (core/ComponentList.h).
bool WalkTree(GameObject* root, const std::function<WalkStep(GameObject* object, int depth)>& visit);
/// WalkTree over every root of every loaded scene, then of the keep-alive scene.
bool WalkWorld(const std::function<WalkStep(GameObject* object, int depth)>& visit);

namespace detail {
Component* InstantiateComponentTree(const Component* original, const Vector3& position,
                                    const Quaternion& rotation, Transform* parent);
}
template <class T>
T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return static_cast<T*>(detail::InstantiateComponentTree(original, position, rotation, parent));
}

}  // namespace hr
