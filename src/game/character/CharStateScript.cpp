/*
 * Turns requested parkour actions into animator calls, turning and movement along the path for one
 * runner. PerformAction picks the animation work, and CommonTask sets what the actions share: end
 * position, wall heading, timers and the carrying switch. LateUpdate then reads that state each
 * frame to move pathPercentage, end speed-scaled actions, rotate the object and fire. The trigger
 * callbacks handle sideways formation and landing, and boxCrash takes the runner out. The racer's
 * record and the animation controller may both be absent, so they are checked before use.
 */
#include "game/character/CharStateScript.h"

#include "anim/Animator.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "game/audio/SoundManager.h"
#include "game/character/CharacterAnimController.h"
#include "game/race/CarPositionStatus.h"
#include "game/race/OppXmovementScript.h"
#include "game/race/TweenController.h"
#include "game/traps/NearMissTrigger.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "reflect/Registry.h"
#include "tween/Tween.h"

namespace hr::game {

namespace {

constexpr float kHangDrop = -3;           // the running model's local height while hanging
constexpr float kCarryFrom = 0.2f;        // fraction of the action's clip from which it carries the racer
constexpr float kSpeedActionEnd = 0.99f;  // fraction of the end position that ends a speed-scaled action

/// A local move of the running model over `seconds` (the tweening facility's default curve).
void MoveModel(GameObject* model, float height, float seconds) {
    if (!model) return;
    // The current x and z are put back into the target, so the tween is aimed at a new height
    // only.
    const Vector3 p = model->transform()->localPosition();
    TweenDef def;
    def.time = seconds;
    def.isLocal = true;
    Tween::MoveTo(model, Vector3(p.x, height, p.z), def);
}

}  // namespace

void CharStateScript::Bind(TypeBuilder<CharStateScript>& b) {
    using T = CharStateScript;
    b.Field("flyingHeight", &T::flyingHeight)
        .Field("FlyingCharacter", &T::FlyingCharacter)
        .Field("movingCharacter", &T::movingCharacter)
        .Field("characterAnimController", &T::characterAnimController)
        .Field("crashBoxesTemplate", &T::crashBoxesTemplate)
        .Field("directionToFace", &T::directionToFace)
        .Field("rotateSpeed", &T::rotateSpeed)
        .Field("oppXmovemntScript", &T::oppXmovemntScript)
        .Field("SampleBox", &T::SampleBox)
        .Field("gun", &T::gun)
        .Field("bulletParticle", &T::bulletParticle)
        .Field("particleEff", &T::particleEff)
        .Field("bullet", &T::bullet)
        .Field("spawnPoint", &T::spawnPoint)
        .Field("bltTime", &T::bltTime)
        .Field("bltTargetTime", &T::bltTargetTime)
        .Static("fired", &T::fired)
        .Field("crashed", &T::crashed)
        .Field("rotatePlayer", &T::rotatePlayer)
        .Field("setBackRotation", &T::setBackRotation)
        .Field("animTransEndPathPercentage", &T::animTransEndPathPercentage)
        .Field("tweenCar", &T::tweenCar)
        .Field("climbXFlag", &T::climbXFlag)
        .Field("nearmissScript", &T::nearmissScript)
        .Field("followTarget", &T::followTarget)
        .Field("goDown", &T::goDown)
        .Field("flyingPower", &T::flyingPower)
        .Field("oppNum", &T::oppNum)
        .Field("animTrans", &T::animTrans)
        .Field("stopLookAt", &T::stopLookAt)
        .Field("speedActionPending", &T::speedActionPending)
        .Method("AutoTurnOffAnimTransform", &T::AutoTurnOffAnimTransform)
        .Method("actionComplete", &T::actionComplete)
        .Method("boxCrash", &T::boxCrash);
}

void CharStateScript::Start() {
    rotatePlayer = false;
    setBackRotation = false;
    // Starting from the object's own heading means a turn switched on before any wall is given has
    // nowhere else to go.
    directionToFace = transform()->eulerAngles();
    rotateSpeed = 0.5f;
    // The flag is shared by all characters, so a runner that starts later also stops the others
    // from firing.
    fired = false;
    if (GameObject* effect = particleEff.get()) effect->SetActive(false);
}

AnimStates CharStateScript::AnimState() const {
    CharacterAnimController* anim = characterAnimController.get();
    // Without a controller the runner counts as running, so the hang checks in this class fail for
    // it.
    return anim ? anim->currentState : AnimStates::RUN;
}

// ---- actions ----------------------------------------------------------------------------------------

void CharStateScript::PerformAction(ActionCatalogue selectAction, float endPathPercentage, Transform* wall,
                                    int direction, bool allowRotation, float turnOffAnimDelay, float distance,
                                    bool animTransforming, float spdMultiplier) {
    // Every action brings the runner onto the centre line. A hanging runner is on it already (its
    // hang began with an action), and the merge also lifts the model to the path's height, which
    // would pull it up off the ledge it hangs from: while hanging it is left where it is.
    const AnimStates state = AnimState();
    if (state != AnimStates::HANG_BRACED && state != AnimStates::HANG_FREE)
        if (OppXmovementScript* sideways = oppXmovemntScript.get()) sideways->MergeOpponent();
    const TweenController::TweenCar* racer = tweenCar.get();
    // This comes after the merge, so a finished racer is still brought to the centre line but
    // starts no action. A runner without a record carries on.
    if (racer && racer->finishReached) return;
    ActionTraits traits{};
    if (!TraitsOf(selectAction, traits)) return;

    switch (selectAction) {
        // CommonTask goes first here, so the end position is stored before the speed-scaled
        // animation starts. Mode 2 schedules no ResumeLookAt, so this action does not itself end a
        // turn it begins.
        case ActionCatalogue::HighJump:
            CommonTask(true, 2, endPathPercentage, wall, direction, allowRotation, turnOffAnimDelay, distance,
                       animTransforming);
            DoActionWork(selectAction, distance, spdMultiplier);
            return;
        // CommonTask is told not to face the wall; the heading is only stored here, and
        // setBackRotation leaves the turn to actionComplete. A wall at 30 degrees with direction 1
        // stores 120.
        case ActionCatalogue::DropToFreeHang:
            DoActionWork(selectAction, distance, spdMultiplier);
            CommonTask(false, 2, endPathPercentage, wall, direction, allowRotation, turnOffAnimDelay, distance,
                       animTransforming);
            if (wall) directionToFace = wall->eulerAngles() + Vector3(0, static_cast<float>(direction) * 90.0f, 0);
            setBackRotation = true;
            return;
        case ActionCatalogue::TurnRightOnLedge:
            directionToFace += Vector3(0, -90, 0);
            break;
        case ActionCatalogue::TurnLeftOnLedge:
            directionToFace += Vector3(0, 90, 0);
            rotatePlayer = true;
            break;
        default:
            // Runs before CommonTask because faceWall reads the animation state to decide whether
            // to drop the model, and that check has to see a state change made here.
            DoActionWork(selectAction, distance, spdMultiplier);
            break;
    }
    // Plain running has no clip to carry the racer, so the trigger's request for carrying is
    // overruled.
    if (selectAction == ActionCatalogue::RunState) animTransforming = false;
    CommonTask(traits.facesWall, traits.lookAtMode, endPathPercentage, wall, direction, allowRotation,
               turnOffAnimDelay, distance, animTransforming);
}

/// The action's animation work: its animator switches, state changes and speed scaling.
void CharStateScript::DoActionWork(ActionCatalogue action, float distance, float spdMultiplier) {
    CharacterAnimController* anim = characterAnimController.get();
    if (!anim) return;
    using A = ActionCatalogue;
    switch (action) {
        case A::RunState: anim->setCharAnimState(AnimStates::RUN); break;
        case A::BracedHangState:
            anim->setCharAnimState(AnimStates::HANG_BRACED);
            anim->hangMoveOn_Xaxis();
            break;
        case A::FreeHangState: anim->setCharAnimState(AnimStates::HANG_FREE); break;
        case A::CrouchState: anim->setCharAnimState(AnimStates::CROUCH); break;
        case A::CrawlState: anim->setCharAnimState(AnimStates::CRAWL); break;
        case A::StepUp: anim->stepUpChar(); break;
        case A::Jump:
        case A::WallJump: anim->jumpChar(); break;
        case A::HangMoveSideWays: anim->hangMoveOn_Xaxis(); break;
        case A::HangClimbUpLadder: anim->hangClimbLadder(); break;
        case A::HangClimbUpWall: anim->hangClimbWall(); break;
        case A::HangHopRight:
            anim->SetAnimWithSpeed(distance, "hangHopRight", spdMultiplier);
            climbXFlag = 1;
            break;
        case A::HangHopLeft:
            anim->SetAnimWithSpeed(distance, "hangHopLeft", spdMultiplier);
            climbXFlag = 1;
            break;
        case A::ClimbUpFromBracedHang:
            anim->climbOutOfHangToRun();
            anim->setCharAnimState(AnimStates::RUN);
            break;
        case A::DropToFreeHang:
            anim->dropToFreeHang();
            anim->setCharAnimState(AnimStates::HANG_FREE);
            break;
        case A::DropOutOfBracedHang:
            anim->dropOutOfHangToRun();
            anim->setCharAnimState(AnimStates::RUN);
            break;
        case A::DropOutOfFreeHang: anim->SetAnimWithSpeed(distance, "dropOutOfFreeHang", spdMultiplier); break;
        case A::WallRun: anim->wallRun(); break;
        case A::VaultJump: anim->vaultJumpChar("vaultJump"); break;
        case A::VaultJump2: anim->vaultJumpChar("vaultJump2"); break;
        case A::VaultJump3: anim->vaultJumpChar("vaultJump3"); break;
        case A::HangHopUp: anim->hangHopUp(); break;
        case A::HighJump: anim->SetAnimWithSpeed(distance, "highJump", spdMultiplier); break;
        case A::jumpOver: anim->SetAnimWithSpeed(distance, "slide", spdMultiplier); break;
        // PerformAction handles ledge turns without calling this method; they are listed so the
        // switch covers them.
        case A::TurnRightOnLedge:
        case A::TurnLeftOnLedge: break;
    }
}

void CharStateScript::CommonTask(bool isFacingToWall, int lookAtConditionNum, float endPathPercentage,
                                 Transform* wall, int direction, bool allowRotation, float turnOffAnimDelay,
                                 float /*distance*/, bool animTransforming) {
    // Mode 1 schedules the end of turning, 2 stores the end position and 3 does both. With mode 1
    // the end position of the previous action stays in place.
    if (lookAtConditionNum == 2 || lookAtConditionNum == 3) animTransEndPathPercentage = endPathPercentage;
    if (lookAtConditionNum == 1 || lookAtConditionNum == 3) {
        StopRoutine(lookAtRoutine_);  // a repeated action starts its wait afresh
        // The routine waits before it clears rotatePlayer, so faceWall below can still switch the
        // turn on. While a runner stays in the trigger each request restarts the wait, and turning
        // ends 0.1 s after the last one.
        lookAtRoutine_ = StartRoutine(ResumeLookAt(0));
    }
    if (isFacingToWall && wall) faceWall(wall, direction, 0.3f, 0.5f, allowRotation);
    // Cancelling first leaves one pending call, timed from the latest request. A delay of 0 skips
    // this block, so a call pending from an earlier action still comes. The string has to follow
    // any renaming of the method.
    if (turnOffAnimDelay != 0) {
        CancelInvoke("AutoTurnOffAnimTransform");
        Invoke("AutoTurnOffAnimTransform", turnOffAnimDelay);
    }
    if (CharacterAnimController* anim = characterAnimController.get()) anim->animTransformStart(animTransforming);
}

void CharStateScript::faceWall(Transform* wallTrans, int faceDirection, float moveTime, float rotSpeed,
                               bool allowRotate) {
    // The flag is only raised here. With allowRotate off, a turn already under way goes on, but
    // toward the new heading set below.
    if (allowRotate) rotatePlayer = true;
    const AnimStates state = AnimState();
    if (state == AnimStates::HANG_BRACED || state == AnimStates::HANG_FREE)
        MoveModel(movingCharacter.get(), kHangDrop, moveTime);
    rotateSpeed = rotSpeed;
    // The sum may pass 360: a wall at 270 with faceDirection 2 gives 450, which is the same
    // heading as 90 once made into a rotation.
    if (wallTrans) directionToFace = wallTrans->eulerAngles() + Vector3(0, static_cast<float>(faceDirection) * 90.0f, 0);
}

Routine CharStateScript::ResumeLookAt(float /*delay*/) {
    co_await wait_seconds(0.1f);
    rotatePlayer = false;
    // The state is read after the wait, so a runner that went into a braced hang meanwhile keeps
    // its lowered model.
    if (AnimState() != AnimStates::HANG_BRACED) MoveModel(movingCharacter.get(), 0, 0.3f);
}

void CharStateScript::AutoTurnOffAnimTransform() {
    if (CharacterAnimController* anim = characterAnimController.get()) anim->ManuallyAnimOff();
}

void CharStateScript::actionComplete() {
    // Within this class only DropToFreeHang raises the flag, so other actions end here without a
    // turn. Clearing it before the tween keeps a second call from starting another one.
    if (!setBackRotation) return;
    setBackRotation = false;
    TweenDef def;
    def.time = 0.2f;
    Tween::RotateTo(gameObject(), directionToFace, def);
}

// ---- after each frame -----------------------------------------------------------------------------------

void CharStateScript::LateUpdate() {
    // Carrying comes first so that the end test that follows sees the position reached in this
    // same frame.
    CarryAlongPath();
    EndSpeedScaledAction();
    if (rotatePlayer) {
        Transform* t = transform();
        // Each frame covers a fraction of the angle that is left: at 0.5 a gap of 90 degrees
        // shrinks to 45, 22.5, then 11.25. The pace therefore depends on the frame rate.
        t->SetRotation(Slerp(t->rotation(), Euler(directionToFace), rotateSpeed));
    }
    stopLookAt = rotatePlayer;  // the race's turn toward the path would undo the turn toward the wall
    if (fired) Fire();
}

/// From 20 % of the action's clip on, the animation carries the racer toward the action's end.
void CharStateScript::CarryAlongPath() {
    CharacterAnimController* anim = characterAnimController.get();
    TweenController::TweenCar* racer = tweenCar.get();
    Animator* animator = anim ? anim->charAnimator.get() : nullptr;
    // A missing animator or an action that is not carried reads as 0, which also turns animTrans
    // off below.
    const float actionTime = animator && anim->animTransforming ? animator->GetFloat("currentActionTime") : 0.0f;
    animTrans = racer && actionTime > kCarryFrom;
    // The blend starts from the position already moved last frame, so the gap closes faster and
    // faster. At clip time 0.5, a racer at 0.40 heading for 0.50 covers 0.3 of the gap and reaches
    // 0.43.
    if (animTrans)
        racer->pathPercentage = Lerp(racer->pathPercentage, animTransEndPathPercentage, actionTime - kCarryFrom);
}

/// A speed-scaled action ends at 99 % of its end position. The racer's speed goes back to the one
/// the action saved, but only when an action did save one: a jump marker also raises jumpNow, and a
/// racer that met one before any speed-scaled action would otherwise be given a speed of 0.
void CharStateScript::EndSpeedScaledAction() {
    TweenController::TweenCar* racer = tweenCar.get();
    CarPositionStatus* status = racer ? racer->carPos.get() : nullptr;
    if (!status || !status->jumpNow) return;
    // With an end position of 0.5 the action ends from 0.495 on; the margin lets it end without
    // the exact position being reached.
    if (racer->pathPercentage < animTransEndPathPercentage * kSpeedActionEnd) return;
    if (speedActionPending && racer->actualSpeed > 0) racer->carSpeed = racer->actualSpeed;
    // Both flags are cleared together, so the saved speed is given back once and this block waits
    // for the next jumpNow.
    speedActionPending = false;
    status->jumpNow = false;
    if (CharacterAnimController* anim = characterAnimController.get()) anim->OffAllAnimation();
}

void CharStateScript::Fire() {
    // The timer runs only while firing is on, and each runner has its own. Frames of 0.03 s fire
    // on the seventh, at 0.21; the extra 0.01 is dropped by the reset.
    bltTime += Time::deltaTime;
    if (bltTime < bltTargetTime) return;
    bltTime = 0;
    GameObject* from = spawnPoint.get();
    if (!bullet || !from) return;
    // The projectile appears unrotated; its direction comes only from the push along the runner's
    // forward axis.
    GameObject* shot = Instantiate(bullet.get(), from->transform()->position(), Identity());
    if (Rigidbody* body = shot->GetComponent<Rigidbody>())
        body->AddForce(transform()->forward() * 500.0f, ForceMode::Impulse);
    Destroy(shot, 1);
}

// ---- the crash ------------------------------------------------------------------------------------------

void CharStateScript::boxCrash() {
    // Repeated hits on a crashed runner do nothing, so debris, sound and stopping happen once.
    // Nothing in this class clears the flag.
    if (crashed) return;
    crashed = true;
    // The state is saved before anything else changes, and the guard above keeps a later hit from
    // overwriting it.
    if (CharacterAnimController* anim = characterAnimController.get()) anim->pervStats = anim->currentState;
    GameObject* model = movingCharacter.get();
    if (crashBoxesTemplate && model) {
        const Vector3 at = model->transform()->position() + Vector3(0, 3, 0);
        GameObject* debris = Instantiate(crashBoxesTemplate.get(), at, Identity());
        if (Rigidbody* body = debris->GetComponent<Rigidbody>())
            body->AddForce(Vector3(500, 500, 500), ForceMode::Impulse);
        Destroy(debris, 4);
    }
    // Only the running model is hidden, not this object, so the component itself is not switched
    // off by it.
    if (model) model->SetActive(false);

    // The player's branch returns after the sound; only other racers are stopped through the race
    // controller below.
    if (gameObject()->tag == "Player") {
        if (SoundManager* sound = SoundManager::instance.get()) {
            sound->fadeInSound = false;
            sound->fadeOutSound = true;
            SoundManager::PlaySfx(sound->Fx_Crash);
        } else {
            Log("No SoundManager found");
        }
        return;
    }
    TweenController* race = TweenController::instance.get();
    TweenController::TweenCar* racer = tweenCar.get();
    if (race && racer) race->stopOppMovement(*racer, true);
}

// ---- zones on the course ---------------------------------------------------------------------------------

void CharStateScript::OnTriggerEnter(Collider* other) {
    if (!other || gameObject()->tag == "Player") return;
    const std::string& tag = other->gameObject()->tag;
    OppXmovementScript* sideways = oppXmovemntScript.get();
    // Tags are compared letter by letter, so zone objects must carry "seperate" in exactly this
    // spelling.
    if (tag == "merge") {
        if (sideways) sideways->MergeOpponent();
    } else if (tag == "seperate") {
        if (sideways) sideways->SeperateOpponent();
    }
    if (tag == "goDown") EnterLandingZone();
}

// Repeats the merge or separate request while the runner is inside, so a formation change made in
// the zone is asked for again. Landing is not handled here: a flight that begins inside a landing
// zone is not ended by it.
void CharStateScript::OnTriggerStay(Collider* other) {
    if (!other || gameObject()->tag == "Player") return;
    OppXmovementScript* sideways = oppXmovemntScript.get();
    if (!sideways) return;
    const std::string& tag = other->gameObject()->tag;
    if (tag == "merge")
        sideways->MergeOpponent();
    else if (tag == "seperate")
        sideways->SeperateOpponent();
}

/// A landing zone ends the flight of a racer that is shown flying, once. The game-flow controller
/// restarts its movement when the flight's end has been handled.
void CharStateScript::EnterLandingZone() {
    GameObject* flyer = FlyingCharacter.get();
    // A racer that is not shown flying leaves goDown untouched, so entering a landing zone on foot
    // does not use up the landing of a later flight.
    if (goDown || !flyer || !flyer->activeSelf()) return;
    goDown = true;
    TweenController::TweenCar* racer = tweenCar.get();
    // The landing stays marked even when the racer has no record or status; only the halt is
    // skipped then.
    if (CarPositionStatus* status = racer ? racer->carPos.get() : nullptr) status->allowMove = false;
}

}  // namespace hr::game
