// The car body.
#include "game/race/CarBodyScript.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "game/audio/SoundManager.h"
#include "game/character/AnimationHandler.h"
#include "game/character/CharStateScript.h"
#include "game/flow/UiManager.h"
#include "game/race/CarPositionStatus.h"
#include "physics/Collision.h"
#include "physics/MeshCollider.h"
#include "physics/Rigidbody.h"
#include "reflect/Registry.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"

namespace hr::game {

// Turns the wheels and leans the body pivots while the race runs, and breaks the car when it
// touches a collider tagged "dead". Start resolves the parts that the rest works on, and Update
// drives the wheels and body each frame as long as the car is whole. Every contact goes through
// TouchDeadly to boxCrash, which hides the car and halts its racer. From there a car not tagged
// "Player" comes back through the timed Respawn, while the player's car waits until Update sees
// TweenController::isCrashed cleared. The crashed flag ties these together: it stops the wheels
// and makes repeated contacts harmless until the car is restored.
void CarBodyScript::Bind(TypeBuilder<CarBodyScript>& b) {
    using T = CarBodyScript;
    b.Field("char_T_Pose", &T::char_T_Pose)
        .Field("carMainParent", &T::carMainParent)
        .Field("carModel_DriftPivot", &T::carModel_DriftPivot)
        .Field("carModel_RollPivot", &T::carModel_RollPivot)
        .Field("carModel_LeftRollPivot", &T::carModel_LeftRollPivot)
        .Field("carModel_RightRollPivot", &T::carModel_RightRollPivot)
        .Field("wheel_FrontLeft", &T::wheel_FrontLeft)
        .Field("wheel_FrontRight", &T::wheel_FrontRight)
        .Field("wheel_RearLeft", &T::wheel_RearLeft)
        .Field("wheel_RearRight", &T::wheel_RearRight)
        .Field("pivot_FrontLeft", &T::pivot_FrontLeft)
        .Field("pivot_FrontRight", &T::pivot_FrontRight)
        .Field("pivot_RearLeft", &T::pivot_RearLeft)
        .Field("pivot_RearRight", &T::pivot_RearRight)
        .Field("pivot_FrontLeft_LocalPos", &T::pivot_FrontLeft_LocalPos)
        .Field("pivot_FrontRight_LocalPos", &T::pivot_FrontRight_LocalPos)
        .Field("pivot_RearLeft_LocalPos", &T::pivot_RearLeft_LocalPos)
        .Field("pivot_RearRight_LocalPos", &T::pivot_RearRight_LocalPos)
        .Field("parent_FrontLeft", &T::parent_FrontLeft)
        .Field("parent_FrontRight", &T::parent_FrontRight)
        .Field("parent_RearLeft", &T::parent_RearLeft)
        .Field("parent_RearRight", &T::parent_RearRight)
        .Field("wheelsAndBody_RearPivot", &T::wheelsAndBody_RearPivot)
        .Field("wheelsAndBody_FrontPivot", &T::wheelsAndBody_FrontPivot)
        .Field("body_RearPivot", &T::body_RearPivot)
        .Field("body_FrontPivot", &T::body_FrontPivot)
        .Field("mainBody", &T::mainBody)
        .Field("driftParticles", &T::driftParticles)
        .Field("rearLeft_Skidtrail", &T::rearLeft_Skidtrail)
        .Field("rearRight_Skidtrail", &T::rearRight_Skidtrail)
        .Field("rearLeft_driftParticles", &T::rearLeft_driftParticles)
        .Field("rearRight_driftParticles", &T::rearRight_driftParticles)
        .Field("crashed", &T::crashed)
        .Field("wheelMesh_FrontLeft", &T::wheelMesh_FrontLeft)
        .Field("wheelMesh_FrontRight", &T::wheelMesh_FrontRight)
        .Field("wheelMesh_RearLeft", &T::wheelMesh_RearLeft)
        .Field("wheelMesh_RearRight", &T::wheelMesh_RearRight)
        .Field("crashBoxesTemplate", &T::crashBoxesTemplate)
        .Field("allowPrints", &T::allowPrints)
        .Field("initialSmokeEmissionRate", &T::initialSmokeEmissionRate)
        .Field("tweenCar", &T::tweenCar)
        .Method("rotateWheels", &T::rotateWheels)
        .Method("switchOnWheelCollider", &T::switchOnWheelCollider)
        .Method("boxCrash", &T::boxCrash);
}

namespace {

// A missing transform yields the origin, so a stored position of zero can also mean that the pivot
// was never assigned.
Vector3 LocalPositionOf(const Ref<Transform>& t) { return t ? t->localPosition() : vec3::zero; }

/// A rear pivot's skid trail: its first child, when that child's name says so.
Renderer* SkidTrailOf(const Ref<Transform>& pivot) {
    // Looks at the first child only and matches "Skid" with its capital letter; a trail placed as
    // a later child is not found and the result is null.
    Transform* t = pivot.get();
    if (!t || t->childCount() == 0) return nullptr;
    Transform* first = t->GetChild(0);
    return first->gameObject()->name.find("Skid") != std::string::npos ? first->gameObject()->GetComponent<Renderer>()
                                                                        : nullptr;
}

}  // namespace

// ---- start ----------------------------------------------------------------------------------------

void CarBodyScript::Start() {
    driftPivotPos_ = LocalPositionOf(carModel_DriftPivot);
    rollPivotPos_ = LocalPositionOf(carModel_RollPivot);
    leftRollPivotPos_ = LocalPositionOf(carModel_LeftRollPivot);
    rightRollPivotPos_ = LocalPositionOf(carModel_RightRollPivot);
    pivot_FrontLeft_LocalPos = LocalPositionOf(pivot_FrontLeft);
    pivot_FrontRight_LocalPos = LocalPositionOf(pivot_FrontRight);
    pivot_RearLeft_LocalPos = LocalPositionOf(pivot_RearLeft);
    pivot_RearRight_LocalPos = LocalPositionOf(pivot_RearRight);
    MakeSmoke();
    // Replaces whatever was bound to this field, even with null when the pivot has no matching
    // child.
    rearLeft_Skidtrail = SkidTrailOf(pivot_RearLeft);
    rearRight_Skidtrail = SkidTrailOf(pivot_RearRight);
    crashed = false;
    auto colliderOf = [](const Ref<Transform>& wheel) -> MeshCollider* {
        return wheel ? wheel->gameObject()->GetComponent<MeshCollider>() : nullptr;
    };
    wheelMesh_FrontLeft = colliderOf(wheel_FrontLeft);
    wheelMesh_FrontRight = colliderOf(wheel_FrontRight);
    wheelMesh_RearLeft = colliderOf(wheel_RearLeft);
    wheelMesh_RearRight = colliderOf(wheel_RearRight);
    // Has to follow the four lookups above, because it switches the colliders through those fields
    // and skips the empty ones.
    switchOnWheelCollider(false);
    allowPrints = false;
    // Called for its side effect: it fills tweenCar early. If nothing is found yet, later calls
    // look again.
    Racer();
}

/// Two copies of the smoke, one on each rear pivot, placed as the template is, and hidden.
void CarBodyScript::MakeSmoke() {
    // Without a template both particle fields and the emission rate keep their previous values.
    const GameObject* smoke = driftParticles.get();
    if (!smoke) return;
    auto copyOn = [&](const Ref<Transform>& pivot) -> ParticleSystem* {
        if (!pivot) return nullptr;
        GameObject* copy = Instantiate(smoke, pivot.get());
        // Local values are copied, so the smoke sits relative to the wheel pivot as the template
        // sits relative to its own parent.
        copy->transform()->SetLocalPosition(smoke->transform()->localPosition());
        copy->transform()->SetLocalRotation(smoke->transform()->localRotation());
        copy->SetActive(false);
        return copy->GetComponent<ParticleSystem>();
    };
    rearLeft_driftParticles = copyOn(pivot_RearLeft);
    rearRight_driftParticles = copyOn(pivot_RearRight);
    // The left copy alone supplies the rate; with no left pivot the field stays as it was.
    if (ParticleSystem* p = rearLeft_driftParticles.get()) initialSmokeEmissionRate = p->emissionRate;
}

// Finds the racer data once and keeps it. A CharStateScript takes precedence: when one is present
// its tweenCar is used even if empty, and CarPositionStatus is not asked. The result can be null,
// so callers must check it.
TweenController::TweenCar* CarBodyScript::Racer() {
    if (!tweenCar) {
        if (const CharStateScript* character = GetComponent<CharStateScript>())
            tweenCar = character->tweenCar;
        else if (const CarPositionStatus* status = GetComponent<CarPositionStatus>())
            tweenCar = status->tweenCar;
    }
    return tweenCar.get();
}

void CarBodyScript::switchOnWheelCollider(bool onOrOff) {
    for (MeshCollider* c : {wheelMesh_FrontLeft.get(), wheelMesh_FrontRight.get(), wheelMesh_RearLeft.get(),
                            wheelMesh_RearRight.get()})
        if (c) c->SetEnabled(onOrOff);
}

// Copies the properties into the material each part already has instead of swapping the material
// object. An empty material changes nothing, and parts without a renderer are skipped.
void CarBodyScript::setCarMat(const MaterialPtr& material) {
    if (!material) return;
    auto paint = [&](GameObject* part) {
        Renderer* r = part ? part->GetComponent<Renderer>() : nullptr;
        if (MaterialPtr own = r ? r->material() : nullptr) own->CopyPropertiesFromMaterial(*material);
    };
    paint(mainBody.get());
    for (const Ref<Transform>& wheel : {wheel_FrontLeft, wheel_FrontRight, wheel_RearLeft, wheel_RearRight})
        paint(wheel ? wheel->gameObject() : nullptr);
}

// ---- each frame: wheels and body -----------------------------------------------------------------------

void CarBodyScript::Update() {
    // Runs before the wheel check so that a car restored in this frame has crashed cleared and can
    // already turn its wheels.
    if (waitingForContinue_ && !TweenController::isCrashed) RestoreAfterContinue();
    const TweenController* race = TweenController::instance.get();
    if (race && race->race && !crashed) rotateWheels();
}

// Spinning needs a carStartLerp above 0.1, but the body tilt runs regardless, so the body of a
// standing car still follows its suspension. Without a racer the lerp counts as 0.
void CarBodyScript::rotateWheels() {
    const TweenController::TweenCar* racer = Racer();
    const float lerp = racer ? racer->carStartLerp : 0.0f;
    if (lerp > 0.1f) SpinWheels(lerp);
    TiltBody();
}

/// Per frame, not per second: the spin follows the frame rate, slowed with the time scale.
void CarBodyScript::SpinWheels(float carStartLerp) {
    // At carStartLerp 0.5 and normal time scale each frame adds 0.5 * 40 = 20 degrees; at half
    // time scale it adds 10.
    const float degrees = carStartLerp * 40 * Time::timeScale;
    for (Transform* wheel : {wheel_FrontLeft.get(), wheel_FrontRight.get(), wheel_RearLeft.get(), wheel_RearRight.get()})
        if (wheel) wheel->Rotate(vec3::right, degrees, Space::Self);
}

/// The body pivots lean with the suspension: the front one with the rear wheels' travel, the rear
/// one with the front wheels', and settle level once the wheel has dropped below its travel.
void CarBodyScript::TiltBody() {
    // The share of the remaining turn made in this frame: at 60 frames per second about 0.17,
    // which gives a soft approach instead of a snap.
    const float step = Time::deltaTime * 10;
    // The wheel decides whether the body leans or settles, while the gauge supplies the height
    // that sets the angle. They may be different pivots; a missing gauge counts as height 0.
    auto lean = [step](Transform* body, const Transform* wheel, const Transform* gauge, float sign, float offset) {
        if (!body || !wheel) return;
        const Vector3 e = body->localEulerAngles();
        if (wheel->localPosition().y > -0.3f) {
            const float height = gauge ? gauge->localPosition().y : 0.0f;
            // With the gauge at 0.1 the travel term is (0.1 + 0.3) * 10 = 4, so the front pivot
            // aims for 4 + 4 = 8 degrees and the rear one for -4 - 4 = -8. The offset remains even
            // at a height of -0.3, where the travel term is 0.
            const float x = sign * ((height + 0.3f) * 10) + offset;
            body->SetLocalRotation(Slerp(body->localRotation(), Euler(Vector3(x, e.y, e.z)), step));
        } else if (e.x > 0) {
            // Heads for no rotation at all, so yaw and roll fade out too, whereas the leaning
            // branch above carries them over.
            body->SetLocalRotation(Slerp(body->localRotation(), Identity(), step));
        }
    };
    lean(body_FrontPivot.get(), pivot_RearLeft.get(), pivot_RearRight.get(), 1, 4);
    lean(body_RearPivot.get(), pivot_FrontRight.get(), pivot_FrontRight.get(), -1, -4);
}

// ---- the crash ---------------------------------------------------------------------------------------------

void CarBodyScript::OnTriggerEnter(Collider* other) { TouchDeadly(other, true); }
void CarBodyScript::OnTriggerStay(Collider* other) { TouchDeadly(other, false); }
void CarBodyScript::OnCollisionEnter(const Collision& collision) { TouchDeadly(collision.collider.get(), true); }
void CarBodyScript::OnCollisionStay(const Collision& collision) { TouchDeadly(collision.collider.get(), false); }

void CarBodyScript::TouchDeadly(Collider* deadly, bool firstContact) {
    if (!deadly || !deadly->CompareTag("dead")) return;
    if (!CompareTag("Player")) {
        if (firstContact)
            Log("Crasheeeed");
        else if (allowPrints)
            Log("Crasheeeed1");
        // May be called again on every frame of contact; the crashed check in boxCrash lets only
        // the first one through.
        boxCrash();
        return;
    }
    // Checked here as well as in boxCrash, because the lines below would otherwise show the
    // game-over screen again for the same crash.
    if (crashed) return;
    boxCrash();
    // As a trigger the obstacle no longer blocks solidly.
    deadly->isTrigger = true;
    if (UiManager* ui = UiManager::instance.get()) ui->showGameOverUI(true);
}

// Also bound by name, so it can run without a contact; the game-over screen belongs to TouchDeadly
// and does not appear then.
void CarBodyScript::boxCrash() {
    if (crashed) return;
    crashed = true;
    GameObject* car = carMainParent.get();
    if (car && crashBoxesTemplate) {
        const Vector3 at = car->transform()->position() + Vector3(0, 3, 0);
        GameObject* debris = Instantiate(crashBoxesTemplate.get(), at, Identity());
        if (Rigidbody* body = debris->GetComponent<Rigidbody>()) body->AddForce(Vector3(500, 500, 500), ForceMode::Impulse);
        Destroy(debris, 4);
    }
    if (car) car->SetActive(false);
    // Comes before the split, because both ways back depend on the movement state recorded here.
    StopForCrash();
    if (!CompareTag("Player")) {
        StartRoutine(Respawn());
        return;
    }
    // The player's car stops the race: the pedal is blocked until the crash screen's continue.
    TweenController::isCrashed = true;
    // isCrashed is shared by the whole race, so this member marks the car that has to be restored
    // once it clears.
    waitingForContinue_ = true;
    if (SoundManager* sound = SoundManager::instance.get()) {
        sound->fadeInSound = false;
        sound->fadeOutSound = true;
        SoundManager::PlayBgAudioOneShot(sound->Fx_Crash);
    }
}

/// A broken car stands where it broke until it comes back.
void CarBodyScript::StopForCrash() {
    TweenController::TweenCar* racer = Racer();
    CarPositionStatus* status = racer ? racer->carPos.get() : nullptr;
    // Must be read before the next line clears allowMove, or the car would never count as moving
    // and would stay put after its return.
    movingAtCrash_ = status && status->allowMove;
    if (status) status->allowMove = false;
    // Zero is below the 0.1 threshold in rotateWheels, so the wheels stand still until the value
    // rises again.
    if (racer) racer->carStartLerp = 0;
}

/// Only a car that was moving when it broke, is still told to run and has not finished moves on.
void CarBodyScript::MoveAgainIfItWas() {
    TweenController::TweenCar* racer = Racer();
    CarPositionStatus* status = racer ? racer->carPos.get() : nullptr;
    if (status && movingAtCrash_ && status->isRunning && !status->trackFinished) status->allowMove = true;
    // Uses up the record, so a second call without a new crash cannot set the car moving.
    movingAtCrash_ = false;
}

/// The continue has cleared the race's crash: the player's car is whole again.
void CarBodyScript::RestoreAfterContinue() {
    // The path fraction is left alone here, unlike in Respawn, which shifts it.
    waitingForContinue_ = false;
    if (GameObject* car = carMainParent.get()) car->SetActive(true);
    crashed = false;
    MoveAgainIfItWas();
}

/// `crashed` stays set from the crash to the end, so a second deadly contact on the way (the car
/// is shown for its last second) cannot start a second respawn.
Routine CarBodyScript::Respawn() {
    // The car is hidden for 1 s, shifted, shown 0.1 s later, and held for another second, so it
    // can move again about 2.1 s after the crash.
    co_await wait_seconds(1);
    if (TweenController::TweenCar* racer = Racer()) {
        const TweenController* race = TweenController::instance.get();
        const float player = race ? race->playerCar.pathPercentage : 0.0f;
        // A car ahead of the player, or behind by no more than kLevelWithPlayer, is set back, but
        // not below the start of the path; one farther behind is moved forward. Without a race
        // controller the player counts as being at 0.
        if (racer->pathPercentage >= player - kLevelWithPlayer)
            racer->pathPercentage = std::max(0.0f, racer->pathPercentage - kRespawnShift);
        else
            racer->pathPercentage += kRespawnShift;
    }
    co_await wait_seconds(0.1f);
    if (GameObject* car = carMainParent.get()) car->SetActive(true);
    co_await wait_seconds(1);
    MoveAgainIfItWas();
    // Until this point Update leaves the wheels and body alone, even though the car is already
    // visible.
    crashed = false;
    Log("Respawn En");
}

}  // namespace hr::game
