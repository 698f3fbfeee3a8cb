#include "EngineSetup.h"

#include "anim/AnimModule.h"
#include "audio/AudioModule.h"
#include "core/Random.h"
#include "core/Runtime.h"
#include "core/GameObject.h"
#include "physics/MeshCollider.h"
#include "physics/Physics.h"
#include "physics/PhysicsModule.h"
#include "platform/PlatformModule.h"
#include "platform/Prefs.h"
#include "reflect/CoreTypes.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "render/RenderModule.h"
#include "tween/TweenModule.h"
#include "ui/EventSystem.h"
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
    // Presses that hit no widget go to the nearest collider along the main camera's ray.
    EventSystem::SetWorldPicker([](const Vector2& screenPoint) -> GameObject* {
        Camera* cam = Camera::main();
        if (!cam) return nullptr;
        Vector3 origin, dir;
        cam->ScreenPointToRay(screenPoint, &origin, &dir);
        RaycastHit hit;
        if (!Physics::Raycast(origin, dir, hit, cam->farClipPlane, cam->cullingMask & Physics::DefaultRaycastLayers))
            return nullptr;
        Collider* c = hit.collider.get();
        return c ? c->gameObject() : nullptr;
    });
    Runtime::AddResetHook([] { Random::ResetForTests(); });
    // Saved settings are written at the end of every frame that changed them.
    Runtime::Get().AddHook(FramePhase::EndOfFrame, [] { Prefs::FlushIfDirty(); });
}

}  // namespace hr
