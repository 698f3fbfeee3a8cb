// State hooks: small objects attached to animator states in a controller file, created by their
// registered type name for each Animator that runs the controller, with fields read from the file.
//
//   class ActionComplete : public StateMachineBehaviour {
//   public:
//       float actionExitTime = 0.9f;
//       void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state) override;
//       static void Bind(TypeBuilder<ActionComplete>& b) { b.Field("actionExitTime", &ActionComplete::actionExitTime); }
//   };
//   RegisterStateMachineBehaviour<ActionComplete>("ActionComplete", &ActionComplete::Bind);
//
// Enter runs on the first animator update of the state, Update on each update in between and Exit
// on the last; each receives the state's info (normalised time and all).
#pragma once

#include <memory>
#include <string>

#include "anim/AnimatorTypes.h"
#include "core/Status.h"
#include "reflect/Registry.h"

namespace hr {

class Animator;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

namespace detail {
/// Makes a hook; `self` receives the address the registered type's fields are measured from.
using StateBehaviourFactory = StateMachineBehaviour* (*)(void** self);
TypeInfo* RegisterStateBehaviourBase();
void AddStateBehaviourFactory(const std::string& name, StateBehaviourFactory make);
}  // namespace detail

/// Registers a state hook type under `name` (its fields through `bind`).
template <class T>
void RegisterStateMachineBehaviour(const char* name, void (*bind)(TypeBuilder<T>&) = nullptr) {
    static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
    detail::RegisterStateBehaviourBase();
    RegisterRecord<T, StateMachineBehaviour>(name, bind);
    detail::AddStateBehaviourFactory(name, [](void** self) -> StateMachineBehaviour* {
        T* t = new T();
        *self = t;
        return t;
    });
}

/// A new hook of a registered type with its fields read from `fieldsJson` (an opaque nlohmann::json
/// object), or the problem: an unknown type, or a bad field (its place inside the object).
Result<std::unique_ptr<StateMachineBehaviour>> CreateStateMachineBehaviour(const std::string& type,
                                                                           const void* fieldsJson);

}  // namespace hr
