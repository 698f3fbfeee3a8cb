// Private to the ui module.
#pragma once

namespace hr {
class EventTrigger;
class GameObject;
}  // namespace hr

namespace hr::detail {

/// Active, its graphic (if any) enabled, and its canvas (if any) enabled: pointer events may hit it.
bool IsShown(const GameObject* go);
/// The first shown, enabled event trigger marked as the keyboard's hold target, or null.
EventTrigger* FindKeyboardHoldTarget();
/// Adds a trigger to the list searched by FindKeyboardHoldTarget.
void TrackEventTrigger(EventTrigger* t);

}  // namespace hr::detail
