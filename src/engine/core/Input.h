// Player input as the frame sees it: key states (held, went down this frame, went up this frame)
// and a queue of pointer events that the UI consumes in the input phase. Platform backends and the
// scene runner feed it; game code reads it.
#pragma once

#include <string>
#include <vector>

#include "core/Math.h"
#include "core/Object.h"

namespace hr {

struct PointerEvent {
    enum class Kind { Down, Up, Click, Drag } kind = Kind::Down;
    RefBase target;              ///< a UI object aimed at directly (scene runner), or null
    Vector2 position{0, 0};      ///< screen position in canvas units, used when there is no target
    Vector2 delta{0, 0};         ///< drag movement since the last drag event, canvas units
    int pointerId = 0;
};

class Input {
public:
    /// Key names are lower case: "space", "escape", "enter", "a".."z", "0".."9", "left", "right", "up", "down".
    static bool GetKey(const std::string& key);
    static bool GetKeyDown(const std::string& key);  ///< went down since the last frame
    static bool GetKeyUp(const std::string& key);    ///< went up since the last frame
    static bool anyKey();

    /// Feeding: backends call these between frames.
    static void SetKey(const std::string& key, bool down);
    static void QueuePointer(const PointerEvent& e);

    /// The UI takes the pointer events queued since the last frame (in the input phase).
    static std::vector<PointerEvent> TakePointerEvents();
    /// Whether the mouse or a finger is down, and where (canvas units; the UI keeps this current).
    static bool pointerDown;
    static Vector2 pointerPosition;

    /// Called by the frame loop at the start of each frame: down/up edges become this frame's.
    static void BeginFrame();
    static void Reset();
};

}  // namespace hr
