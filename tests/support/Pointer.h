// Pointer events aimed at objects by path, as `holdrun sim --input` sends them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/GameObject.h"
#include "core/Input.h"

namespace hr::test {

/// Queues a click (press and release) on the object at `path` for the next frame's input phase.
inline void QueueClick(const std::string& path) {
    GameObject* go = FindObjectByPath(path);
    ASSERT_TRUE(go) << path;
    PointerEvent e;
    e.kind = PointerEvent::Kind::Click;
    e.target = RefBase(go);
    Input::QueuePointer(e);
}

}  // namespace hr::test
