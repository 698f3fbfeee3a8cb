/*
 * Backends report key changes between frames, and BeginFrame turns them into the snapshot the key
 * getters read, so answers hold until the next BeginFrame or Reset. Pointer events skip that step
 * and wait in a queue until taken.
 */
#include "core/Input.h"

#include <map>

namespace hr {
namespace {

struct KeyState {
    bool held = false;     // as the frame sees it
    bool raw = false;      // as the backend last reported it
    bool down = false, up = false;
    bool pressedSinceFrame = false, releasedSinceFrame = false;
};

struct State {
    std::map<std::string, KeyState> keys;
    std::vector<PointerEvent> pointer;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

bool Input::pointerDown = false;
Vector2 Input::pointerPosition{0, 0};

bool Input::GetKey(const std::string& key) {
    auto& k = state().keys;
    auto it = k.find(key);
    // Counting down as well lets a tap that ended before the frame began read as pressed for one
    // frame.
    return it != k.end() && (it->second.held || it->second.down);
}

bool Input::GetKeyDown(const std::string& key) {
    auto& k = state().keys;
    auto it = k.find(key);
    return it != k.end() && it->second.down;
}

bool Input::GetKeyUp(const std::string& key) {
    auto& k = state().keys;
    auto it = k.find(key);
    return it != k.end() && it->second.up;
}

bool Input::anyKey() {
    for (auto& [name, k] : state().keys)
        if (k.held || k.down) return true;
    return false;
}

void Input::SetKey(const std::string& key, bool down) {
    KeyState& k = state().keys[key];
    // A repeated report of the same state must not raise another edge.
    if (down == k.raw) return;
    k.raw = down;
    if (down)
        k.pressedSinceFrame = true;
    else
        k.releasedSinceFrame = true;
}

void Input::QueuePointer(const PointerEvent& e) { state().pointer.push_back(e); }

std::vector<PointerEvent> Input::TakePointerEvents() {
    std::vector<PointerEvent> out;
    // The swap leaves the queue empty, so no event is handed out twice.
    out.swap(state().pointer);
    return out;
}

void Input::BeginFrame() {
    // A press and a release between two frames show as down and up in the same frame.
    for (auto& [name, k] : state().keys) {
        k.down = k.pressedSinceFrame;
        // A held key released and pressed again between frames gives down without up.
        k.up = k.releasedSinceFrame && !k.raw;
        k.held = k.raw;
        k.pressedSinceFrame = k.releasedSinceFrame = false;
    }
}

void Input::Reset() {
    // This forgets raw too, so a key still held counts as newly pressed when next reported down.
    state() = State{};
    pointerDown = false;
    pointerPosition = {0, 0};
}

}  // namespace hr
