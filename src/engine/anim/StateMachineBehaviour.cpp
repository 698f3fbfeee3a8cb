// The registry of state hook types and making hooks from their file descriptions.
#include "anim/StateMachineBehaviour.h"

#include <map>

#include "reflect/Json.h"

namespace hr {
namespace {
// Maps hook type names to factory functions and builds hooks from them. Registration fills the
// map; creation looks the name up, makes the object and has the reflection registry's type info
// fill its fields from JSON. The map is a function-local static, so it exists even when
// registration runs during static initialisation.
std::map<std::string, detail::StateBehaviourFactory>& factories() {
    static std::map<std::string, detail::StateBehaviourFactory> f;
    return f;
}
}  // namespace

TypeInfo* detail::RegisterStateBehaviourBase() { return RegisterRecord<StateMachineBehaviour>("StateMachineBehaviour"); }

void detail::AddStateBehaviourFactory(const std::string& name, StateBehaviourFactory make) {
    factories()[name] = make;
}

Result<std::unique_ptr<StateMachineBehaviour>> CreateStateMachineBehaviour(const std::string& type,
                                                                           const void* fieldsJson) {
    auto it = factories().find(type);
    const TypeInfo* info = Registry::Find(type);
    if (it == factories().end() || !info) return Status::At("", "no state hook type \"" + type + "\"");
    void* self = nullptr;
    // Owned before the fields are read, so a failed read returning early through HR_TRY still
    // deletes the half-filled hook.
    std::unique_ptr<StateMachineBehaviour> hook(it->second(&self));
    ReadContext ctx;
    HR_TRY(ReadFields(info, self, *static_cast<const json*>(fieldsJson), ctx, ""));
    return hook;
}

}  // namespace hr
