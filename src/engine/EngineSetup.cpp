#include "EngineSetup.h"

#include "anim/AnimModule.h"
#include "audio/AudioModule.h"
#include "core/Random.h"
#include "core/Runtime.h"
#include "core/GameObject.h"
#include "physics/MeshCollider.h"
#include "physics/PhysicsModule.h"
#include "platform/PlatformModule.h"
#include "platform/Prefs.h"
#include "reflect/CoreTypes.h"
#include "render/MeshRenderer.h"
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
    RegisterPlatformTypes(), InstallPlatform();
    // Mesh colliders take the bounds of the mesh their object draws.
    MeshCollider::SetBoundsSource([](const GameObject& object, Vector3* center, Vector3* size) {
        auto* r = object.GetComponent<MeshRenderer>();
        if (!r || !r->mesh) return false;
        *center = r->mesh->bounds().center;
        *size = r->mesh->bounds().size;
        return true;
    });
    Runtime::AddResetHook([] { Random::ResetForTests(); });
    // Saved settings are written at the end of every frame that changed them.
    Runtime::Get().AddHook(FramePhase::EndOfFrame, [] { Prefs::FlushIfDirty(); });
}

}  // namespace hr
