// Pointer bindings on any UI object: lists of calls for presses, releases, clicks and drags.
// In a scene: {"type": "EventTrigger", "triggers": [{"eventID": "PointerDown", "callback": [binding...]}]}.
#pragma once

#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/ComponentList.h"
#include "core/Math.h"
#include "ui/EventSystem.h"
#include "ui/UIBinding.h"

namespace hr {

template <class T>
class TypeBuilder;

/// Unity's numbering; the UI sends PointerDown, PointerUp, PointerClick, BeginDrag, Drag and EndDrag.
enum class EventTriggerType {
    PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, Drag, Drop, Scroll, UpdateSelected,
    Select, Deselect, Move, InitializePotentialDrag, BeginDrag, EndDrag, Submit, Cancel
};

struct EventTriggerEntry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    std::vector<UIBinding> callback;
    static void Bind(TypeBuilder<EventTriggerEntry>& b);
};

class EventTrigger : public Behaviour, public PointerHandler {
public:
    std::vector<EventTriggerEntry> triggers;
    /// The window's keyboard hold key (space) presses this widget (EventSystem::PressKeyboardHoldTarget).
    bool keyboardHoldTarget = false;
    bool pressed = false;            ///< a pointer is down on it
    Vector2 dragDelta{0, 0};         ///< this frame's drag movement; zero in a frame without drags

    using Listener = std::function<void(const PointerEventData&)>;
    /// A code listener for one kind of event, called after the bindings.
    void AddListener(EventTriggerType type, Listener fn);

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    static void Bind(TypeBuilder<EventTrigger>& b);

    /// Clears dragDelta of triggers that had no drag this frame (the input phase calls this).
    static void BeginFrame();

private:
    void Fire(EventTriggerType type, const PointerEventData& e);
    std::vector<std::pair<EventTriggerType, Listener>> listeners_;
    bool dragging_ = false;
    int dragFrame_ = -1;
    ListSlot listSlot_;
};

}  // namespace hr
