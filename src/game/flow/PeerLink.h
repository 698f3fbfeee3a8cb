// Calls from the game flow and the race controller into the race camera ("CamPathScript"), made
// before the camera was part of the build. They go through the registry by the names the camera
// registers, exactly as a button binding or a delayed call would: a singleton that is not there or
// a member it does not have makes the call do nothing and the read give null, which is how the
// game treats a missing singleton everywhere. Their callers are to call the camera directly; this
// file goes with the last of them.
#pragma once

#include "reflect/Registry.h"

namespace hr {
class Component;
class GameObject;
}  // namespace hr

namespace hr::game::peer {

/// The current singleton of a registered type (its static "instance"), or null.
Component* Instance(const char* type);

/// Calls a method by name; false when the target or the method is missing.
bool Call(Component* target, const char* method, const MethodArg& arg = MethodArg::None());
inline bool Call(const char* type, const char* method, const MethodArg& arg = MethodArg::None()) {
    return Call(Instance(type), method, arg);
}

/// Sets an int, float or bool field; false when it is missing.
bool SetNumber(Component* target, const char* field, float value);
/// An object field (Ref<GameObject>) of a component, or null.
GameObject* Object(const Component* target, const char* field);

}  // namespace hr::game::peer
