// Pointer events for the UI. The input phase of every frame takes the queued pointer events
// (hr::Input) and hands them out:
//   - an event aimed at an object (the scene runner) hits that object, if it is shown (active,
//     its graphic enabled, under an enabled canvas); an event with a position hits the topmost
//     drawn raycast target under it (later siblings and children on top, higher canvases first),
//     or, with no widget there, what the world picker finds under it (the nearest collider along
//     the main camera's ray: 3D objects such as map markers take presses the same way);
//   - from the hit object up, the nearest object with a pointer handler (Button, EventTrigger or
//     any component implementing PointerHandler) takes the press; its release goes to the same
//     object, and a click follows when the release hits that object again;
//   - drags go to the nearest drag handler of the press, with the movement since the last drag
//     event (aimed drags carry it; positioned ones are measured from the last position);
//   - an object whose Button is not interactable takes nothing (its press is swallowed).
// A "Click" event is a press and release on the same target.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Input.h"
#include "core/Math.h"

namespace hr {

class Canvas;
class GameObject;
class Graphic;
class Outline;

enum class PointerEventKind { Down, Up, Click, Drag };

struct PointerEventData {
    int pointerId = 0;           ///< -1 for the keyboard's hold target
    Vector2 position{0, 0};      ///< canvas units (the last known position for aimed events)
    Vector2 delta{0, 0};         ///< drags: movement since the last drag event
    Vector2 pressPosition{0, 0};
    GameObject* pressed = nullptr;  ///< the object that took the press
};

/// A drawn graphic as the renderer reads it: the UI owns this data, the renderer only draws it.
struct DrawnGraphic {
    Graphic* graphic = nullptr;
    Canvas* rootCanvas = nullptr;  ///< the topmost enabled canvas above it, which decides how its tree draws
    Color tint = Color::White();   ///< a button's tint for its state, when `tinted`
    bool tinted = false;
    Outline* outline = nullptr;    ///< an enabled outline on the graphic's object, or null
};

/// Mix into a component to receive pointer events on its object:
///   class Pad : public Behaviour, public PointerHandler { void OnDrag(const PointerEventData& e) override; };
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& /*e*/) {}
    virtual void OnPointerUp(const PointerEventData& /*e*/) {}
    virtual void OnPointerClick(const PointerEventData& /*e*/) {}
    virtual void OnDrag(const PointerEventData& /*e*/) {}
    /// Which kinds this handler takes (all by default); objects without one for a kind pass it up.
    virtual bool HandlesPointer(PointerEventKind /*kind*/) const { return true; }
};

class EventSystem {
public:
    /// The input phase's work: takes Input's queued pointer events and dispatches them.
    static void ProcessInput();
    /// Dispatches one event now (tests, tools).
    static void Dispatch(const PointerEvent& e);
    /// The topmost drawn raycast target's object at a canvas-unit position, or null.
    static GameObject* Raycast(const Vector2& canvasPoint);
    /// The object of the nearest collider under a canvas-unit position, seen from the main camera
    /// (through the world picker; null without one).
    static GameObject* RaycastWorld(const Vector2& canvasPoint);
    /// Finds the 3D object under a screen point (pixels, origin bottom-left), or null.
    using WorldPicker = GameObject* (*)(const Vector2& screenPoint);
    /// The engine's set-up installs one that casts the main camera's ray into the physics world, so
    /// 3D objects (map markers) take presses too; the UI itself knows neither cameras nor colliders.
    static void SetWorldPicker(WorldPicker picker);
    /// Every drawn graphic, back to front (the renderer's drawing order too).
    static void CollectGraphics(std::vector<Graphic*>& out);
    /// The same graphics with what drawing them needs, gathered in the same walk (see DrawnGraphic).
    static void CollectDrawList(std::vector<DrawnGraphic>& out);
    /// Reconciles every rect transform's placement (see RectTransform.h) and lays canvases out.
    static void UpdateLayout();
    /// Presses (down) or releases (up) the widget marked as the keyboard's hold target
    /// (EventTrigger::keyboardHoldTarget), as pointer -1, through the next input phase.
    /// False when no shown widget is marked.
    static bool PressKeyboardHoldTarget(bool down);
    /// The object holding the press of a pointer, or null.
    static GameObject* PressedObject(int pointerId = 0);
    /// Forgets presses in progress (engine reset).
    static void Reset();
};

}  // namespace hr
