// A call a widget makes when it fires (a button's click, an event trigger's press): a method by
// name on a component of a target object, with an optional constant argument. In a scene:
//   {"target": {"ref": "Manager"}, "component": "UiManager", "method": "startButtonPressed"}
//   {"target": {"ref": "Canvas/Panel"}, "component": "GameObject", "method": "SetActive", "argument": false}
// "argument" takes a boolean, a number (whole numbers go to int methods, and to float ones too)
// or a text; "objectArgument" passes an object reference to methods taking one.
#pragma once

#include <string>

#include "core/Object.h"

namespace hr {

template <class T>
class TypeBuilder;
class GameObject;

/// The constant argument of a binding.
struct BindingValue {
    enum class Kind { None, Bool, Int, Float, String } kind = Kind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
};

struct UIBinding {
    Ref<GameObject> target;
    std::string component;     ///< registered component type name, or "GameObject" for SetActive
    std::string method;
    BindingValue argument;
    Ref<GameObject> objectArgument;

    /// Makes the call; a missing target, component or method is logged with `who` (the widget's
    /// path and list place) and skipped.
    void Invoke(const std::string& who) const;

    static void Bind(TypeBuilder<UIBinding>& b);
};

}  // namespace hr
