// Registration of the animator and the clip player, their asset kinds and their frame work.
#include "anim/AnimModule.h"

#include "anim/AnimInternal.h"
#include "anim/Animation.h"
#include "anim/Animator.h"
#include "core/Runtime.h"
#include "reflect/Json.h"

namespace hr {
namespace {

// Null clears the controller, a string loads one by name, and an object is parsed in place. `out`
// is assigned only after a successful load, so a failed read leaves the earlier controller where
// it was.
Status ReadController(void* value, const void* jp, const std::string&) {
    const json& j = *static_cast<const json*>(jp);
    auto& out = *static_cast<std::shared_ptr<AnimatorController>*>(value);
    if (j.is_null()) {
        out = nullptr;
        return {};
    }
    Result<std::shared_ptr<AnimatorController>> c =
        j.is_string() ? AnimatorController::Load(j.get<std::string>())
        : j.is_object()
            ? AnimatorController::FromJson(j, "inline controller")
            : Result<std::shared_ptr<AnimatorController>>(
                  Problem{"", "", "expected a controller name or a controller description object"});
    if (!c) return c.status();
    out = *c;
    return {};
}

// Mirrors ReadController: an asset goes out as its name and an inline controller as its source
// description, so each form reads back through the branch it came from.
void WriteController(const void* value, void* jp) {
    json& j = *static_cast<json*>(jp);
    const auto& c = *static_cast<const std::shared_ptr<AnimatorController>*>(value);
    if (!c) j = nullptr;
    else if (c->isAsset()) j = c->name;
    else j = c->source();
}

// A bare string gives a clip of length 1 that does not loop. An object keeps those defaults for
// absent keys: {"name": "Dance1", "length": 2} reads as a two-second clip with loop false.
Status ReadClip(void* value, const void* jp, const std::string&) {
    const json& j = *static_cast<const json*>(jp);
    auto& out = *static_cast<AnimationClip*>(value);
    if (j.is_null()) {
        out = AnimationClip{};
        return {};
    }
    if (j.is_string()) {
        out = AnimationClip{j.get<std::string>(), 1, false};
        return {};
    }
    if (!j.is_object()) return Status::At("", "expected a clip name or {\"name\", \"length\", \"loop\"}");
    // Filled separately and copied to `out` at the end, so an error at a later key cannot leave a
    // half-read clip behind.
    AnimationClip c;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        // Tried on each key's value but consulted only for "length", so a failed conversion of a
        // name is harmless. A length of 0 or less falls through to the "wrong kind of value"
        // error, which keeps divisions by length valid.
        Result<float> f = FloatOf(*it);
        if (k == "name" && it->is_string()) c.name = it->get<std::string>();
        else if (k == "length" && f && *f > 0) c.length = *f;
        else if (k == "loop" && it->is_boolean()) c.loop = it->get<bool>();
        else if (k == "name" || k == "length" || k == "loop") return Status::At(k, "wrong kind of value");
        else return Status::At(k, "unknown clip key \"" + k + "\"");
    }
    out = c;
    return {};
}

void WriteClip(const void* value, void* jp) {
    const auto& c = *static_cast<const AnimationClip*>(value);
    *static_cast<json*>(jp) = c.empty() ? json(nullptr) : json{{"name", c.name}, {"length", c.length}, {"loop", c.loop}};
}

// Static storage keeps the pointers given to RegisterCustom valid for the whole run.
CustomOps controllerOps{"AnimatorController", &ReadController, &WriteController};
CustomOps clipOps{"AnimationClip", &ReadClip, &WriteClip};

}  // namespace

void RegisterAnimTypes() {
    RegisterCustom<std::shared_ptr<AnimatorController>>(&controllerOps);
    RegisterCustom<AnimationClip>(&clipOps);
    RegisterEnum<AnimatorParameterType>("AnimatorParameterType", {"Float", "Int", "Bool", "Trigger"});
    RegisterEnum<AnimatorUpdateMode>("AnimatorUpdateMode", {"Normal", "UnscaledTime"});
    RegisterRecord<AnimatorParameter>("AnimatorParameter", &AnimatorParameter::Bind);
    RegisterRecord<AnimatorStateInfo>("AnimatorStateInfo", &AnimatorStateInfo::Bind);
    RegisterRecord<AnimatorTransitionInfo>("AnimatorTransitionInfo", &AnimatorTransitionInfo::Bind);
    detail::RegisterStateBehaviourBase();
    RegisterComponent<Animator, Behaviour>("Animator", &Animator::Bind);
    RegisterComponent<Animation, Behaviour>("Animation", &Animation::Bind);
}

void InstallAnim() {
    // After the scripts' Update, like the engine's animator update; tweens share this phase.
    Runtime::Get().AddHook(FramePhase::AfterUpdate, [] {
        // Animators go first, so a clip that a state hook starts on an enabled player already
        // advances in the same frame.
        detail::AdvanceAnimators();
        detail::AdvanceClipPlayers();
    });
    Runtime::AddResetHook([] { AnimatorController::ClearCache(); });
}

}  // namespace hr
