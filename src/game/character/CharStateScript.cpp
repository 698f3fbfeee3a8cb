#include "game/character/CharStateScript.h"

#include "core/GameObject.h"
#include "game/character/CharacterAnimController.h"
#include "game/race/OppXmovementScript.h"
#include "game/traps/NearMissTrigger.h"
#include "reflect/Registry.h"

namespace hr::game {

void CharStateScript::Bind(TypeBuilder<CharStateScript>& b) {
    b.Field("flyingHeight", &CharStateScript::flyingHeight)
        .Field("FlyingCharacter", &CharStateScript::FlyingCharacter)
        .Field("movingCharacter", &CharStateScript::movingCharacter)
        .Field("characterAnimController", &CharStateScript::characterAnimController)
        .Field("crashBoxesTemplate", &CharStateScript::crashBoxesTemplate)
        .Field("directionToFace", &CharStateScript::directionToFace)
        .Field("rotateSpeed", &CharStateScript::rotateSpeed)
        .Field("oppXmovemntScript", &CharStateScript::oppXmovemntScript)
        .Field("SampleBox", &CharStateScript::SampleBox)
        .Field("gun", &CharStateScript::gun)
        .Field("bulletParticle", &CharStateScript::bulletParticle)
        .Field("particleEff", &CharStateScript::particleEff)
        .Field("bullet", &CharStateScript::bullet)
        .Field("spawnPoint", &CharStateScript::spawnPoint)
        .Field("bltTime", &CharStateScript::bltTime)
        .Field("bltTargetTime", &CharStateScript::bltTargetTime)
        .Static("fired", &CharStateScript::fired)
        .Field("crashed", &CharStateScript::crashed)
        .Field("rotatePlayer", &CharStateScript::rotatePlayer)
        .Field("setBackRotation", &CharStateScript::setBackRotation)
        .Field("animTransEndPathPercentage", &CharStateScript::animTransEndPathPercentage)
        .Field("tweenCar", &CharStateScript::tweenCar)
        .Field("climbXFlag", &CharStateScript::climbXFlag)
        .Field("nearmissScript", &CharStateScript::nearmissScript)
        .Field("followTarget", &CharStateScript::followTarget)
        .Field("goDown", &CharStateScript::goDown)
        .Field("flyingPower", &CharStateScript::flyingPower)
        .Field("oppNum", &CharStateScript::oppNum)
        .Field("animTrans", &CharStateScript::animTrans)
        .Field("stopLookAt", &CharStateScript::stopLookAt);
}

void CharStateScript::Start() {
    rotatePlayer = false;
    setBackRotation = false;
    directionToFace = transform()->eulerAngles();
    rotateSpeed = 0.5f;
    fired = false;
    if (GameObject* effect = particleEff.get()) effect->SetActive(false);
}

}  // namespace hr::game
