#include "EngineSetup.h"

#include "anim/AnimModule.h"
#include "audio/AudioModule.h"
#include "core/Random.h"
#include "core/Runtime.h"
#include "physics/PhysicsModule.h"
#include "platform/Prefs.h"
#include "reflect/CoreTypes.h"
#include "render/RenderModule.h"
#include "tween/TweenModule.h"
#include "ui/UIModule.h"

namespace hr {

void InitEngine() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterCoreTypes();
    RegisterTweenTypes(), InstallTweens();
    RegisterRenderTypes(), InstallRender();
    RegisterAnimTypes(), InstallAnim();
    RegisterUITypes(), InstallUI();
    RegisterPhysicsTypes(), InstallPhysics();
    RegisterAudioTypes(), InstallAudio();
    Runtime::AddResetHook([] { Random::ResetForTests(); });
    // Saved settings are written at the end of every frame that changed them.
    Runtime::Get().AddHook(FramePhase::EndOfFrame, [] { Prefs::FlushIfDirty(); });
}

}  // namespace hr
