// The race camera.
//
// [SECTION] Registration and lifecycle
// [SECTION] Each frame: shake, start-screen drift, the rig's fraction along its path
// [SECTION] After each frame: crash view, chase, tutorial view
// [SECTION] Views
// [SECTION] Effects and receivers
#include "game/race/CamPathScript.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "game/character/CharStateScript.h"
#include "game/flow/UiManager.h"
#include "game/race/CarPositionStatus.h"
#include "game/race/TweenController.h"
#include "game/setpieces/Ship.h"
#include "reflect/Registry.h"
#include "render/Camera.h"
#include "tween/PathCurve.h"
#include "tween/Tween.h"

namespace hr::game {
namespace {

TweenDef Timed(float seconds, EaseType ease, bool local = true) {
    TweenDef def;
    def.time = seconds;
    def.easeType = ease;
    def.isLocal = local;
    return def;
}

/// Where a chase puts its camera: `distance` behind `point` along the heading `yaw`, at `y`.
Vector3 Behind(const Vector3& point, float yaw, float distance, float y) {
    Vector3 p = point - Rotate(Euler(0, yaw, 0), vec3::forward) * distance;
    p.y = y;
    return p;
}

/// Where a content problem is: the scene file and the object's path.
std::string PlaceOf(const GameObject* go) {
    const Scene* scene = go->scene();
    std::string file = scene && !scene->path.empty() ? scene->path + ": " : "";
    return file + go->Path() + ": CamPathScript: ";
}

}  // namespace

// ---- [SECTION] Registration and lifecycle ---------------------------------------------------------

void CamPathScript::Bind(TypeBuilder<CamPathScript>& b) {
    using T = CamPathScript;
    b.Field("perfectBlast", &T::perfectBlast)
        .Field("increaseFlyingPowerEffect", &T::increaseFlyingPowerEffect)
        .Field("increaseBlastPowerEffect", &T::increaseBlastPowerEffect)
        .Field("camWaypoints", &T::camWaypoints)
        .Field("mainCamTransform", &T::mainCamTransform)
        .Field("target", &T::target)
        .Field("distance", &T::distance)
        .Field("height", &T::height)
        .Field("rotationDamping", &T::rotationDamping)
        .Field("heightDamping", &T::heightDamping)
        .Field("wantedRotationAngle", &T::wantedRotationAngle)
        .Field("targetPos", &T::targetPos)
        .Field("helpEnabled", &T::helpEnabled)
        .Field("lookPoints", &T::lookPoints)
        .Field("toPoint", &T::toPoint)
        .Field("currentToPoint", &T::currentToPoint)
        .Field("finishPoint", &T::finishPoint)
        .Field("normalFollow", &T::normalFollow)
        .Field("crashTarget", &T::crashTarget)
        .Field("ogHeight", &T::ogHeight)
        .Field("ogDistance", &T::ogDistance)
        .Field("cam", &T::cam)
        .Field("vehicleFollowSpeed", &T::vehicleFollowSpeed)
        .Field("camTransform", &T::camTransform)
        .Field("shakeDuration", &T::shakeDuration)
        .Field("shakeAmount", &T::shakeAmount)
        .Field("decreaseFactor", &T::decreaseFactor)
        .Field("originalPos", &T::originalPos)
        .Field("pathPercentage", &T::pathPercentage)
        .Field("accelFOV", &T::accelFOV)
        .Field("initFOV", &T::initFOV)
        .Field("startWait", &T::startWait)
        .Static("instance", &T::instance);
    b.Method("resetToNormalCam", &T::resetToNormalCam)
        .Method("showHelpCam", &T::showHelpCam)
        .Method("stopHelpCam", &T::stopHelpCam)
        .Method("countDownCam", &T::countDownCam)
        .Method("showFinishCam", &T::showFinishCam)
        .Method("delayFinishLook", &T::delayFinishLook)
        .Method("perfectDriftBlast", &T::perfectDriftBlast)
        .Method("playerMoveCamEffect", &T::playerMoveCamEffect)
        .Method("resetFOV", &T::resetFOV)
        .Method("setFOV", &T::setFOV)
        .Method("changeToPoint", &T::changeToPoint)
        .Method("setHeight", &T::setHeight)
        .Method("setDistance", &T::setDistance)
        .Method("resetCamParent", &T::resetCamParent)
        .Method("turnOff_DriftMapCam", &T::turnOff_DriftMapCam)
        .Method("playerLanded", &T::playerLanded);
}

void CamPathScript::Awake() {
    if (!camTransform) camTransform = mainCamTransform;
    instance = this;
    helpEnabled = false;
    normalFollow = true;
    vehicleFollowSpeed /= 10000;
    lookPoints = {Vector3(5, 3, 10), Vector3(2, 0.5f, 0), Vector3(-4.75f, 3, 9), Vector3(-5, -0.25f, 2.7f),
                  Vector3(Random::Range(-6.0f, 6.0f), Random::Range(1.0f, 5.0f), Random::Range(-2.5f, 10.0f))};
    ogHeight = height;
    ogDistance = distance;
}

void CamPathScript::OnEnable() {
    if (Transform* shaken = camTransform.get()) originalPos = shaken->localPosition();
}

void CamPathScript::Start() {
    GameObject* main = MainCamera();
    if (!main) Log(PlaceOf(gameObject()) + "mainCamTransform is not set; the rig moves without a camera");
    Camera* lens = main ? main->GetComponent<Camera>() : nullptr;
    if (main && !lens) lens = main->GetComponentInChildren<Camera>();
    cam = lens;
    initFOV = lens ? lens->fieldOfView : 0;
    wantedRotationAngle = 0;
    pathPercentage = 0;
    size_t waypointsSet = 0;
    for (const Ref<Transform>& w : camWaypoints) waypointsSet += w ? 1 : 0;
    if (waypointsSet < 2 || waypointsSet != camWaypoints.size())
        Log(PlaceOf(gameObject()) + "camWaypoints has " + std::to_string(waypointsSet) + " of " +
            std::to_string(camWaypoints.size()) + " waypoints set; the rig's path needs at least two, all set");

    finishPoint = GameObject::FindWithTag("FinishCam");
    if (!finishPoint) {
        Log(PlaceOf(gameObject()) + "the scene has no object tagged \"FinishCam\"; the camera's start stops here");
        return;
    }
    changeToPoint();
    if (GameObject* blast = perfectBlast.get()) blast->SetActive(false);
    startWait = 0;
    StartRoutine(WatchPlayerRacer());
}

/// A second after the start, the crash view learns whom to watch: the player racer, if the race
/// has one.
Routine CamPathScript::WatchPlayerRacer() {
    co_await wait_seconds(1);
    TweenController* race = TweenController::instance.get();
    if (!race || !race->playerCar.car) co_return;
    CharStateScript* character = race->playerCar.charState.get();
    GameObject* moving = character ? character->movingCharacter.get() : nullptr;
    crashTarget = moving ? moving->transform() : nullptr;
    if (CarPositionStatus* status = race->playerCar.carPos.get()) {
        landingSource_ = status;
        landingToken_ = status->OnCarLanding.Subscribe([self = Ref<CamPathScript>(this)] {
            if (CamPathScript* c = self.get()) c->playerLanded();
        });
    }
}

void CamPathScript::OnDestroy() {
    if (CarPositionStatus* status = landingSource_.get()) status->OnCarLanding.Unsubscribe(landingToken_);
    if (instance.get() == this) instance = nullptr;
}

bool CamPathScript::StartScreenShowing() {
    const UiManager* ui = UiManager::instance.get();
    return ui && !ui->startRace;
}

bool CamPathScript::GroupAboardShip() {
    const Ship* ship = Ship::instance.get();
    return ship && ship->allReached;
}

GameObject* CamPathScript::MainCamera() const {
    Transform* t = mainCamTransform.get();
    return t ? t->gameObject() : nullptr;
}

/// The drift and the help views look at the object that carries the target (the racer itself).
GameObject* CamPathScript::TargetParent() const {
    Transform* t = target.get();
    Transform* parent = t ? t->parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}

// ---- [SECTION] Each frame: shake, start-screen drift, the rig's fraction along its path -------------

void CamPathScript::Update() {
    Shake();
    if (!target) return;
    if (StartScreenShowing() && normalFollow) PreRaceDrift();
    FollowFraction();
    pathPoints_.clear();
    for (const Ref<Transform>& w : camWaypoints)
        if (Transform* t = w.get()) pathPoints_.push_back(t->position());
    targetPos = PointOnPath(pathPoints_, pathPercentage);
}

/// Jitters camTransform inside a ball round originalPos while the shake lasts, and puts it back
/// exactly at originalPos when the shake ends. Outside a shake it is left alone: held at originalPos
/// every frame, a shaken main camera would be dragged back into the rig between two legs of the
/// start-screen drift and out of the count-down's aside. The shake works inside the rig: while the
/// tutorial view has taken the main camera out of it, that view alone places the camera.
void CamPathScript::Shake() {
    Transform* shaken = camTransform.get();
    if (!shaken || !shaken->IsChildOf(transform())) return;
    if (shakeDuration > 0) {
        shaken->SetLocalPosition(originalPos + Random::insideUnitSphere() * shakeAmount);
        shakeDuration -= Time::deltaTime * decreaseFactor;
        shaking_ = true;
    } else {
        shakeDuration = 0;
        if (shaking_) shaken->SetLocalPosition(originalPos);
        shaking_ = false;
    }
}

/// After 4 s on the start screen the main camera glides towards toPoint, looking at the racer; on
/// arrival changeToPoint picks the next place. Asking every frame keeps the one running glide.
void CamPathScript::PreRaceDrift() {
    if (startWait < 4.1f) startWait += Time::deltaTime;
    if (startWait <= 4) return;
    GameObject* main = MainCamera();
    if (!main) return;
    TweenDef glide = Timed(20, EaseType::linear);
    glide.lookTarget = TargetParent();
    glide.lookTime = 7;
    glide.onComplete = [self = Ref<CamPathScript>(this)](const std::any&) {
        if (CamPathScript* c = self.get()) c->changeToPoint();
    };
    Tween::MoveTo(main, toPoint, glide);
}

/// The rig rides at the last racer's fraction; once a vehicle has taken the group it goes on along
/// its path by itself, up to the end.
void CamPathScript::FollowFraction() {
    if (GroupAboardShip()) {
        pathPercentage = std::min(1.0f, pathPercentage + vehicleFollowSpeed * Time::deltaTime * 60);
        return;
    }
    const TweenController* race = TweenController::instance.get();
    if (race && !race->oppCars.empty()) pathPercentage = TweenController::Frac(race->oppCars.back().pathPercentage);
}

// ---- [SECTION] After each frame: crash view, chase, tutorial view -----------------------------------

void CamPathScript::LateUpdate() {
    if (!target) return;
    if (TweenController::isCrashed) {
        CrashView();
        return;
    }
    holdingStill_ = false;
    if (normalFollow) Chase();
    if (helpEnabled) HelpView();
}

/// While the crash screen is pending the rig drifts in behind the player racer's character, keeping
/// its yaw, in real time (the game may be slowed). Without a player racer it holds still where the
/// crash found it: a jolt the race gave the rig just before (which would end by putting it back
/// where the jolt began) does not move it.
void CamPathScript::CrashView() {
    Transform* rig = transform();
    Transform* watched = crashTarget.get();
    if (!watched) {
        if (!holdingStill_) heldPosition_ = rig->position(), heldRotation_ = rig->rotation();
        holdingStill_ = true;
        rig->SetPositionAndRotation(heldPosition_, heldRotation_);
        return;
    }
    const float dt = Time::unscaledDeltaTime;
    const Vector3 at = watched->position();
    const float y = LerpUnclamped(rig->position().y, at.y + height, heightDamping * dt);
    const Vector3 goal = Behind(at, rig->eulerAngles().y, distance, y);
    rig->SetPosition(Lerp(rig->position(), goal, dt));
    const Vector3 look = at - rig->position();
    if (SqrMagnitude(look) > 1e-10f) rig->SetRotation(Slerp(rig->rotation(), LookRotation(look), dt));
}

/// The rig sits `distance` behind its path point, turned with the target's heading (smoothed) and
/// risen smoothly to `height` above the path, looking at the target.
void CamPathScript::Chase() {
    Transform* rig = transform();
    Transform* followed = target.get();
    const float dt = Time::deltaTime;
    wantedRotationAngle = LerpAngle(wantedRotationAngle, followed->eulerAngles().y, rotationDamping * dt);
    const float y = LerpUnclamped(rig->position().y, targetPos.y + height, heightDamping * dt);
    rig->SetPosition(Behind(targetPos, wantedRotationAngle, distance, y));
    rig->LookAt(*followed);
}

/// The tutorial view: the main camera, out of the rig, closes in 12 behind the target and 2 above it.
void CamPathScript::HelpView() {
    Transform* lens = mainCamTransform.get();
    if (!lens) return;
    Transform* followed = target.get();
    const Vector3 at = followed->position();
    const float y = LerpUnclamped(lens->position().y, at.y + 2, heightDamping * Time::unscaledDeltaTime * 0.5f);
    const Vector3 goal = Behind(at, followed->eulerAngles().y, 12, y);
    lens->SetPosition(Lerp(lens->position(), goal, Time::deltaTime * 10));
    lens->LookAt(*followed);
}

// ---- [SECTION] Views -------------------------------------------------------------------------------

void CamPathScript::resetToNormalCam() {
    GameObject* main = MainCamera();
    if (main) Tween::StopAll(main);
    normalFollow = true;
    Ref<CamPathScript> self(this);
    TweenDef ease;  // the tweening facility's own easing
    ease.time = 1;
    Tween::ValueTo(gameObject(), height, ogHeight, [self](float v) { if (CamPathScript* c = self.get()) c->setHeight(v); }, ease);
    Tween::ValueTo(gameObject(), distance, ogDistance, [self](float v) { if (CamPathScript* c = self.get()) c->setDistance(v); }, ease);
    if (!main) return;
    Tween::MoveTo(main, vec3::zero, Timed(1.25f, EaseType::linear));
    TweenDef level = Timed(1.25f, EaseType::linear);
    level.onComplete = [self](const std::any&) {
        if (CamPathScript* c = self.get()) c->resetCamParent();
    };
    Tween::RotateTo(main, vec3::zero, level);
}

void CamPathScript::showHelpCam() {
    GameObject* main = MainCamera();
    if (!main) return;
    Tween::StopAll(main);
    main->transform()->SetLocalPosition(vec3::zero);
    main->transform()->SetParent(transform()->parent());
    helpEnabled = true;
}

void CamPathScript::stopHelpCam() {
    helpEnabled = false;
    GameObject* main = MainCamera();
    if (!main) return;
    main->transform()->SetParent(transform());
    TweenDef home = Timed(1, EaseType::linear);
    home.lookTarget = TargetParent();
    home.lookTime = 0.5f;
    Tween::MoveTo(main, vec3::zero, home);
    TweenDef level = Timed(1, EaseType::linear);
    level.delay = 1;
    Tween::RotateTo(main, vec3::zero, level);
}

void CamPathScript::countDownCam() {
    GameObject* main = MainCamera();
    Transform* followed = target.get();
    if (!main || !followed) return;
    Tween::StopAll(main);
    normalFollow = false;
    Vector3 goal = followed->position() - followed->forward() * distance * 1.5f;
    goal.y = targetPos.y + height;
    Transform* lens = main->transform();
    transform()->SetPosition(lens->position());
    lens->SetLocalPosition(vec3::zero);
    lens->SetLocalRotation(Identity());

    TweenDef swing = Timed(0.5f, EaseType::easeInOutExpo);
    swing.lookTarget = followed->gameObject();
    swing.lookTime = 0.5f;
    Tween::MoveTo(gameObject(), goal, swing);
    TweenDef aside = Timed(1, EaseType::easeOutExpo);
    aside.lookTarget = TargetParent();
    aside.lookTime = 0.05f;
    Tween::MoveTo(main, Vector3(2, -0.75f, 2.25f), aside);
}

void CamPathScript::showFinishCam() {
    GameObject* main = MainCamera();
    if (!main) return;
    main->transform()->SetLocalPosition(vec3::zero);
    main->transform()->SetLocalRotation(Identity());
    TweenDef slide = Timed(1, EaseType::linear);
    slide.lookTarget = TargetParent();
    slide.lookTime = 0.5f;
    slide.onComplete = [self = Ref<CamPathScript>(this)](const std::any&) {
        if (CamPathScript* c = self.get()) c->StartRoutine(c->endCamAnim());
    };
    Tween::MoveFrom(main, Vector3(-0.5f, 0.1f, 0.15f), slide);
}

Routine CamPathScript::endCamAnim() {
    co_await next_frame();
    if (GameObject* main = MainCamera()) {
        TweenDef level;  // the tweening facility's own easing
        level.time = 4;
        level.isLocal = true;
        Tween::RotateTo(main, vec3::zero, level);
    }
}

void CamPathScript::delayFinishLook() { StartRoutine(TimeScaleBackNextFrame()); }

Routine CamPathScript::TimeScaleBackNextFrame() {
    co_await next_frame();
    Time::timeScale = 1;
}

// ---- [SECTION] Effects and receivers ---------------------------------------------------------------

void CamPathScript::perfectDriftBlast() { StartRoutine(ShowPerfectBlast()); }

Routine CamPathScript::ShowPerfectBlast() {
    if (GameObject* blast = perfectBlast.get()) blast->SetActive(true);
    co_await wait_seconds(1);
    if (GameObject* blast = perfectBlast.get()) blast->SetActive(false);
}

/// A burst of speed: the view widens quickly and settles back to 75. A running tween of the main
/// camera (a view change, or this effect itself) keeps it from starting, unless the camera is the
/// player's own.
void CamPathScript::playerMoveCamEffect() {
    GameObject* main = MainCamera();
    Camera* lens = cam.get();
    if (!main || !lens) return;
    if (Tween::HasRunningTween(main) && main->name.find("player") == std::string::npos) return;
    Ref<CamPathScript> self(this);
    auto apply = [self](float v) {
        if (CamPathScript* c = self.get()) c->setFOV(v);
    };
    Tween::ValueTo(main, lens->fieldOfView, accelFOV, apply, Timed(0.75f, EaseType::easeOutCirc));
    TweenDef back = Timed(1, EaseType::linear);
    back.delay = 0.75f;
    Tween::ValueTo(main, accelFOV, 75, apply, back);
}

void CamPathScript::resetFOV() {
    GameObject* main = MainCamera();
    Camera* lens = cam.get();
    if (!main || !lens) return;
    Ref<CamPathScript> self(this);
    Tween::ValueTo(
        main, lens->fieldOfView, initFOV, [self](float v) { if (CamPathScript* c = self.get()) c->setFOV(v); },
        Timed(0.75f, EaseType::easeOutCirc));
}

void CamPathScript::setFOV(float value) {
    if (Camera* lens = cam.get()) lens->fieldOfView = value;
}

void CamPathScript::changeToPoint() {
    if (!StartScreenShowing() || lookPoints.size() < 2) return;
    int next = currentToPoint;
    const int count = static_cast<int>(lookPoints.size());
    while (next == currentToPoint) next = Random::Range(0, count);
    toPoint = lookPoints[next];
    currentToPoint = next;
}

void CamPathScript::setHeight(float value) {
    Transform* lens = mainCamTransform.get();
    if (lens && target) lens->LookAt(*target);
    height = value;
}

void CamPathScript::setDistance(float value) { distance = value; }

void CamPathScript::resetCamParent() {}

void CamPathScript::turnOff_DriftMapCam() {}

void CamPathScript::playerLanded() {}

}  // namespace hr::game
