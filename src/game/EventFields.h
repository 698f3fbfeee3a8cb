// Events in the registry. An event is wired in code and never set in a scene, so the registry shows
// it as a read-only value, {"handlers": n}, in dumps; a scene that gives it a value is refused, and
// a copied component starts with no handlers. Like every event of the game, a static event starts
// out holding one empty handler, and goes back to just that when the runtime resets.
//
//   BindEvent(b, "OnCarLanding", &CarPositionStatus::OnCarLanding);
//   BindStaticEvent(b, "OnAllOppCrossed", &TweenController::OnAllOppCrossed);
#pragma once

#include <cstddef>
#include <string>
#include <typeinfo>

#include "core/Event.h"
#include "core/Status.h"
#include "reflect/Registry.h"

namespace hr::game {
namespace detail {

Status RefuseEventValue(void* value, const void* json, const std::string& contentDir);
void WriteHandlerCount(size_t count, void* json);

template <class E>
struct EventSlot {
    static void Write(const void* value, void* json) { WriteHandlerCount(static_cast<const E*>(value)->size(), json); }
    static inline CustomOps ops{"Event", &RefuseEventValue, &Write};
    static inline CustomOps* opsPtr = &ops;
    static inline TypeInfo* noRecord = nullptr;  // an event is not a record: the registry asks its custom ops
};

template <class E>
FieldType EventFieldType() {
    FieldType t;
    t.kind = FieldKind::Class;
    t.type = &EventSlot<E>::noRecord;
    t.custom = &EventSlot<E>::opsPtr;
    t.assign = [](void*, const void*) {};
    t.cppName = typeid(E).name();
    return t;
}

}  // namespace detail

/// Registers an event member of T for dumps.
template <class T, class... A>
void BindEvent(TypeBuilder<T>& b, const char* name, Event<A...> T::*member) {
    FieldInfo f;
    f.name = name;
    f.type = detail::EventFieldType<Event<A...>>();
    f.offset = hr::detail::OffsetOf(member);
    b.info()->fields.push_back(std::move(f));
}

/// Registers a static event of T for dumps and gives it its empty handler (again on every reset).
template <class T, class... A>
void BindStaticEvent(TypeBuilder<T>& b, const char* name, Event<A...>* event) {
    auto restore = [event] {
        event->Clear();
        event->Subscribe([](A...) {});
    };
    restore();
    AddStaticReset(restore);
    FieldInfo f;
    f.name = name;
    f.type = detail::EventFieldType<Event<A...>>();
    f.staticPtr = event;
    b.info()->statics.push_back(std::move(f));
}

}  // namespace hr::game
