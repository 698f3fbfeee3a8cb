// Components attach to game objects; behaviours are components with an enabled switch that the
// frame loop calls every frame. The engine's message methods are virtuals with empty defaults.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "core/Object.h"
#include "core/Routine.h"

namespace hr {
namespace detail {
struct Copier;
struct ComponentMaker;
}
class SceneLoader;

class GameObject;
class Transform;
class Collider;
class Behaviour;
struct Collision;
struct TypeInfo;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;           ///< the object's name
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;

    /// The registered type of this component (null for types not in the registry).
    const TypeInfo* GetType() const;

    // Lifecycle, called by the engine. Awake once when the object is first active; OnEnable and
    // OnDisable as the component becomes active-and-enabled or stops being so; OnDestroy once.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    /// Whether the component's own switch is on (components without one are always on).
    virtual bool IsEnabledSelf() const { return true; }
    /// Active in the hierarchy and switched on.
    bool isActiveAndEnabled() const;
    /// This component as a behaviour, or null: a cheap stand-in for a dynamic_cast where messages
    /// go to every behaviour of an object many times a step (contacts).
    Behaviour* AsBehaviour();

private:
    friend class GameObject;
    friend class Runtime;
    friend class Behaviour;
    friend struct detail::Copier;
    friend class SceneLoader;
    GameObject* gameObject_ = nullptr;
    bool isBehaviour_ = false;    // set by Behaviour, so the lifecycle needs no cast
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable has run and OnDisable not since
    bool destroying_ = false;
};

class Behaviour : public Component {
public:
    Behaviour();
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsEnabledSelf() const override { return enabled_; }

    // Frame messages: Start once before the first Update; then every frame while active and enabled.
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

    // Contact messages; these reach disabled behaviours too.
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    /// Starts a routine owned by this behaviour; it runs to its first suspension now.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    /// Calls the registered method `method` of this behaviour after `delay` seconds of scaled time.
    void Invoke(const std::string& method, float delay);
    /// Calls it after `delay`, then every `rate` seconds.
    void InvokeRepeating(const std::string& method, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& method) const;

    bool started() const { return started_; }

private:
    friend class Runtime;
    friend class GameObject;
    friend struct detail::ComponentMaker;
    bool enabled_ = true;
    bool started_ = false;
    bool startPending_ = false;
    uint32_t listIndex_ = UINT32_MAX;  // place in the runtime's behaviour list
    // Places in the runtime's lists of behaviours whose class has its own FixedUpdate, Update and
    // LateUpdate (UINT32_MAX when not in one): the frame sends each message only to those.
    uint32_t messageIndex_[3] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};
    // Which of FixedUpdate, Update and LateUpdate (bits 0, 1, 2) the class has a handler of its
    // own for; a behaviour made some other way than by ComponentMaker counts as handling all three.
    uint8_t ownFrameMessages_ = 7;
};

namespace detail {
/// Makes components, telling a behaviour which frame messages its class handles. That is read from
/// the types alone: a pointer to a handler the class only inherits from Behaviour has Behaviour's
/// member pointer type, while one declared anywhere below Behaviour has its declaring class's.
struct ComponentMaker {
    template <class T>
    static T* New() {
        T* c = new T();
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            using Plain = void (Behaviour::*)();
            c->Behaviour::ownFrameMessages_ = uint8_t((std::is_same_v<decltype(&T::FixedUpdate), Plain> ? 0 : 1) |
                                                      (std::is_same_v<decltype(&T::Update), Plain> ? 0 : 2) |
                                                      (std::is_same_v<decltype(&T::LateUpdate), Plain> ? 0 : 4));
        }
        return c;
    }
};
}  // namespace detail

inline Behaviour* Component::AsBehaviour() { return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr; }

}  // namespace hr
