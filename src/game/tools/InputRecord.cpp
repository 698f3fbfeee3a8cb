// Recording the campaign player's pointer events as an input timeline.
#include "game/tools/InputRecord.h"

#include <fstream>
#include <vector>

#include "core/GameObject.h"
#include "core/Input.h"

namespace hr::game {
namespace {

const char* KindName(PointerEvent::Kind kind) {
    switch (kind) {
        case PointerEvent::Kind::Down: return "down";
        case PointerEvent::Kind::Up: return "up";
        case PointerEvent::Kind::Click: return "click";
        case PointerEvent::Kind::Drag: return "drag";
    }
    return "";
}

}  // namespace

bool InputRecord::Capture(double t, std::string* error) {
    // Taking the events empties the queue, so each one has to be put back below, even after a
    // failure. That is why the loop uses continue and never leaves early.
    const std::vector<PointerEvent> queued = Input::TakePointerEvents();
    bool ok = true;
    for (const PointerEvent& e : queued) {
        Input::QueuePointer(e);  // the frame still takes it as the player meant it
        // After the first failure the remaining events are only queued again. The error text
        // therefore names the first problem, and events noted before it stay in the record.
        if (!ok) continue;
        auto* target = dynamic_cast<GameObject*>(e.target.Resolve());
        if (!target) {
            *error = std::string("a pointer ") + KindName(e.kind) + " at t=" + std::to_string(t) +
                     " aims at no object, which an input timeline cannot express";
            ok = false;
            continue;
        }
        const std::string path = target->Path();
        // Looks the path up again, because two objects can share one path. If the lookup finds the
        // other one, a replay would press the wrong widget, so the event is refused.
        if (FindObjectByPath(path) != target) {
            *error = "the object pressed at t=" + std::to_string(t) + " has the path '" + path +
                     "', which names another object";
            ok = false;
            continue;
        }
        nlohmann::json event = {{"t", t}, {"pointer", KindName(e.kind)}, {"target", path}};
        if (e.kind == PointerEvent::Kind::Drag) event["delta"] = {e.delta.x, e.delta.y};
        events_.push_back(std::move(event));
    }
    return ok;
}

bool InputRecord::Write(std::string* error) const {
    std::ofstream out(file_, std::ios::trunc);
    if (!out) {
        *error = "cannot write " + file_;
        return false;
    }
    out << "[\n";
    // Every event but the last is followed by a comma. With no events the file is just the two
    // brackets, still a valid array.
    for (size_t i = 0; i < events_.size(); ++i) out << "  " << events_[i].dump() << (i + 1 < events_.size() ? ",\n" : "\n");
    out << "]\n";
    // Closing flushes the buffered text, so a write that fails only then, on a full disk for
    // example, is caught by the check below.
    out.close();
    if (!out) {
        *error = "cannot write " + file_;
        return false;
    }
    return true;
}

}  // namespace hr::game
