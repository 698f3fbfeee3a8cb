// Calls from the game flow into subsystems that it reaches only through their singletons and
// statics: the level bookkeeping ("LevelManager", "ScoreManager", "LP_PointerScript"), the race
// camera ("CamPathScript"), the promotion canvas ("AppPromoCanvas") and the traps
// ("TrapParentObject"). They go through the registry by the names those types register, exactly as
// a button binding or a delayed call would, so the flow neither includes their headers nor cares
// whether they are part of the build: a type that is not registered, a singleton that is not there
// or a member it does not have makes the call do nothing and the read give the fallback, which is
// how the game treats a missing singleton everywhere.
#pragma once

#include "reflect/Registry.h"

namespace hr {
class Component;
class GameObject;
}  // namespace hr

namespace hr::game::peer {

/// The current singleton of a registered type (its static "instance"), or null.
Component* Instance(const char* type);
/// The first component of a registered type on `go`, or null.
Component* On(const GameObject* go, const char* type);

/// Calls a method by name; false when the target or the method is missing.
bool Call(Component* target, const char* method, const MethodArg& arg = MethodArg::None());
inline bool Call(const char* type, const char* method, const MethodArg& arg = MethodArg::None()) {
    return Call(Instance(type), method, arg);
}

/// Reads a field of a component (int or float fields; bool fields as 0/1), or `fallback`.
int Int(const Component* target, const char* field, int fallback);
inline int Int(const char* type, const char* field, int fallback) { return Int(Instance(type), field, fallback); }
/// Sets an int, float or bool field; false when it is missing.
bool SetNumber(Component* target, const char* field, float value);
/// An object field (Ref<GameObject>) of a component, or null.
GameObject* Object(const Component* target, const char* field);

/// Sets a bool static of a registered type; false when it is missing.
bool SetStaticBool(const char* type, const char* name, bool value);

}  // namespace hr::game::peer
