// Event triggers: pointer events to bound calls and code listeners.
#include "ui/EventTrigger.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Time.h"
#include "reflect/Registry.h"
#include "ui/UIInternal.h"

namespace hr {
namespace {
// Turns the pointer calls an object receives into its bound calls and then its code listeners,
// both run by Fire. Press and drag state is updated before the matching Fire, so handlers read
// current values from the trigger. Dragged triggers also go into a list shared through UiLists,
// which BeginFrame walks to zero dragDelta once a frame has no drag for them.
const char* TypeName(EventTriggerType t) {
    switch (t) {
        case EventTriggerType::PointerDown: return "PointerDown";
        case EventTriggerType::PointerUp: return "PointerUp";
        case EventTriggerType::PointerClick: return "PointerClick";
        case EventTriggerType::Drag: return "Drag";
        case EventTriggerType::BeginDrag: return "BeginDrag";
        case EventTriggerType::EndDrag: return "EndDrag";
        default: return "event";
    }
}
}  // namespace

void EventTrigger::AddListener(EventTriggerType type, Listener fn) { listeners_.emplace_back(type, std::move(fn)); }

void EventTrigger::Fire(EventTriggerType type, const PointerEventData& e) {
    std::string who;
    for (size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i].eventID != type) continue;
        for (size_t k = 0; k < triggers[i].callback.size(); ++k) {
            // The label is built once, and only if a call is bound; for the second call of the
            // first entry it ends in [0][1].
            if (who.empty()) who = "EventTrigger " + gameObject()->Path() + " " + TypeName(type);
            triggers[i].callback[k].Invoke(who + " [" + std::to_string(i) + "][" + std::to_string(k) + "]");
        }
    }
    auto copy = listeners_;  // a listener may add listeners
    for (auto& [t, fn] : copy)
        if (t == type) fn(e);
}

void EventTrigger::OnPointerDown(const PointerEventData& e) {
    pressed = true;
    dragging_ = false;
    Fire(EventTriggerType::PointerDown, e);
}

void EventTrigger::OnPointerUp(const PointerEventData& e) {
    pressed = false;
    dragDelta = Vector2(0, 0);
    Fire(EventTriggerType::PointerUp, e);
    // EndDrag follows PointerUp, and only if a drag arrived since the press; dragDelta is already
    // zero by then.
    if (dragging_) {
        dragging_ = false;
        Fire(EventTriggerType::EndDrag, e);
    }
}

void EventTrigger::OnPointerClick(const PointerEventData& e) { Fire(EventTriggerType::PointerClick, e); }

void EventTrigger::OnDrag(const PointerEventData& e) {
    // Several drags in one frame add up; the sum is seen for that frame only.
    if (dragFrame_ != Time::frameCount) dragDelta = Vector2(0, 0);
    // Deltas (3, 0) and (2, 1) in one frame leave (5, 1) here, while listeners get each event's
    // own delta in e.
    dragDelta += e.delta;
    dragFrame_ = Time::frameCount;
    detail::UiLists::Get().dragged.push_back(Ref<EventTrigger>(this));
    if (!dragging_) {
        dragging_ = true;
        Fire(EventTriggerType::BeginDrag, e);
    }
    Fire(EventTriggerType::Drag, e);
}

void EventTrigger::OnEnable() { detail::UiLists::Get().triggers.Add(this, listSlot_); }

// Ends a press or drag in progress without firing PointerUp or EndDrag, so listeners get no
// closing event from here.
void EventTrigger::OnDisable() {
    detail::UiLists::Get().triggers.Remove(listSlot_);
    pressed = false;
    dragging_ = false;
    dragDelta = Vector2(0, 0);
}

void EventTrigger::BeginFrame() {
    std::vector<Ref<EventTrigger>>& dragged = detail::UiLists::Get().dragged;
    std::vector<Ref<EventTrigger>> keep;
    for (const Ref<EventTrigger>& r : dragged) {
        EventTrigger* t = r.get();
        if (!t) continue;
        // A trigger already dragged in this frame stays listed so that a later call can zero it;
        // null references have dropped out above.
        if (t->dragFrame_ == Time::frameCount) keep.push_back(r);
        else t->dragDelta = Vector2(0, 0);
    }
    dragged = std::move(keep);
}

EventTrigger* detail::FindKeyboardHoldTarget() {
    EventTrigger* found = nullptr;
    UiLists::Get().triggers.ForEach([&](EventTrigger* t) {
        // The first shown match in list order wins and later ones are passed over; with no match
        // the result stays null.
        if (!found && t->keyboardHoldTarget && IsShown(t->gameObject())) found = t;
    });
    return found;
}

void EventTriggerEntry::Bind(TypeBuilder<EventTriggerEntry>& b) {
    b.Field("eventID", &EventTriggerEntry::eventID).Field("callback", &EventTriggerEntry::callback);
}

void EventTrigger::Bind(TypeBuilder<EventTrigger>& b) {
    b.Field("triggers", &EventTrigger::triggers)
        .Field("keyboardHoldTarget", &EventTrigger::keyboardHoldTarget)
        .Field("pressed", &EventTrigger::pressed)
        .Field("dragDelta", &EventTrigger::dragDelta);
}

}  // namespace hr
