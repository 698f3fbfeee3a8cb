// Private to the ui module.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ComponentList.h"
#include "core/Object.h"

namespace hr {
class Canvas;
class EventTrigger;
class GameObject;
}  // namespace hr

namespace hr::detail {

/// This run's enabled canvases and event triggers (on active objects), in the order they were
/// enabled, and the triggers dragged lately.
struct UiLists {
    ComponentList<Canvas> canvases;
    uint64_t nextCanvasOrder = 1;  ///< canvases of equal sorting order draw in the order they were enabled
    ComponentList<EventTrigger> triggers;
    std::vector<Ref<EventTrigger>> dragged;  ///< triggers with a drag value to clear once a frame passes without a drag

    static UiLists& Get();
};

/// Active, its graphic (if any) enabled, and its canvas (if any) enabled: pointer events may hit it.
bool IsShown(const GameObject* go);
/// The first shown, enabled event trigger marked as the keyboard's hold target, or null.
EventTrigger* FindKeyboardHoldTarget();

}  // namespace hr::detail
