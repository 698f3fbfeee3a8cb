// Values an Animator shows: parameters with their live values, the current state and the
// transition in progress (what the renderer blends poses from).
#pragma once

#include <string>

#include "anim/AnimatorController.h"

namespace hr {

template <class T>
class TypeBuilder;

/// A parameter's live value; bools and triggers hold 0 or 1.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float value = 0;
    static void Bind(TypeBuilder<AnimatorParameter>& b);
};

struct AnimatorStateInfo {
    std::string name;           ///< "" before the first update
    std::string clip;
    float normalizedTime = 0;   ///< 0 on entry, 1 after one length; grows past 1 (loops count up)
    float length = 0;           ///< seconds of the clip at speed 1
    float speed = 1;            ///< the state's speed with its multiplier (not the animator's)
    bool loop = false;

    bool IsName(const std::string& n) const { return name == n; }
    static void Bind(TypeBuilder<AnimatorStateInfo>& b);
};

struct AnimatorTransitionInfo {
    bool active = false;
    std::string from;           ///< source state name
    std::string to;             ///< target state name
    float fraction = 0;         ///< 0 at the start of the transition, 1 at its end
    float duration = 0;         ///< seconds
    static void Bind(TypeBuilder<AnimatorTransitionInfo>& b);
};

}  // namespace hr
