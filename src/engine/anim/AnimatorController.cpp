// Reading animator controllers from their JSON descriptions, and the cache of controller files.
#include "anim/AnimatorController.h"

#include <fstream>
#include <map>

#include "anim/StateMachineBehaviour.h"
#include "core/Content.h"
#include "reflect/Json.h"

namespace hr {

// Turns a JSON description into a controller whose parts refer to each other by index, and keeps
// the loaded ones so that callers asking for the same name share one object. Load looks in the
// cache first, then reads the file and hands it to FromJson, which runs a ControllerReader over an
// empty controller. The reader goes through parameters, then states, then transitions, because
// each may name things from the sections before it. Names are resolved and checked while reading,
// so a finished controller holds positions in its vectors instead of names to look up.
const char* ParameterTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "Float";
        case AnimatorParameterType::Int: return "Int";
        case AnimatorParameterType::Bool: return "Bool";
        case AnimatorParameterType::Trigger: return "Trigger";
    }
    return "Float";
}

// The position found here is what transitions and defaultState store, so the order of states must
// not change once a controller is read. The comparison is exact, including case.
int AnimatorController::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Conditions and speedParameter keep this position, so the parameters have to be in place before
// either is read.
int AnimatorController::FindParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

// Reads one controller description. The first problem met is kept (its place and what is wrong)
// and every step after it returns at once, so nothing is built on a bad value.
class ControllerReader {
public:
    explicit ControllerReader(AnimatorController& c) : c_(c) {}

    // The order of these calls matters: a state's speedParameter is looked up among the
    // parameters, and defaultState and the transitions are looked up among the states. Without a
    // defaultState the index stays 0, the first state listed. On a problem the controller is left
    // partly filled, and the caller must drop it.
    Status Read(const json& j, const std::string& fallbackName) {
        OnlyKeys(j, "", {"name", "parameters", "defaultState", "states", "transitions"});
        c_.name = Text(j, "name", "", fallbackName);
        ReadParameters(j);
        ReadStates(j);
        if (ok() && j.contains("defaultState")) c_.defaultState = StateRef(j, "defaultState", "", false);
        ReadTransitions(j);
        return problem_;
    }

private:
    bool ok() const { return problem_.ok(); }
    // Returns nothing, so that void readers can write "return Bad(...)" to report and leave in one
    // statement.
    void Bad(const std::string& where, const std::string& what) {
        if (ok()) problem_ = Status::At(where, what);
    }

    // Refusing unknown keys makes a misspelling show up: "lenght" on a state is reported, where it
    // would otherwise leave the length at its default of 1. It also proves that the value is an
    // object before the other readers look into it.
    void OnlyKeys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
        if (!ok()) return;
        if (!j.is_object()) return Bad(where, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) return Bad(JoinPlace(where, it.key()), "unknown key");
        }
    }

    // An absent key gives the fallback, and is a problem only when required. A key that is present
    // with another type is a problem either way, so callers must check ok() before relying on the
    // result.
    std::string Text(const json& j, const char* key, const std::string& where, const std::string& fallback = "",
                     bool required = false) {
        if (!ok()) return fallback;
        if (!j.contains(key)) {
            if (required) Bad(JoinPlace(where, key), "missing");
            return fallback;
        }
        if (!j[key].is_string()) {
            Bad(JoinPlace(where, key), "expected a text");
            return fallback;
        }
        return j[key].get<std::string>();
    }

    float Number(const json& j, const char* key, const std::string& where, float fallback) {
        if (!ok() || !j.contains(key)) return fallback;
        // Lets a Bool or Trigger parameter write its default as true or false: true becomes 1 and
        // false becomes 0.
        if (j[key].is_boolean()) return j[key].get<bool>() ? 1.0f : 0.0f;
        if (!j[key].is_number()) {
            Bad(JoinPlace(where, key), "expected a number");
            return fallback;
        }
        Result<float> f = FloatOf(j[key]);
        if (!f) {
            // Assigned directly to keep the conversion's own message, with this key added as its
            // place. The ok() test at the top means no earlier problem is overwritten.
            problem_ = f.status().Within("", JoinPlace(where, key));
            return fallback;
        }
        return *f;
    }

    // Stricter than Number: 0 and 1 are refused here.
    bool Flag(const json& j, const char* key, const std::string& where, bool fallback) {
        if (!ok() || !j.contains(key)) return fallback;
        if (!j[key].is_boolean()) {
            Bad(JoinPlace(where, key), "expected true or false");
            return fallback;
        }
        return j[key].get<bool>();
    }

    template <class E>
    E Choice(const json& j, const char* key, const std::string& where, E fallback,
             std::initializer_list<std::pair<const char*, E>> names) {
        if (!ok() || !j.contains(key)) return fallback;
        // If the value is not a text, Text has already recorded that. The Bad call after the loop
        // then changes nothing, and the first message stands.
        std::string s = Text(j, key, where);
        std::string all;
        for (const auto& [n, v] : names) {
            if (s == n) return v;
            all += all.empty() ? n : std::string(", ") + n;
        }
        Bad(JoinPlace(where, key), "unknown value \"" + s + "\" (expected one of " + all + ")");
        return fallback;
    }

    // A state by name; -1 for "Any" where allowed. Only meaningful while ok().
    int StateRef(const json& t, const char* key, const std::string& at, bool allowAny) {
        std::string n = Text(t, key, at, "", true);
        if (!ok()) return 0;
        // Tested before the lookup, so in "from" the word "Any" means the wildcard even if a state
        // has that name. In "to" and "defaultState" it is looked up like other names.
        if (allowAny && n == "Any") return -1;
        int s = c_.FindState(n);
        if (s < 0) {
            Bad(JoinPlace(at, key), "no state \"" + n + "\"");
            // Only a filler; ok() is false by now, and the index must not be used.
            return 0;
        }
        return s;
    }

    void ReadParameters(const json& j) {
        if (!ok() || !j.contains("parameters")) return;
        if (!j["parameters"].is_array()) return Bad("parameters", "expected an array");
        for (size_t i = 0; i < j["parameters"].size() && ok(); ++i) {
            const json& p = j["parameters"][i];
            std::string at = "parameters[" + std::to_string(i) + "]";
            OnlyKeys(p, at, {"name", "type", "default"});
            AnimatorParameterDef d;
            d.name = Text(p, "name", at, "", true);
            d.type = Choice(p, "type", at, AnimatorParameterType::Float,
                            {{"Float", AnimatorParameterType::Float}, {"Int", AnimatorParameterType::Int},
                             {"Bool", AnimatorParameterType::Bool}, {"Trigger", AnimatorParameterType::Trigger}});
            // Flags are reduced to 0 or 1 just below, so a Bool with a default of 5 starts at 1,
            // while numeric types keep the number given.
            d.defaultValue = Number(p, "default", at, 0);
            if (d.type == AnimatorParameterType::Bool || d.type == AnimatorParameterType::Trigger)
                d.defaultValue = d.defaultValue != 0 ? 1.0f : 0.0f;
            if (!ok()) return;
            // Lookups return the first match, so a second parameter of the same name could never
            // be reached.
            if (c_.FindParameter(d.name) >= 0) return Bad(at + ".name", "parameter \"" + d.name + "\" is listed twice");
            c_.parameters.push_back(d);
        }
    }

    void ReadBehaviours(AnimatorStateDef& d, const json& s, const std::string& at) {
        if (!s.contains("behaviours")) return;
        if (!s["behaviours"].is_array()) return Bad(at + ".behaviours", "expected an array of state hooks");
        for (size_t k = 0; k < s["behaviours"].size() && ok(); ++k) {
            const json& b = s["behaviours"][k];
            std::string bat = at + ".behaviours[" + std::to_string(k) + "]";
            if (!b.is_object()) return Bad(bat, "expected {\"type\": ..., fields...}");
            StateBehaviourDef def;
            def.type = Text(b, "type", bat, "", true);
            if (!ok()) return;
            json fields = b;
            // What is left after removing "type" is the hook's own fields, which are handed to its
            // creation and then kept for later use.
            fields.erase("type");
            // Made once here so a bad type or field shows up when the file is read.
            Result<std::unique_ptr<StateMachineBehaviour>> hook = CreateStateMachineBehaviour(def.type, &fields);
            if (!hook) {
                problem_ = hook.status().Within("", bat);
                return;
            }
            // The fields are moved away here, so this has to come after the trial creation that
            // reads them. The trial hook itself is dropped at the end of the loop step.
            def.fields = std::make_shared<const json>(std::move(fields));
            d.behaviours.push_back(std::move(def));
        }
    }

    void ReadStates(const json& j) {
        if (!ok()) return;
        // At least one state is required, which keeps the default index of 0 valid.
        if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
            return Bad("states", "expected a non-empty array of states");
        for (size_t i = 0; i < j["states"].size() && ok(); ++i) {
            const json& s = j["states"][i];
            std::string at = "states[" + std::to_string(i) + "]";
            OnlyKeys(s, at, {"name", "clip", "length", "loop", "speed", "speedParameter", "behaviours"});
            AnimatorStateDef d;
            d.name = Text(s, "name", at, "", true);
            if (!ok()) return;
            if (c_.FindState(d.name) >= 0) return Bad(at + ".name", "state \"" + d.name + "\" is listed twice");
            d.clip = Text(s, "clip", at, d.name);
            d.length = Number(s, "length", at, 1);
            // Written as a negated comparison so that a NaN is refused along with 0 and negative
            // lengths.
            if (ok() && !(d.length > 0)) return Bad(at + ".length", "expected a length above 0 seconds");
            d.loop = Flag(s, "loop", at, false);
            d.speed = Number(s, "speed", at, 1);
            if (ok() && s.contains("speedParameter")) {
                std::string p = Text(s, "speedParameter", at);
                d.speedParameter = c_.FindParameter(p);
                // The test for a missing parameter must come first, since -1 cannot be used as an
                // index.
                if (d.speedParameter < 0 || c_.parameters[d.speedParameter].type != AnimatorParameterType::Float)
                    return Bad(at + ".speedParameter", "no Float parameter \"" + p + "\"");
            }
            ReadBehaviours(d, s, at);
            if (ok()) c_.states.push_back(std::move(d));
        }
    }

    void ReadCondition(AnimatorTransitionDef& d, const json& cj, const std::string& cat) {
        OnlyKeys(cj, cat, {"parameter", "mode", "threshold"});
        AnimatorCondition cond;
        std::string p = Text(cj, "parameter", cat, "", true);
        if (!ok()) return;
        cond.parameter = c_.FindParameter(p);
        if (cond.parameter < 0) return Bad(cat + ".parameter", "no parameter \"" + p + "\"");
        cond.mode = Choice(cj, "mode", cat, AnimatorConditionMode::If,
                           {{"If", AnimatorConditionMode::If}, {"IfNot", AnimatorConditionMode::IfNot},
                            {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
                            {"Equals", AnimatorConditionMode::Equals}, {"NotEqual", AnimatorConditionMode::NotEqual}});
        cond.threshold = Number(cj, "threshold", cat, 0);
        if (!ok()) return;
        AnimatorParameterType pt = c_.parameters[cond.parameter].type;
        bool flag = pt == AnimatorParameterType::Bool || pt == AnimatorParameterType::Trigger;
        bool flagMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
        // Flags go only with If and IfNot, numbers only with the comparing modes. Since a missing
        // mode means If, a condition on an Int or Float parameter has to state its mode: leaving
        // it out for an Int is reported here.
        if (flag != flagMode)
            return Bad(cat + ".mode",
                       std::string("mode does not suit the ") + ParameterTypeName(pt) + " parameter \"" + p + "\"");
        // Exact equality is refused for floats, where rounding makes it unreliable; Int parameters
        // may use it.
        if (pt == AnimatorParameterType::Float &&
            (cond.mode == AnimatorConditionMode::Equals || cond.mode == AnimatorConditionMode::NotEqual))
            return Bad(cat + ".mode", "Float parameters take Greater or Less");
        d.conditions.push_back(cond);
    }

    void ReadTransitions(const json& j) {
        if (!ok() || !j.contains("transitions")) return;
        if (!j["transitions"].is_array()) return Bad("transitions", "expected an array");
        for (size_t i = 0; i < j["transitions"].size() && ok(); ++i) {
            const json& t = j["transitions"][i];
            std::string at = "transitions[" + std::to_string(i) + "]";
            OnlyKeys(t, at, {"from", "to", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset",
                             "canTransitionToSelf", "conditions"});
            if (!ok()) return;
            AnimatorTransitionDef d;
            d.from = StateRef(t, "from", at, true);
            d.to = StateRef(t, "to", at, false);
            // Giving an exitTime is enough to switch it on: "exitTime": 0.9 alone yields true and
            // 0.9. An explicit "hasExitTime": false still wins, and "hasExitTime": true alone
            // waits for 1, the end of the clip.
            d.hasExitTime = Flag(t, "hasExitTime", at, t.contains("exitTime"));
            d.exitTime = Number(t, "exitTime", at, 1);
            // A negative duration is taken as 0, an immediate change, and is not reported.
            d.duration = std::max(0.0f, Number(t, "duration", at, 0));
            d.fixedDuration = Flag(t, "fixedDuration", at, true);
            d.offset = Number(t, "offset", at, 0);
            d.canTransitionToSelf = Flag(t, "canTransitionToSelf", at, false);
            if (ok() && t.contains("conditions")) {
                if (!t["conditions"].is_array()) return Bad(at + ".conditions", "expected an array");
                for (size_t k = 0; k < t["conditions"].size() && ok(); ++k)
                    ReadCondition(d, t["conditions"][k], at + ".conditions[" + std::to_string(k) + "]");
            }
            // After a failed lookup from and to hold the filler 0, so leaving here keeps a bad
            // transition from being attached to the first state.
            if (!ok()) return;
            // An empty conditions array counts as having none. With neither conditions nor an exit
            // time, nothing would hold the transition back.
            if (!d.hasExitTime && d.conditions.empty()) return Bad(at, "a transition needs conditions or an exit time");
            // Taken before the push, so it is the position this transition is about to get.
            // Indices stay valid when the vector grows, which pointers would not.
            int index = static_cast<int>(c_.transitions.size());
            if (d.from < 0) c_.anyStateTransitions.push_back(index);
            else c_.states[d.from].transitions.push_back(index);
            c_.transitions.push_back(std::move(d));
        }
    }

    AnimatorController& c_;
    Status problem_;
};

// The names in loaded are only meaningful for the content folder in dir; Load empties the map when
// the folder changes.
struct Cache {
    std::string dir;
    std::map<std::string, std::shared_ptr<AnimatorController>> loaded;
};
Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

Result<std::shared_ptr<AnimatorController>> AnimatorController::FromJson(const json& j, const std::string& name) {
    auto c = std::make_shared<AnimatorController>();
    HR_TRY(ControllerReader(*c).Read(j, name));
    // Set only after a successful read. source() dereferences this pointer without a test, so it
    // must be filled before the controller is handed out.
    c->source_ = std::make_shared<const json>(j);
    return c;
}

Result<std::shared_ptr<AnimatorController>> AnimatorController::Load(const std::string& name) {
    Cache& c = cache();
    if (c.dir != Content::Dir()) {
        // Only the cache lets go of its controllers; those still held elsewhere live on through
        // their shared pointers.
        c.loaded.clear();
        c.dir = Content::Dir();
    }
    if (auto it = c.loaded.find(name); it != c.loaded.end()) return it->second;
    std::string file;
    json j;
    HR_TRY(ReadContentJson("animators", "animator controller", name, j, &file));
    Result<std::shared_ptr<AnimatorController>> ctrl = FromJson(j, name);
    // FromJson knows places only within the description, so the file is added here. Failures are
    // not cached, and the next Load of that name reads the file again.
    if (!ctrl) return ctrl.status().Within(file, "");
    (*ctrl)->isAsset_ = true;
    c.loaded[name] = *ctrl;
    return ctrl;
}

// The folder name is kept, but with the map empty the next Load reads from disk even if the folder
// is the same.
void AnimatorController::ClearCache() { cache().loaded.clear(); }

}  // namespace hr
