/*
 * Counts boarding racers until they match the race's car list, then runs the departure and, after
 * a wait, the end of the race. CountTrigger leads to StopMovement through a delayed invoke, and
 * StopMovement starts both the path tween and the finishing routine. The race controller, camera
 * and UI are reached through their static instances, each checked for null, so a missing one skips
 * only its own step.
 */
#include "game/setpieces/Ship.h"

#include <string>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "game/flow/UiManager.h"
#include "game/race/CamPathScript.h"
#include "game/race/TweenController.h"
#include "render/Camera.h"
#include "ui/Image.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"
#include "tween/Tween.h"

namespace hr::game {

// CountTrigger invokes StopMovement by its name string, so the two spellings must stay alike.
void Ship::Bind(TypeBuilder<Ship>& b) {
    b.Static("instance", &Ship::instance)
        .Field("wayPoints", &Ship::wayPoints)
        .Field("_time", &Ship::_time)
        .Field("LevelCompleteAfterSeconds", &Ship::LevelCompleteAfterSeconds)
        .Field("lookAtWaypoints", &Ship::lookAtWaypoints)
        .Field("test", &Ship::test)
        .Field("particles", &Ship::particles)
        .Field("count", &Ship::count)
        .Field("allReached", &Ship::allReached)
        .Field("allowMove", &Ship::allowMove)
        .Field("isWin", &Ship::isWin)
        .Method("CountTrigger", &Ship::CountTrigger)
        .Method("StopMovement", &Ship::StopMovement);
}

void Ship::Start() {
    for (const Ref<GameObject>& p : particles)
        if (p) p->SetActive(false);
    instance = this;
    // A test departure only starts the tween: allowMove stays false and no finish is scheduled.
    if (test) Depart();
}

void Ship::OnDestroy() {
    // Cleared only if it still points here, since another Ship's Start may have replaced it.
    if (instance.get() == this) instance = nullptr;
}

void Ship::CountTrigger() {
    ++count;
    Log("count " + std::to_string(count));
    const TweenController* race = TweenController::instance.get();
    // Equality lets the group through once: with 3 cars the third call passes, and a fourth makes
    // count 4 and stops here.
    if (!race || count != static_cast<int>(race->oppCars.size())) return;
    ShowWinParticles();
    allReached = true;
    Invoke("StopMovement", 1);
}

void Ship::StopMovement() {
    if (allowMove) return;  // the invoke and the gunmen's blast may both ask
    for (const Ref<GameObject>& p : particles)
        if (p) p->SetActive(true);
    if (TweenController* race = TweenController::instance.get()) race->SetEnabled(false);
    allowMove = true;
    Depart();
    StartRoutine(FinishAfterDeparture());
}

/// Along the path from where the vehicle stands, linearly, in its parent's space.
void Ship::Depart() {
    // Without waypoints the vehicle stays put, but StopMovement still starts the routine that ends
    // the race.
    if (wayPoints.empty()) return;
    PathDef path;
    path.moveToPath = true;
    path.orientToPath = lookAtWaypoints;
    TweenDef def;
    def.time = _time;
    def.easeType = EaseType::linear;
    def.isLocal = true;
    def.lookTime = 0.25f;
    Tween::MoveOnPath(gameObject(), wayPoints, path, def);
}

Routine Ship::FinishAfterDeparture() {
    co_await wait_seconds(LevelCompleteAfterSeconds);
    isWin = true;
    if (UiManager* ui = UiManager::instance.get())
        if (Image* bar = ui->fillBar.get()) bar->SetFillAmount(1);
    // StopMovement has already disabled the controller; finishRace() is called on it directly all
    // the same.
    if (TweenController* race = TweenController::instance.get()) race->finishRace();
    StopRaceCamera();
    Log("Fin");
}

void Ship::OnTriggerEnter(Collider* other) {
    // This can stop the camera before the finish does; disabling it again later changes nothing.
    if (other && other->CompareTag("stopCam")) StopRaceCamera();
}

/// The race camera stops following and stays where it is.
void Ship::StopRaceCamera() {
    if (CamPathScript* camera = CamPathScript::instance.get()) camera->SetEnabled(false);
}

/// The game flow's win particles go in front of the race camera's main camera, placed as their
/// template is placed in the world.
void Ship::ShowWinParticles() {
    UiManager* ui = UiManager::instance.get();
    // The UI's win effect, not the vehicle's own particles list.
    GameObject* particles = ui ? ui->winParticles.get() : nullptr;
    const CamPathScript* race = CamPathScript::instance.get();
    Transform* main = race ? race->mainCamTransform.get() : nullptr;
    if (!main && Camera::main()) main = Camera::main()->transform();
    if (!particles || !main) return;
    const GameObject* tpl = ui->winParticlesTemplate.get();
    particles->transform()->SetParent(main, false);
    // Set after parenting, so the template's world position becomes an offset from the camera: (0,
    // 1, 5) means 1 up and 5 ahead.
    particles->transform()->SetLocalPosition(tpl ? tpl->transform()->position() : vec3::zero);
    particles->transform()->SetLocalRotation(Identity());
    particles->SetActive(true);
}

}  // namespace hr::game
