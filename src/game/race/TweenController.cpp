// The race controller.
//
// [SECTION] Tables: the formation, the step-forward table and the tween receivers
// [SECTION] Registration and lifecycle
// [SECTION] Set-up at start
// [SECTION] Movement switches and the start
// [SECTION] Each frame: the pedal and the release clock
// [SECTION] Each physics step: moving the racers along their paths
// [SECTION] After each frame: waypoint segments
// [SECTION] Release and regrouping
// [SECTION] Finish and boost
#include "game/race/TweenController.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "anim/Animator.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "game/EventFields.h"
#include "game/audio/SoundManager.h"
#include "game/cameras/LookAt.h"
#include "game/character/CharStateScript.h"
#include "game/character/CharacterAnimController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/ScoreManager.h"
#include "game/flow/UiManager.h"
#include "game/race/CamPathScript.h"
#include "game/race/CarBodyScript.h"
#include "game/race/CarPositionStatus.h"
#include "game/race/OppXmovementScript.h"
#include "game/race/OpponentTrapDetector.h"
#include "game/race/RacerRef.h"
#include "game/race/TouchpadController.h"
#include "game/setpieces/GunManManager.h"
#include "game/traps/BlastTrap.h"
#include "physics/Physics.h"
#include "platform/Haptics.h"
#include "reflect/Registry.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "tween/PathCurve.h"
#include "tween/Tween.h"

namespace hr::game {

// ---- [SECTION] Tables ----------------------------------------------------------------------------
namespace {

/// Place of a racer in the start formation: its start fraction in units of 70/N (N the number of
/// waypoints), its sideways offset (unless kept) and which body texture it wears.
struct FormationPlace {
    float fraction;
    bool setOffset;
    float offset;
    int texture;  // 0 _commontexture, 1 _1texture, 2 _2texture
};

/// The front racer starts furthest along; the others stand in ranks behind it, left and right.
std::span<const FormationPlace> FormationOf(size_t groupSize) {
    static const FormationPlace k4[] = {{1, false, 0, 0}, {0.5f, true, 3, 0}, {0.5f, true, -3, 0}, {0, true, 0, 0}};
    static const FormationPlace k5[] = {
        {1, false, 0, 0}, {0.5f, true, 3.75f, 0}, {0.5f, true, -3.75f, 0}, {0.5f, true, 0, 0}, {0, false, 0, 1}};
    static const FormationPlace k6[] = {{1, true, 0, 0},        {0.6f, true, 3.75f, 0},  {0.6f, true, -3.75f, 0},
                                        {0.25f, true, 3.75f, 0}, {0.25f, true, -3.75f, 1}, {0, true, 0, 2}};
    switch (groupSize) {
        case 4: return k4;
        case 5: return k5;
        case 6: return k6;
        default: return {};
    }
}

/// How far the n-th arrival at a stop point steps forward: `step` times 70/N of the path fraction
/// over `seconds`. The last arrival of a group takes no step.
struct FormationStep {
    float step;
    float seconds;
};

const FormationStep* StepFor(size_t groupSize, int arrival) {
    static const FormationStep k4[] = {{0.012f, 0.5f}, {0.007f, 0.25f}, {0.007f, 0.25f}};
    static const FormationStep k5[] = {{0.012f, 0.5f}, {0.007f, 0.25f}, {0.007f, 0.25f}, {0.007f, 0.25f}};
    static const FormationStep k6[] = {
        {0.012f, 0.5f}, {0.0082f, 0.25f}, {0.0082f, 0.25f}, {0.0041f, 0.25f}, {0.0041f, 0.25f}};
    std::span<const FormationStep> table;
    switch (groupSize) {
        case 4: table = k4; break;
        case 5: table = k5; break;
        case 6: table = k6; break;
        default: return nullptr;
    }
    return arrival >= 0 && arrival < static_cast<int>(table.size()) ? &table[arrival] : nullptr;
}

/// The tween receivers: kMoveForward[n] sets racer n, kToFirstPos[q - 1] sets racer q.
using Receiver = void (TweenController::*)(float);
constexpr Receiver kMoveForward[] = {&TweenController::MoveForward1, &TweenController::MoveForward2,
                                     &TweenController::MoveForward3, &TweenController::MoveForward4,
                                     &TweenController::MoveForward5};
constexpr Receiver kToFirstPos[] = {&TweenController::ToFirstPos_2, &TweenController::ToFirstPos_3,
                                    &TweenController::ToFirstPos_4, &TweenController::ToFirstPos_5,
                                    &TweenController::ToFirstPos_6};

TweenDef Linear(float seconds) {
    TweenDef def;
    def.time = seconds;
    def.easeType = EaseType::linear;
    return def;
}

/// A waypoint's world position. Only its position matters, so it comes from the parent's matrix
/// (shared by the whole path) and the waypoint's local position, without building the waypoint's
/// own matrix.
Vector3 WorldPosition(const Transform* t) {
    const Transform* parent = t->parent();
    return parent ? parent->TransformPoint(t->localPosition()) : t->localPosition();
}

/// The current positions of a path's waypoints.
void Gather(const std::vector<Ref<Transform>>& path, std::vector<Vector3>& out) {
    out.clear();
    for (const Ref<Transform>& w : path)
        if (Transform* t = w.get()) out.push_back(WorldPosition(t));
}

Vector3 PositionOf(const std::vector<Ref<Transform>>& path, int i) {
    Transform* t = path[i].get();
    return t ? WorldPosition(t) : vec3::zero;
}

/// Puts a racer on the segment starting at waypoint `from`, passing over segments of no length (a
/// closed path's last waypoint lies on its first, and that segment would make the speed infinite).
void SetSegment(TweenController::TweenCar& racer, int from, const std::vector<Ref<Transform>>& path) {
    const int count = static_cast<int>(path.size());
    for (int tries = 0; tries < count; ++tries, from = (from + 1) % count) {
        int to = (from + 1) % count;
        racer.fromWayPointIndex = from;
        racer.toWayPointIndex = to;
        float length = Distance(PositionOf(path, from), PositionOf(path, to));
        if (length > 1e-5f) {
            racer.speedControlFactor = racer.referenceDistance / length;
            return;
        }
    }
    racer.speedControlFactor = 0;  // every waypoint on one spot: there is nowhere to go
}

CharacterAnimController* AnimOf(const TweenController::TweenCar& racer) {
    CharStateScript* character = racer.charState.get();
    return character ? character->characterAnimController.get() : nullptr;
}

OppXmovementScript* SidewaysOf(const TweenController::TweenCar& racer) {
    CharStateScript* character = racer.charState.get();
    return character ? character->oppXmovemntScript.get() : nullptr;
}

}  // namespace

// ---- [SECTION] Registration and lifecycle ---------------------------------------------------------

void TweenController::TweenCar::Bind(TypeBuilder<TweenCar>& b) {
    b.Field("car", &TweenCar::car)
        .Field("carSpeed", &TweenCar::carSpeed)
        .Field("actualSpeed", &TweenCar::actualSpeed)
        .Field("initialPathPercentage", &TweenCar::initialPathPercentage)
        .Field("pathPercentage", &TweenCar::pathPercentage)
        .Field("speedControlFactor", &TweenCar::speedControlFactor)
        .Field("fromWayPointIndex", &TweenCar::fromWayPointIndex)
        .Field("toWayPointIndex", &TweenCar::toWayPointIndex)
        .Field("referenceDistance", &TweenCar::referenceDistance)
        .Field("carStartLerp", &TweenCar::carStartLerp)
        .Field("charState", &TweenCar::charState)
        .Field("turnDirection", &TweenCar::turnDirection)
        .Field("dirTurnAmount", &TweenCar::dirTurnAmount)
        .Field("startPoint", &TweenCar::startPoint)
        .Field("carPos", &TweenCar::carPos)
        .Field("lookTargetTransform", &TweenCar::lookTargetTransform)
        .Field("finishReached", &TweenCar::finishReached);
}

void TweenController::OppCar::Bind(TypeBuilder<OppCar>& b) {
    b.Field("customWayPoints", &OppCar::customWayPoints)
        .Field("pathColor", &OppCar::pathColor)
        .Field("finalPath", &OppCar::finalPath);
}

void TweenController::Bind(TypeBuilder<TweenController>& b) {
    using T = TweenController;
    b.Field("totalNumberOfPlayers", &T::totalNumberOfPlayers);
    BindStaticEvent(b, "OnAllOppCrossed", &T::OnAllOppCrossed);
    b.Static("instance", &T::instance)
        .Field("lookAtCube", &T::lookAtCube)
        .Field("touchpad", &T::touchpad)
        .Field("waypoints", &T::waypoints)
        .Field("TrapToBlast", &T::TrapToBlast)
        .Field("playerCar", &T::playerCar)
        .Field("oppCars", &T::oppCars)
        .Field("finishPercentage", &T::finishPercentage)
        .Field("lookAhead", &T::lookAhead)
        .Field("race", &T::race)
        .Field("driftHelpEnabled", &T::driftHelpEnabled)
        .Field("flipHelpEnabled", &T::flipHelpEnabled)
        .Field("isLevelComplete", &T::isLevelComplete)
        .Field("moveToStartPoint", &T::moveToStartPoint)
        .Field("opponentAllowTime", &T::opponentAllowTime)
        .Field("countGunMan", &T::countGunMan)
        .Field("touchTimer", &T::touchTimer)
        .Field("startDriveTime", &T::startDriveTime)
        .Field("startEffectCalled", &T::startEffectCalled)
        .Field("originalPlayerSpeed", &T::originalPlayerSpeed)
        .Field("boostPower", &T::boostPower)
        .Field("currentOpp", &T::currentOpp)
        .Field("opponentReached", &T::opponentReached)
        .Field("PrevOpponentReached", &T::PrevOpponentReached)
        .Field("allowMoveFlag", &T::allowMoveFlag)
        .Static("isCrashed", &T::isCrashed)
        .Field("fevermodeFlag", &T::fevermodeFlag)
        .Field("isShip", &T::isShip)
        .Field("hideShipObj", &T::hideShipObj)
        .Field("firstOppPercentage", &T::firstOppPercentage)
        .Field("oppTemplate", &T::oppTemplate)
        .Field("spawnPoints", &T::spawnPoints)
        .Field("_commontexture", &T::_commontexture)
        .Field("_1texture", &T::_1texture)
        .Field("_2texture", &T::_2texture)
        .Field("_pos", &T::_pos)
        .Field("isTouchDown", &T::isTouchDown)
        .Field("isTouchDownClick", &T::isTouchDownClick);
    b.Method("startEffect", &T::startEffect)
        .Method("beginRace", &T::beginRace)
        .Method("AllOppCrossed", &T::AllOppCrossed)
        .Method("startOpponents", &T::startOpponents)
        .Method("IncrementOpp", &T::IncrementOpp)
        .Method("MoveOpponentToTarget", &T::MoveOpponentToTarget)
        .Method("CounOpponentReached", &T::CounOpponentReached)
        .Method("MoveForward1", &T::MoveForward1)
        .Method("MoveForward2", &T::MoveForward2)
        .Method("MoveForward3", &T::MoveForward3)
        .Method("MoveForward4", &T::MoveForward4)
        .Method("MoveForward5", &T::MoveForward5)
        .Method("ToFirstPos_2", &T::ToFirstPos_2)
        .Method("ToFirstPos_3", &T::ToFirstPos_3)
        .Method("ToFirstPos_4", &T::ToFirstPos_4)
        .Method("ToFirstPos_5", &T::ToFirstPos_5)
        .Method("ToFirstPos_6", &T::ToFirstPos_6)
        .Method("finishRace", &T::finishRace)
        .Method("boostPlayer", &T::boostPlayer);
}

void TweenController::Awake() {
    instance = this;
    driftHelpEnabled = false;
    flipHelpEnabled = false;
    opponentAllowTime = 0.15f;
}

void TweenController::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

int TweenController::NearestWaypoint(std::span<const Vector3> path, const Vector3& point) {
    int best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < path.size(); ++i) {
        float d = SqrMagnitude(path[i] - point);
        if (d < bestDistance) bestDistance = d, best = static_cast<int>(i);
    }
    return best;
}

std::span<const Vector3> TweenController::PathPoints(const std::vector<Ref<Transform>>& path) {
    std::vector<Vector3>& out = &path == &waypoints ? defaultPoints_ : customPoints_;
    Gather(path, out);
    return out;
}

// ---- [SECTION] Set-up at start --------------------------------------------------------------------

void TweenController::Start() {
    AddSharedScreens();
    std::string problem = SetUpProblem();
    if (!problem.empty()) {
        const Scene* scene = gameObject()->scene();
        std::string file = scene && !scene->path.empty() ? scene->path + ": " : "";
        Log(file + gameObject()->Path() + ": TweenController: " + problem + "; the race is not set up");
        return;
    }
    CreateRacers();
    ResetRaceState();
    SetUpPlayerCar();
    boostPower = 3;
    ApplyFormation();
    for (size_t j = 0; j < oppCars.size(); ++j) SetUpOpponent(static_cast<int>(j));
    // The blast sensor rides with the racer the group's size names (the last of the group).
    const int last = totalNumberOfPlayers - 1;
    if (BlastTrap* sensor = BlastTrap::instance.get(); sensor && last >= 0 && last < static_cast<int>(oppCars.size()))
        sensor->player = oppCars[last].car;
    setUp_ = true;
}

/// A level scene loaded on its own (a restart, the map's choice, the upgrade screen's continue)
/// brings back the shared scene at build index 1, which holds the game-flow screens, unless they
/// are here or already on their way (the loader adds them right after the first level). Only the
/// build's level scenes ("Level" + n) do this: a course that is not one of them, such as a test
/// course loaded from its file or a showcase, runs on its own with the pedal it brings.
void TweenController::AddSharedScreens() {
    if (UiManager::instance) return;
    const Scene* scene = gameObject()->scene();
    if (!scene || scene->buildIndex < 0 || !LevelManager::IsLevelSceneName(scene->name)) return;
    const std::string shared = SceneManager::GetSceneNameByBuildIndex(1);
    if (shared.empty() || SceneManager::IsLoadQueued(shared) || SceneManager::GetSceneByName(shared)) return;
    SceneManager::LoadSceneAsync(1, LoadSceneMode::Additive);
}

/// What keeps the level's content from making a race, or "".
std::string TweenController::SetUpProblem() const {
    auto pathProblem = [](const std::vector<Ref<Transform>>& path, const std::string& name) -> std::string {
        if (path.size() < 2) return name + ": a path needs at least two waypoints";
        for (size_t i = 0; i < path.size(); ++i)
            if (!path[i]) return name + "[" + std::to_string(i) + "] is not set";
        return "";
    };
    if (!oppTemplate) return "oppTemplate is not set";
    if (!oppTemplate->GetComponent<CharStateScript>())
        return "oppTemplate '" + oppTemplate->name + "' has no CharStateScript";
    if (std::string p = pathProblem(waypoints, "waypoints"); !p.empty()) return p;
    if (oppCars.empty() || oppCars.size() > 6)
        return "oppCars has " + std::to_string(oppCars.size()) + " racers; a group has 1 to 6";
    if (spawnPoints.size() != oppCars.size())
        return "spawnPoints has " + std::to_string(spawnPoints.size()) + " entries for " +
               std::to_string(oppCars.size()) + " racers in oppCars; each racer needs one";
    for (size_t i = 0; i < spawnPoints.size(); ++i)
        if (!spawnPoints[i]) return "spawnPoints[" + std::to_string(i) + "] is not set";
    for (size_t i = 0; i < oppCars.size(); ++i) {
        const auto& custom = oppCars[i].customWayPoints;
        std::string name = "oppCars[" + std::to_string(i) + "].customWayPoints";
        if (!custom.empty())
            if (std::string p = pathProblem(custom, name); !p.empty()) return p;
    }
    if (playerCar.car && !playerCar.car->GetComponent<CharStateScript>())
        return "playerCar.car '" + playerCar.car->name + "' has no CharStateScript";
    return "";
}

void TweenController::CreateRacers() {
    for (size_t i = 0; i < spawnPoints.size(); ++i) {
        Transform* spawn = spawnPoints[i].get();
        GameObject* car = Instantiate(oppTemplate.get(), spawn->position(), spawn->localRotation());
        oppCars[i].car = car;
        // The race camera and the blast sensor both end up on the last racer made.
        CharStateScript* character = car->GetComponent<CharStateScript>();
        GameObject* follow = character ? character->followTarget.get() : nullptr;
        if (CamPathScript* camera = CamPathScript::instance.get(); camera && follow) camera->target = follow->transform();
        if (BlastTrap* sensor = BlastTrap::instance.get()) sensor->player = car;
    }
}

void TweenController::ResetRaceState() {
    isCrashed = false;
    currentOpp = opponentReached = allowMoveFlag = 0;
    finishPercentage = 0.8f;
    race = startEffectCalled = isLevelComplete = false;
    lookAhead = 3;
    touchTimer = 0;
    startDriveTime = 0.1f;
}

void TweenController::SetUpPlayerCar() {
    TweenCar& player = playerCar;
    GameObject* car = player.car.get();
    if (!car) return;
    CarPositionStatus* status = car->AddComponent<CarPositionStatus>();
    player.carPos = status;
    player.turnDirection = 0;
    player.charState = car->GetComponent<CharStateScript>();
    RacerRef link = RacerRef::PlayerOf(this);
    player.charState->tweenCar = link;
    status->tweenCar = link;
    player.pathPercentage = player.initialPathPercentage / 100;
    status->lookAtPoint = PointOnPath(PathPoints(waypoints), Frac(player.pathPercentage + lookAhead * 0.0025f));
    player.carStartLerp = 1;
    player.finishReached = false;

    PlaceOnPath(player, waypoints);
    if (moveToStartPoint) {
        car->transform()->SetPosition(player.startPoint);
        TweenDef drive;
        drive.time = startDriveTime;
        drive.easeType = EaseType::easeOutCubic;
        if (CarBodyScript* body = car->GetComponent<CarBodyScript>())
            drive.onUpdate = [body = Ref<CarBodyScript>(body)] {
                if (CarBodyScript* b = body.get()) b->rotateWheels();
            };
        drive.onComplete = [self = Ref<TweenController>(this)](const std::any&) {
            if (TweenController* c = self.get()) c->startEffect();
        };
        Tween::MoveTo(car, player.startPoint, drive);
    }
    originalPlayerSpeed = player.carSpeed;
}

void TweenController::ApplyFormation() {
    std::span<const FormationPlace> formation = FormationOf(oppCars.size());
    const float unit = 70.0f / static_cast<float>(waypoints.size());
    const TextureRef* textures[] = {&_commontexture, &_1texture, &_2texture};
    for (size_t i = 0; i < oppCars.size(); ++i) {
        OppCar& racer = oppCars[i];
        CharStateScript* character = racer.car->GetComponent<CharStateScript>();
        character->oppNum = static_cast<int>(i) + 1;
        if (formation.empty()) continue;  // other group sizes stand where the scene put them
        const FormationPlace& place = formation[i];
        racer.initialPathPercentage = unit * place.fraction;
        GameObject* moving = character->movingCharacter.get();
        if (place.setOffset && moving) moving->transform()->SetLocalPosition(Vector3(place.offset, 0, 0));
        CharacterAnimController* anim = character->characterAnimController.get();
        Renderer* body = anim ? anim->_body.get() : nullptr;
        if (MaterialPtr material = body ? body->material() : nullptr) material->SetMainTexture(*textures[place.texture]);
    }
}

void TweenController::SetUpOpponent(int j) {
    OppCar& racer = oppCars[j];
    GameObject* car = racer.car.get();
    RacerRef link = RacerRef::OppOf(this, j);
    car->AddComponent<OpponentTrapDetector>()->oppCarRef = link;
    CharStateScript* character = car->GetComponent<CharStateScript>();
    racer.charState = character;
    character->tweenCar = link;
    CarPositionStatus* status = car->AddComponent<CarPositionStatus>();
    racer.carPos = status;
    status->tweenCar = link;
    racer.turnDirection = 0;

    racer.pathPercentage = racer.initialPathPercentage / 100;
    if (j == 0) firstOppPercentage = racer.pathPercentage;
    racer.finalPath = racer.customWayPoints.empty() ? waypoints : racer.customWayPoints;
    status->lookAtPoint = PointOnPath(PathPoints(racer.finalPath), Frac(racer.pathPercentage + lookAhead * 0.0025f));

    if (GameObject* moving = character->movingCharacter.get()) {
        auto* sideways = moving->AddComponent<OppXmovementScript>();
        character->oppXmovemntScript = sideways;
        sideways->oppCar = link;
    }

    racer.carSpeed = 7;
    racer.carStartLerp = 1;
    racer.finishReached = false;
    if (CarPositionStatus* front = oppCars[currentOpp].carPos.get()) front->allowMove = true;
    status->isRunning = true;

    PlaceOnPath(racer, racer.finalPath);
    if (moveToStartPoint) car->transform()->SetPosition(racer.startPoint);
}

/// Start point (the ground under the racer's path point), look-target marker and first segment.
void TweenController::PlaceOnPath(TweenCar& racer, const std::vector<Ref<Transform>>& path) {
    std::span<const Vector3> points = PathPoints(path);
    Vector3 onPath = PointOnPath(points, racer.pathPercentage);
    RaycastHit hit;
    _pos = Physics::Raycast(onPath, vec3::down, hit, 10) ? hit.point : onPath;
    racer.startPoint = _pos;

    GameObject* marker = lookAtCube ? Instantiate(lookAtCube.get(), _pos, Identity()) : GameObject::Create();
    marker->transform()->SetPosition(_pos);
    marker->name = racer.car->name + " lookTarget";
    racer.lookTargetTransform = marker->transform();

    racer.referenceDistance = 5;
    SetSegment(racer, NearestWaypoint(points, _pos), path);
}

// ---- [SECTION] Movement switches and the start ------------------------------------------------------

void TweenController::allowOppMove(TweenCar& oppCar) {
    CarPositionStatus* status = oppCar.carPos.get();
    if (!status || status->isRunning) return;
    status->isRunning = true;
    if (CharacterAnimController* anim = AnimOf(oppCar)) anim->moveChar();
    status->allowMove = true;
}

void TweenController::allowOppMoveAfterCrash(TweenCar& oppCar, const std::string& animName) {
    CarPositionStatus* status = oppCar.carPos.get();
    if (!status) return;
    status->isRunning = true;
    if (CharacterAnimController* anim = AnimOf(oppCar)) {
        anim->setPervCharAnimState(anim->pervStats);
        if (Animator* animator = anim->charAnimator.get()) animator->SetBool(animName, true);
    }
    status->allowMove = true;
}

void TweenController::stopOppMovement(TweenCar& oppCar, bool instanStop) {
    CarPositionStatus* status = oppCar.carPos.get();
    if (!status || !status->isRunning) return;
    status->isRunning = false;
    if (UiManager* ui = UiManager::instance.get()) ui->DeActivateFlyingPower(oppCar);
    if (CharacterAnimController* anim = AnimOf(oppCar)) anim->stopChar();
    status->allowMove = false;
    if (instanStop) oppCar.carStartLerp = 0;  // otherwise the next physics step stops it
}

void TweenController::startEffect() {
    if (startEffectCalled) return;
    startEffectCalled = true;
    touchTimer = -0.2f;
    startDriveTime = 1;
    MoveOpponentToTarget();
}

void TweenController::beginRace() { race = true; }

void TweenController::AllOppCrossed() { OnAllOppCrossed(); }

void TweenController::startOpponents() {
    for (OppCar& racer : oppCars)
        if (CharacterAnimController* anim = AnimOf(racer)) anim->moveChar();
}

// ---- [SECTION] Each frame: the pedal and the release clock -------------------------------------------
//
// isTouchDown marks a hold as acknowledged, isTouchDownClick keeps a new hold from being
// acknowledged again within 1.5 s, touchTimer is the release clock: it runs while the race does,
// held or not, and a held pedal (or a blast-power run) releases a racer whenever it reaches
// opponentAllowTime, setting it back to -0.1 (so at most one release every 0.25 s).

bool TweenController::PedalTouched() const {
    TouchpadController* pedal = touchpad.get();
    return pedal && pedal->Touching();
}

/// A new hold is acknowledged with one of the commander's lines, picked at random, unless the
/// game flow's good-luck voice is still speaking.
void TweenController::PlayCommanderVoice() {
    SoundManager* sound = SoundManager::instance.get();
    if (!sound || sound->CommanderFX.empty()) return;
    if (UiManager* ui = UiManager::instance.get(); ui && ui->isGoodluckOfficerPlaying) return;
    const int pick = Random::Range(0, static_cast<int>(sound->CommanderFX.size()));
    SoundManager::PlaySfx(sound->CommanderFX[pick], 1);
}

Routine TweenController::EndTouchDownClick() {
    co_await wait_seconds(1.5f);
    isTouchDownClick = false;
}

void TweenController::Update() {
    const bool touched = PedalTouched();
    if (touchpad && !isTouchDownClick && !touched) isTouchDown = false;
    if (currentOpp == 3 && oppCars.size() > 3) {
        const OppCar& fourth = oppCars[3];
        CarPositionStatus* status = fourth.carPos.get();
        if (status && status->isRunning && touched && !isCrashed && fourth.carStartLerp > 0.3f) isTouchDown = true;
    }

    if (!race || !setUp_) return;
    touchTimer += Time::deltaTime;
    if (!((touched && !isCrashed) || fevermodeFlag == 2)) return;
    if (!isTouchDown) {
        isTouchDown = true;
        isTouchDownClick = true;
        StartRoutine(EndTouchDownClick());
        PlayCommanderVoice();
    }
    if (touchTimer >= opponentAllowTime) {
        touchTimer = -0.1f;
        IncrementOpp();
        MoveOpponentToTarget();
    }
}

// ---- [SECTION] Each physics step: moving the racers along their paths ---------------------------------

void TweenController::FixedUpdate() {
    if (!race || !setUp_) return;
    // The waypoints' positions as they are at this step; the racers' moves do not touch them.
    Gather(waypoints, defaultPoints_);
    for (OppCar& racer : oppCars) StepRacer(racer);
}

void TweenController::StepRacer(OppCar& racer) {
    CharStateScript* character = racer.charState.get();
    CarPositionStatus* status = racer.carPos.get();
    if (!character || !status || !racer.car) return;
    if (character->crashed) return;
    if (status->trackFinished) {
        SettleFinished(racer);
        return;
    }
    racer.carStartLerp = status->allowMove ? 1.0f : 0.0f;
    if (racer.finalPath == waypoints) {
        moveCar_3(racer, defaultPoints_);
    } else {
        Gather(racer.finalPath, customPoints_);
        moveCar_3(racer, customPoints_);
    }
}

/// One racer's movement step along its path.
void TweenController::moveCar_3(TweenCar& racer, std::span<const Vector3> path) {
    CharStateScript* character = racer.charState.get();
    CarPositionStatus* status = racer.carPos.get();
    Transform* t = racer.car->transform();
    const float dt = Time::deltaTime;

    // 1. Advance, unless an action's animation carries the racer. The speed formula counts the
    //    default path's waypoints, also for a racer on a path of its own.
    if (!character->animTrans) {
        const float n = static_cast<float>(waypoints.size());
        racer.pathPercentage += dt * (70.0f / n * 0.0001f) * 60.0f * (racer.carStartLerp * racer.carSpeed) *
                                racer.speedControlFactor;
    }
    // 2-3. Place the racer on its path and note the point a little ahead.
    lookAhead = 5;
    const Vector3 ahead = PointOnPath(path, Frac(racer.pathPercentage + lookAhead * 0.0025f));
    const Vector3 here = PointOnPath(path, Frac(racer.pathPercentage));
    status->lookAtPoint = ahead;
    t->SetPosition(here);

    // 4. The look target sits ahead, shifted sideways by the racer's formation offset. (A racer
    //    made at the scene root turns in world space: its rotation is its local one.)
    const Quaternion local = t->localRotation();
    const Quaternion heading = t->parent() ? t->rotation() : local;
    if (Transform* look = racer.lookTargetTransform.get()) {
        GameObject* moving = character->movingCharacter.get();
        float offset = moving ? moving->transform()->localPosition().x : 0.0f;
        look->SetPositionAndRotation(ahead + Rotate(heading, vec3::right) * offset, heading);
    }

    // 5. Which way the path turns ahead.
    const Vector3 toAhead = ahead - here;
    const float sense = Dot(Cross(Rotate(heading, vec3::forward), toAhead), Rotate(heading, vec3::up));
    racer.dirTurnAmount = sense;
    racer.turnDirection = sense > 0.05f ? 1 : sense < -0.05f ? -1 : 0;

    // 6. Turn about the vertical axis to face the look-ahead point, keeping the local pitch and
    //    roll: the turn is the yaw towards the point less the present local yaw (the yaw of a
    //    direction d is atan2(d.x, d.z)). At usual step times the fraction dt x 100 makes it a snap.
    const Vector3 toLook = status->lookAtPoint - here;
    if (character->stopLookAt || (toLook.x == 0 && toLook.z == 0)) return;
    const Vector3 facing = Rotate(local, vec3::forward);
    const float yawTurn = (std::atan2(toLook.x, toLook.z) - std::atan2(facing.x, facing.z)) * kRad2Deg;
    const Quaternion faced = AngleAxis(yawTurn, vec3::up) * local;
    const float fraction = dt * 100.0f;
    t->SetLocalRotation(fraction >= 1 ? faced : Slerp(local, faced, fraction));
}

/// A finished racer drifts onto its end point, strikes its pose on the way and levels out.
void TweenController::SettleFinished(TweenCar& racer) {
    racer.carStartLerp = 0;
    Transform* t = racer.car->transform();
    const Vector3 end = racer.carPos->endPoint;
    const float dt = Time::deltaTime;
    t->SetPosition(LerpUnclamped(t->position(), end, dt * 1.25f));
    const float distance = Distance(t->position(), end);
    if (distance > 0.25f && distance < 2) playFinishStance(racer, false);
    const Vector3 e = t->localEulerAngles();
    t->SetLocalEulerAngles(Vector3(LerpAngle(e.x, 0, dt), e.y, e.z));
}

// ---- [SECTION] After each frame: waypoint segments ------------------------------------------------------

void TweenController::LateUpdate() {
    if (!race || !setUp_) return;
    if (playerCar.car) AdvanceSegment(playerCar, waypoints);
    for (OppCar& racer : oppCars) AdvanceSegment(racer, racer.finalPath);
}

/// Within a unit of the waypoint it heads for, a racer moves on to the next segment.
void TweenController::AdvanceSegment(TweenCar& racer, const std::vector<Ref<Transform>>& path) {
    GameObject* car = racer.car.get();
    const int count = static_cast<int>(path.size());
    if (!car || racer.toWayPointIndex < 0 || racer.toWayPointIndex >= count) return;
    if (Distance(car->transform()->position(), PositionOf(path, racer.toWayPointIndex)) < 1)
        SetSegment(racer, racer.toWayPointIndex, path);
}

// ---- [SECTION] Release and regrouping -------------------------------------------------------------------

void TweenController::IncrementOpp() {
    if (allowMoveFlag == 0) return;
    if (currentOpp < static_cast<int>(oppCars.size()) - 1) {
        allowMoveFlag = 0;
        ++currentOpp;
    } else if (fevermodeFlag == 2) {
        fevermodeFlag = -1;  // the blast-power run has released its last racer
    }
}

void TweenController::MoveOpponentToTarget() {
    if (allowMoveFlag == 1) return;  // the racer at currentOpp is already out
    if (currentOpp < 0 || currentOpp >= static_cast<int>(oppCars.size())) return;
    allowMoveFlag = 1;
    OppCar& racer = oppCars[currentOpp];
    if (CarPositionStatus* status = racer.carPos.get()) status->allowMove = true;
    allowOppMove(racer);
    if (CharacterAnimController* anim = AnimOf(racer)) anim->moveChar();
    if (OppXmovementScript* sideways = SidewaysOf(racer)) sideways->MergeOpponent();
    Haptics::Light();
    ShakeCameraParent(0.5f);

    // The next racer moves up into the front place, onto the centre line.
    const int next = currentOpp + 1;
    if (next >= static_cast<int>(oppCars.size()) || next > static_cast<int>(std::size(kToFirstPos))) return;
    Receiver receiver = kToFirstPos[next - 1];
    Tween::ValueTo(
        gameObject(), oppCars[next].pathPercentage, firstOppPercentage,
        [self = Ref<TweenController>(this), receiver](float v) {
            if (TweenController* c = self.get()) (c->*receiver)(v);
        },
        Linear(0.25f));
    if (OppXmovementScript* sideways = SidewaysOf(oppCars[next])) sideways->MergeOpponent();
}

void TweenController::CounOpponentReached(GameObject* tr) {
    const int arrival = opponentReached;
    const size_t groupSize = oppCars.size();
    if (arrival < 0 || arrival >= static_cast<int>(groupSize)) return;  // more arrivals than racers
    OppCar& racer = oppCars[arrival];

    // The n-th arrival is taken to be racer n: it steps forward into the new formation, and the
    // last one fixes the formation's front place.
    const FormationStep* step = StepFor(groupSize, arrival);
    if (step && arrival < static_cast<int>(std::size(kMoveForward))) {
        const float from = racer.pathPercentage;
        const float to = from + 70.0f / static_cast<float>(waypoints.size()) * step->step;
        Receiver receiver = kMoveForward[arrival];
        Tween::ValueTo(
            gameObject(), from, to,
            [self = Ref<TweenController>(this), receiver](float v) {
                if (TweenController* c = self.get()) (c->*receiver)(v);
            },
            Linear(step->seconds));
    }
    if (arrival == static_cast<int>(groupSize) - 1) firstOppPercentage = oppCars[0].pathPercentage;
    PrevOpponentReached = arrival;
    if (OppXmovementScript* sideways = SidewaysOf(racer)) sideways->SeperateOpponent();
    opponentReached = arrival + 1;
    ShakeCameraParent(0.25f);
    if (opponentReached < static_cast<int>(groupSize)) return;

    // The whole group is in: the stop point is used up and the group waits for the next hold.
    if (tr) tr->tag = "Untagged";
    currentOpp = opponentReached = allowMoveFlag = 0;
    touchTimer = 0;
    OpponentTrapDetector::AllOpponentReached();
    if (fevermodeFlag == -1) fevermodeFlag = 0;
}

void TweenController::SetPathPercentage(int racer, float value) {
    if (racer >= 0 && racer < static_cast<int>(oppCars.size())) oppCars[racer].pathPercentage = value;
}

void TweenController::MoveForward1(float val) { SetPathPercentage(0, val); }
void TweenController::MoveForward2(float val) { SetPathPercentage(1, val); }
void TweenController::MoveForward3(float val) { SetPathPercentage(2, val); }
void TweenController::MoveForward4(float val) { SetPathPercentage(3, val); }
void TweenController::MoveForward5(float val) { SetPathPercentage(4, val); }
void TweenController::ToFirstPos_2(float v) { SetPathPercentage(1, v); }
void TweenController::ToFirstPos_3(float v) { SetPathPercentage(2, v); }
void TweenController::ToFirstPos_4(float v) { SetPathPercentage(3, v); }
void TweenController::ToFirstPos_5(float v) { SetPathPercentage(4, v); }
void TweenController::ToFirstPos_6(float v) { SetPathPercentage(5, v); }

/// The camera rig (the main camera's parent) gives a short jolt on every release and arrival.
void TweenController::ShakeCameraParent(float seconds) {
    Camera* camera = Camera::main();
    Transform* rig = camera ? camera->transform()->parent() : nullptr;
    if (rig) Tween::ShakePosition(rig->gameObject(), Vector3(0.2f, 0.25f, 1), Linear(seconds));
}

// ---- [SECTION] Finish and boost -----------------------------------------------------------------------

void TweenController::finishRace() {
    if (!isLevelComplete) {
        if (ScoreManager* coins = ScoreManager::instance.get()) coins->saveScore();
        StartRoutine(FinishSequence());
    }
    isLevelComplete = true;  // a second call does nothing
}

/// The win particles in front of the camera and the HUD away; the camera freezes a frame later and
/// the level-complete screen comes a frame after that.
Routine TweenController::FinishSequence() {
    UiManager* ui = UiManager::instance.get();
    GameObject* particles = ui ? ui->winParticles.get() : nullptr;
    Ref<CamPathScript> raceCamera = CamPathScript::instance;
    Transform* camTransform = raceCamera ? raceCamera->mainCamTransform.get() : nullptr;
    GameObject* cameraObject = camTransform ? camTransform->gameObject() : nullptr;
    if (!cameraObject && Camera::main()) cameraObject = Camera::main()->gameObject();
    if (particles && cameraObject) {
        GameObject* tpl = ui->winParticlesTemplate.get();
        particles->transform()->SetParent(cameraObject->transform(), false);
        particles->transform()->SetLocalPosition(tpl ? tpl->transform()->position() : vec3::zero);
        particles->transform()->SetLocalRotation(Identity());
        particles->SetActive(true);
    }
    Haptics::Heavy();
    if (ui && ui->gameplayUI) ui->gameplayUI->SetActive(false);
    co_await next_frame();
    if (CamPathScript* follow = raceCamera.get()) follow->SetEnabled(false);
    co_await next_frame();
    if (UiManager* screen = UiManager::instance.get()) screen->showLevelCompleteUI(true, 0);
}

void TweenController::playFinishStance(TweenCar& tweenCar, bool /*isPlayer*/) {
    // A racer that arrives flying lands in its running form.
    if (CharStateScript* character = tweenCar.charState.get()) {
        if (GameObject* flying = character->FlyingCharacter.get()) flying->SetActive(false);
        if (GameObject* moving = character->movingCharacter.get()) moving->SetActive(true);
    }
    if (tweenCar.finishReached) return;
    tweenCar.finishReached = true;
    if (CharacterAnimController* anim = AnimOf(tweenCar)) anim->raceFinishAnim();
    if (GunManManager* gunmen = GunManManager::instance.get()) GunManStance(tweenCar, *gunmen);
    if (isShip && hideShipObj)
        if (GameObject* car = tweenCar.car.get()) car->SetActive(false);
}

/// A shooting finish: each finisher aims at the target with its gun out, and the last one to
/// take its stance opens fire for all. A carrying finish: each finisher picks up a box.
void TweenController::GunManStance(TweenCar& tweenCar, GunManManager& gunmen) {
    CharStateScript* character = tweenCar.charState.get();
    CharacterAnimController* anim = AnimOf(tweenCar);
    Animator* animator = anim ? anim->charAnimator.get() : nullptr;
    if (!gunmen.shouldShoot) {
        if (GameObject* box = gunmen.boxObject.get()) box->SetActive(false);
        if (animator) animator->SetBool("Carrying", true);
        if (GameObject* sample = character ? character->SampleBox.get() : nullptr) sample->SetActive(true);
        CharStateScript::fired = false;
        return;
    }
    if (GameObject* car = tweenCar.car.get(); car && gunmen.hideObject) {
        // The racer's look-at keeps it facing the target; without one it is turned once.
        if (LookAt* aim = car->GetComponent<LookAt>())
            aim->target = gunmen.hideObject->transform();
        else
            car->transform()->LookAt(*gunmen.hideObject->transform());
    }
    if (GameObject* gun = character ? character->gun.get() : nullptr) gun->SetActive(true);
    if (animator) animator->SetBool("shootAnim", true);
    if (++countGunMan != static_cast<int>(oppCars.size())) return;
    for (OppCar& racer : oppCars)
        if (CharStateScript* c = racer.charState.get())
            if (GameObject* bullets = c->bulletParticle.get()) bullets->SetActive(true);
    gunmen.SetActiveGunMans();
}

void TweenController::boostPlayer(bool switchOn) {
    if (switchOn)
        playerCar.carSpeed += static_cast<float>(boostPower);
    else
        playerCar.carSpeed = originalPlayerSpeed;
}

}  // namespace hr::game
