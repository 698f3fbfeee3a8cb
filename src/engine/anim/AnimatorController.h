// Animator controllers: the parameters, states and transitions an Animator runs, read from
// content/animators/<Name>.json or given inline in a scene:
//
//   {"parameters": [{"name": "moveChar", "type": "Bool"}, {"name": "speedMultiplier", "type": "Float", "default": 1}],
//    "defaultState": "Idle",
//    "states": [{"name": "Run", "clip": "Run", "length": 0.8, "loop": true, "speed": 1,
//                "speedParameter": "speedMultiplier",
//                "behaviours": [{"type": "ActionComplete", "actionExitTime": 0.9}]}],
//    "transitions": [{"from": "Idle", "to": "Run", "duration": 0.1,
//                     "conditions": [{"parameter": "moveChar", "mode": "If"}]},
//                    {"from": "Any", "to": "Jump", "hasExitTime": false,
//                     "conditions": [{"parameter": "jump", "mode": "If"}]}]}
//
// Parameter types: Float, Int, Bool, Trigger. Condition modes: If, IfNot (bools and triggers),
// Greater, Less, Equals, NotEqual (numbers, against "threshold"). A transition fires when its
// conditions hold and, with "hasExitTime", once the source state's normalised time reaches
// "exitTime" (each loop again for looping states with an exit time below 1). "duration" is in
// seconds ("fixedDuration": false makes it a fraction of the source state's length), "offset"
// the normalised time the target starts at. "from": "Any" transitions are checked first;
// "canTransitionToSelf" (default false) lets them restart the state they lead to.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Status.h"

namespace hr {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  ///< numbers as they are; bools and triggers 0 or 1
};

struct AnimatorCondition {
    int parameter = -1;  ///< index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransitionDef {
    int from = -1;       ///< source state, -1 for "Any"
    int to = 0;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    bool fixedDuration = true;
    float offset = 0;
    bool canTransitionToSelf = false;
    std::vector<AnimatorCondition> conditions;
};

/// A state hook as the file gives it: the registered type and its field values.
struct StateBehaviourDef {
    std::string type;
    std::shared_ptr<const nlohmann::json> fields;
};

struct AnimatorStateDef {
    std::string name;
    std::string clip;             ///< the clip the renderer poses (defaults to the state's name)
    float length = 1;             ///< seconds of the clip at speed 1
    bool loop = false;
    float speed = 1;
    int speedParameter = -1;      ///< a Float parameter multiplying the speed, or -1
    std::vector<StateBehaviourDef> behaviours;
    std::vector<int> transitions; ///< indices of the transitions leaving this state, in file order
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;
    std::vector<int> anyStateTransitions;  ///< transitions from "Any", in file order
    int defaultState = 0;

    int FindState(const std::string& stateName) const;       ///< -1 when absent
    int FindParameter(const std::string& paramName) const;   ///< -1 when absent
    /// The description it was read from (dumps write inline controllers back out).
    const nlohmann::json& source() const { return *source_; }
    /// Whether it is the shared asset Load returns for its name.
    bool isAsset() const { return isAsset_; }

    /// The shared controller of content/animators/<name>.json (read once per content folder), or
    /// the problem with it, naming the file and place.
    static Result<std::shared_ptr<AnimatorController>> Load(const std::string& name);
    /// A controller from a description; `name` is its name when the description gives none. A
    /// problem's place is inside the description (the caller knows the file and where it sits).
    static Result<std::shared_ptr<AnimatorController>> FromJson(const nlohmann::json& j, const std::string& name);
    /// Forgets the loaded controllers (engine reset).
    static void ClearCache();

private:
    std::shared_ptr<const nlohmann::json> source_;
    bool isAsset_ = false;
};

const char* ParameterTypeName(AnimatorParameterType t);

}  // namespace hr
