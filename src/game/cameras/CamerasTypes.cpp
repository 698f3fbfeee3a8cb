/*
 * Registers the camera components under their string names, each with Behaviour as its base.
 */
#include "game/cameras/CamerasTypes.h"

#include "game/cameras/CamController.h"
#include "game/cameras/CustomFollow.h"
#include "game/cameras/LabelLookAt.h"
#include "game/cameras/LookAt.h"
#include "game/cameras/StopCamera.h"
#include "reflect/Registry.h"

namespace hr::game {

void RegisterCamerasTypes() {
    // Each call passes the component's own Bind, which lists the fields and methods reachable by
    // name; a new camera component needs its own line here.
    RegisterComponent<CustomFollow, Behaviour>("CustomFollow", &CustomFollow::Bind);
    RegisterComponent<CamController, Behaviour>("CamController", &CamController::Bind);
    RegisterComponent<LookAt, Behaviour>("LookAt", &LookAt::Bind);
    RegisterComponent<LabelLookAt, Behaviour>("LabelLookAt", &LabelLookAt::Bind);
    RegisterComponent<StopCamera, Behaviour>("StopCamera", &StopCamera::Bind);
}

}  // namespace hr::game
