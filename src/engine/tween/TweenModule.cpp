// Engine start-up of the tween module: enum names for scene files and the frame hook.
#include "tween/TweenModule.h"

#include "core/Runtime.h"
#include "reflect/Registry.h"
#include "tween/Easing.h"
#include "tween/Tween.h"
#include "tween/TweenStore.h"

namespace hr {

// Connects tweens to the engine's reflection registry and frame loop. The two functions are
// independent of each other, and only the installer guards itself against repeated calls.
void RegisterTweenTypes() {
    // No values are given, so a name's place in the list is all that can tie it to an enumerator.
    RegisterEnum<EaseType>(
        "EaseType",
        {"easeInQuad",   "easeOutQuad",   "easeInOutQuad",   "easeInCubic",   "easeOutCubic",   "easeInOutCubic",
         "easeInQuart",  "easeOutQuart",  "easeInOutQuart",  "easeInQuint",   "easeOutQuint",   "easeInOutQuint",
         "easeInSine",   "easeOutSine",   "easeInOutSine",   "easeInExpo",    "easeOutExpo",    "easeInOutExpo",
         "easeInCirc",   "easeOutCirc",   "easeInOutCirc",   "linear",        "spring",         "easeInBounce",
         "easeOutBounce", "easeInOutBounce", "easeInBack",   "easeOutBack",   "easeInOutBack",  "easeInElastic",
         "easeOutElastic", "easeInOutElastic", "punch"});
    RegisterEnum<LoopType>("LoopType", {"none", "loop", "pingPong"});
}

void InstallTweens() {
    static bool installed = false;
    // A second hook would step tweens twice a frame.
    if (installed) return;
    installed = true;
    Runtime::Get().AddHook(FramePhase::AfterUpdate, [] { UpdateTweens(); });
    Runtime::AddResetHook([] { tweens::ResetStore(); });
}

}  // namespace hr
