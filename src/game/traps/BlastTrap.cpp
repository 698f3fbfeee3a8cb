#include "game/traps/BlastTrap.h"

#include "core/GameObject.h"
#include "game/race/TweenController.h"
#include "physics/BoxCollider.h"
#include "physics/Collider.h"
#include "reflect/Registry.h"

namespace hr::game {

void BlastTrap::Bind(TypeBuilder<BlastTrap>& b) {
    b.Static("instance", &BlastTrap::instance)
        .Field("drone", &BlastTrap::drone)
        .Field("droneTarget", &BlastTrap::droneTarget)
        .Field("droneHome", &BlastTrap::droneHome)
        .Field("player", &BlastTrap::player);
}

void BlastTrap::Awake() { instance = this; }

void BlastTrap::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void BlastTrap::Start() {
    BoxCollider* box = GetComponent<BoxCollider>();
    if (!box) box = gameObject()->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->center = kCenter;
    box->size = kSize;
}

/// Rides with the racer. The drone's guide points are set only in levels that have them (the
/// sensor is in every level; the drone set piece is not).
void BlastTrap::Update() {
    GameObject* racer = player.get();
    if (!racer) return;
    const Vector3 at = racer->transform()->position();
    transform()->SetPositionAndRotation(at, racer->transform()->rotation());
    if (Transform* target = droneTarget.get()) target->SetPosition(at + Vector3(-10, 10, -20));
    if (Transform* home = droneHome.get()) home->SetPosition(at + Vector3(-10, 10, 10));
}

/// The race has begun: the count-down that starts the game flow's race also sets the race
/// controller's race flag.
bool BlastTrap::RaceRunning() const {
    const TweenController* race = TweenController::instance.get();
    return race && race->race;
}

void BlastTrap::OnTriggerEnter(Collider* other) {
    if (!other || !RaceRunning() || other->gameObject()->tag != "dead") return;
    TweenController* race = TweenController::instance.get();
    GameObject* deadly = other->gameObject();
    if (race->TrapToBlast.get() != deadly) race->TrapToBlast = deadly;
    // The game-flow controller offers the boost and jet-pack buttons from here (showBoostButton,
    // showJetPackButton), on every step a deadly part stays in range, and hides them when it leaves.
}

}  // namespace hr::game
