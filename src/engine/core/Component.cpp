// Component and Behaviour: the small parts of their behaviour that are not the frame loop's.
#include "core/Component.h"

#include <typeindex>

#include "core/GameObject.h"
#include "core/Runtime.h"
#include "reflect/Registry.h"

namespace hr {

// These forwarders use gameObject_ unchecked, so the component must be attached;
// isActiveAndEnabled also answers, with false, for one without an object.
Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }
// typeid of *this gives the most derived class, not Component.
const TypeInfo* Component::GetType() const { return Registry::Find(std::type_index(typeid(*this))); }

bool Component::isActiveAndEnabled() const {
    return gameObject_ && gameObject_->activeInHierarchy() && IsEnabledSelf();
}

Behaviour::Behaviour() { isBehaviour_ = true; }
Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool on) {
    // Without this test, setting the same value again would send the runtime a second Enable or
    // Disable.
    if (enabled_ == on) return;
    // Set before the runtime call, so IsEnabledSelf already gives the new value during it. Without
    // an object only the flag changes.
    enabled_ = on;
    if (!gameObject_) return;
    if (on) Runtime::Get().Enable(this);
    else Runtime::Get().Disable(this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) { return Runtime::Get().StartRoutine(this, std::move(routine)); }
void Behaviour::StopRoutine(RoutineHandle h) { Runtime::Get().StopRoutine(this, h); }
void Behaviour::StopAllRoutines() { Runtime::Get().StopRoutinesOf(this); }

// The rate of -1 marks a call that does not repeat.
void Behaviour::Invoke(const std::string& method, float delay) { Runtime::Get().AddInvoke(this, method, delay, -1); }
void Behaviour::InvokeRepeating(const std::string& method, float delay, float rate) {
    Runtime::Get().AddInvoke(this, method, delay, rate);
}
// A null method stands for every method, here and in IsInvoking.
void Behaviour::CancelInvoke() { Runtime::Get().CancelInvoke(this, nullptr); }
void Behaviour::CancelInvoke(const std::string& method) { Runtime::Get().CancelInvoke(this, &method); }
bool Behaviour::IsInvoking() const { return Runtime::Get().IsInvoking(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& method) const { return Runtime::Get().IsInvoking(this, &method); }

}  // namespace hr
