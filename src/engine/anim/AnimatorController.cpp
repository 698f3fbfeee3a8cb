// Reading animator controllers from their JSON descriptions, and the cache of controller files.
#include "anim/AnimatorController.h"

#include <fstream>
#include <map>

#include "anim/StateMachineBehaviour.h"
#include "core/Content.h"
#include "reflect/Json.h"

namespace hr {

const char* ParameterTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "Float";
        case AnimatorParameterType::Int: return "Int";
        case AnimatorParameterType::Bool: return "Bool";
        case AnimatorParameterType::Trigger: return "Trigger";
    }
    return "Float";
}

int AnimatorController::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

// Bad content inside a controller: the place (JSON path) and the problem.
struct BadController {
    std::string where, what;
};

[[noreturn]] void Bad(const std::string& where, const std::string& what) { throw BadController{where, what}; }

void OnlyKeys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
    if (!j.is_object()) Bad(where, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) Bad(where + "." + it.key(), "unknown key");
    }
}

std::string Text(const json& j, const char* key, const std::string& where, const std::string& fallback = "",
                 bool required = false) {
    if (!j.contains(key)) {
        if (required) Bad(where + "." + key, "missing");
        return fallback;
    }
    if (!j[key].is_string()) Bad(where + "." + key, "expected a text");
    return j[key].get<std::string>();
}

float Number(const json& j, const char* key, const std::string& where, float fallback) {
    if (!j.contains(key)) return fallback;
    if (j[key].is_boolean()) return j[key].get<bool>() ? 1.0f : 0.0f;
    if (!j[key].is_number()) Bad(where + "." + key, "expected a number");
    return j[key].get<float>();
}

bool Flag(const json& j, const char* key, const std::string& where, bool fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_boolean()) Bad(where + "." + key, "expected true or false");
    return j[key].get<bool>();
}

template <class E>
E Choice(const json& j, const char* key, const std::string& where, E fallback,
         std::initializer_list<std::pair<const char*, E>> names) {
    if (!j.contains(key)) return fallback;
    std::string s = Text(j, key, where);
    std::string all;
    for (const auto& [n, v] : names) {
        if (s == n) return v;
        all += all.empty() ? n : std::string(", ") + n;
    }
    Bad(where + "." + key, "unknown value \"" + s + "\" (expected one of " + all + ")");
}

void ReadParameters(AnimatorController& c, const json& j) {
    if (!j.contains("parameters")) return;
    if (!j["parameters"].is_array()) Bad("parameters", "expected an array");
    for (size_t i = 0; i < j["parameters"].size(); ++i) {
        const json& p = j["parameters"][i];
        std::string at = "parameters[" + std::to_string(i) + "]";
        OnlyKeys(p, at, {"name", "type", "default"});
        AnimatorParameterDef d;
        d.name = Text(p, "name", at, "", true);
        d.type = Choice(p, "type", at, AnimatorParameterType::Float,
                        {{"Float", AnimatorParameterType::Float}, {"Int", AnimatorParameterType::Int},
                         {"Bool", AnimatorParameterType::Bool}, {"Trigger", AnimatorParameterType::Trigger}});
        d.defaultValue = Number(p, "default", at, 0);
        if (d.type == AnimatorParameterType::Bool || d.type == AnimatorParameterType::Trigger)
            d.defaultValue = d.defaultValue != 0 ? 1.0f : 0.0f;
        if (c.FindParameter(d.name) >= 0) Bad(at + ".name", "parameter \"" + d.name + "\" is listed twice");
        c.parameters.push_back(d);
    }
}

void ReadStates(AnimatorController& c, const json& j) {
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        Bad("states", "expected a non-empty array of states");
    for (size_t i = 0; i < j["states"].size(); ++i) {
        const json& s = j["states"][i];
        std::string at = "states[" + std::to_string(i) + "]";
        OnlyKeys(s, at, {"name", "clip", "length", "loop", "speed", "speedParameter", "behaviours"});
        AnimatorStateDef d;
        d.name = Text(s, "name", at, "", true);
        if (c.FindState(d.name) >= 0) Bad(at + ".name", "state \"" + d.name + "\" is listed twice");
        d.clip = Text(s, "clip", at, d.name);
        d.length = Number(s, "length", at, 1);
        if (!(d.length > 0)) Bad(at + ".length", "expected a length above 0 seconds");
        d.loop = Flag(s, "loop", at, false);
        d.speed = Number(s, "speed", at, 1);
        if (s.contains("speedParameter")) {
            std::string p = Text(s, "speedParameter", at);
            d.speedParameter = c.FindParameter(p);
            if (d.speedParameter < 0 || c.parameters[d.speedParameter].type != AnimatorParameterType::Float)
                Bad(at + ".speedParameter", "no Float parameter \"" + p + "\"");
        }
        if (s.contains("behaviours")) {
            if (!s["behaviours"].is_array()) Bad(at + ".behaviours", "expected an array of state hooks");
            for (size_t k = 0; k < s["behaviours"].size(); ++k) {
                const json& b = s["behaviours"][k];
                std::string bat = at + ".behaviours[" + std::to_string(k) + "]";
                if (!b.is_object()) Bad(bat, "expected {\"type\": ..., fields...}");
                StateBehaviourDef def;
                def.type = Text(b, "type", bat, "", true);
                json fields = b;
                fields.erase("type");
                // Made once here so a bad type or field shows up when the file is read.
                std::string err;
                if (!CreateStateMachineBehaviour(def.type, &fields, bat, &err)) Bad(bat, err);
                def.fields = std::make_shared<const json>(std::move(fields));
                d.behaviours.push_back(std::move(def));
            }
        }
        c.states.push_back(std::move(d));
    }
}

int StateRef(const AnimatorController& c, const json& t, const char* key, const std::string& at, bool allowAny) {
    std::string n = Text(t, key, at, "", true);
    if (allowAny && n == "Any") return -1;
    int s = c.FindState(n);
    if (s < 0) Bad(at + "." + key, "no state \"" + n + "\"");
    return s;
}

void ReadConditions(AnimatorController& c, AnimatorTransitionDef& d, const json& t, const std::string& at) {
    if (!t.contains("conditions")) return;
    if (!t["conditions"].is_array()) Bad(at + ".conditions", "expected an array");
    for (size_t k = 0; k < t["conditions"].size(); ++k) {
        const json& cj = t["conditions"][k];
        std::string cat = at + ".conditions[" + std::to_string(k) + "]";
        OnlyKeys(cj, cat, {"parameter", "mode", "threshold"});
        AnimatorCondition cond;
        std::string p = Text(cj, "parameter", cat, "", true);
        cond.parameter = c.FindParameter(p);
        if (cond.parameter < 0) Bad(cat + ".parameter", "no parameter \"" + p + "\"");
        cond.mode = Choice(cj, "mode", cat, AnimatorConditionMode::If,
                           {{"If", AnimatorConditionMode::If}, {"IfNot", AnimatorConditionMode::IfNot},
                            {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
                            {"Equals", AnimatorConditionMode::Equals}, {"NotEqual", AnimatorConditionMode::NotEqual}});
        cond.threshold = Number(cj, "threshold", cat, 0);
        AnimatorParameterType pt = c.parameters[cond.parameter].type;
        bool flag = pt == AnimatorParameterType::Bool || pt == AnimatorParameterType::Trigger;
        bool flagMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
        if (flag != flagMode)
            Bad(cat + ".mode", std::string("mode does not suit the ") + ParameterTypeName(pt) + " parameter \"" + p + "\"");
        if (pt == AnimatorParameterType::Float &&
            (cond.mode == AnimatorConditionMode::Equals || cond.mode == AnimatorConditionMode::NotEqual))
            Bad(cat + ".mode", "Float parameters take Greater or Less");
        d.conditions.push_back(cond);
    }
}

void ReadTransitions(AnimatorController& c, const json& j) {
    if (!j.contains("transitions")) return;
    if (!j["transitions"].is_array()) Bad("transitions", "expected an array");
    for (size_t i = 0; i < j["transitions"].size(); ++i) {
        const json& t = j["transitions"][i];
        std::string at = "transitions[" + std::to_string(i) + "]";
        OnlyKeys(t, at, {"from", "to", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset",
                         "canTransitionToSelf", "conditions"});
        AnimatorTransitionDef d;
        d.from = StateRef(c, t, "from", at, true);
        d.to = StateRef(c, t, "to", at, false);
        d.hasExitTime = Flag(t, "hasExitTime", at, t.contains("exitTime"));
        d.exitTime = Number(t, "exitTime", at, 1);
        d.duration = std::max(0.0f, Number(t, "duration", at, 0));
        d.fixedDuration = Flag(t, "fixedDuration", at, true);
        d.offset = Number(t, "offset", at, 0);
        d.canTransitionToSelf = Flag(t, "canTransitionToSelf", at, false);
        ReadConditions(c, d, t, at);
        if (!d.hasExitTime && d.conditions.empty()) Bad(at, "a transition needs conditions or an exit time");
        int index = static_cast<int>(c.transitions.size());
        if (d.from < 0) c.anyStateTransitions.push_back(index);
        else c.states[d.from].transitions.push_back(index);
        c.transitions.push_back(std::move(d));
    }
}

struct Cache {
    std::string dir;
    std::map<std::string, std::shared_ptr<AnimatorController>> loaded;
};
Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& j, const std::string& label,
                                                                 std::string* error) {
    auto c = std::make_shared<AnimatorController>();
    try {
        OnlyKeys(j, "", {"name", "parameters", "defaultState", "states", "transitions"});
        c->name = Text(j, "name", "", label);
        ReadParameters(*c, j);
        ReadStates(*c, j);
        if (j.contains("defaultState")) c->defaultState = StateRef(*c, j, "defaultState", "", false);
        ReadTransitions(*c, j);
    } catch (const BadController& b) {
        if (error) *error = label + ": " + (b.where.empty() ? "" : b.where.substr(b.where[0] == '.' ? 1 : 0) + ": ") + b.what;
        return nullptr;
    }
    c->source_ = std::make_shared<const json>(j);
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& name, std::string* error) {
    Cache& c = cache();
    if (c.dir != Content::Dir()) {
        c.loaded.clear();
        c.dir = Content::Dir();
    }
    if (auto it = c.loaded.find(name); it != c.loaded.end()) return it->second;
    std::string file;
    json j;
    if (std::string err = ReadContentJson("animators", "animator controller", name, j, &file); !err.empty()) {
        if (error) *error = err;
        return nullptr;
    }
    auto ctrl = FromJson(j, file, error);
    if (!ctrl) return nullptr;
    if (!j.contains("name")) ctrl->name = name;
    ctrl->isAsset_ = true;
    c.loaded[name] = ctrl;
    return ctrl;
}

void AnimatorController::ClearCache() { cache().loaded.clear(); }

}  // namespace hr
