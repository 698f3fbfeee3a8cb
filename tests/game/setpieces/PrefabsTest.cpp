// Every pickup, zone, car and set-piece prefab loads as a level designer drops it in, with the
// references its components need filled.
#include "core/GameObject.h"
#include "game/GameTest.h"
#include "game/race/CarBodyScript.h"
#include "game/race/FinishPointScript.h"
#include "game/setpieces/GunManManager.h"
#include "game/setpieces/KillEnemies.h"
#include "game/setpieces/RandomFlyer.h"
#include "game/setpieces/Ship.h"
#include "game/traps/BoostController.h"
#include "game/traps/CoinScript.h"
#include "game/traps/DriftAreaTrigger.h"
#include "reflect/SceneLoader.h"

namespace hr::game::test {
namespace {

// Loads prefabs by name through SceneLoader and checks that the references their components rely
// on are filled. One test only asks that each listed name loads; the other opens seven of them and
// looks at components on the root or on a named child. Those lookups go by child name, so renaming
// "Marking", "Finish", "Ship" or "Zone" in a prefab means changing this code too.
class Prefabs : public GameTest {
protected:
    // A failed load is recorded with the prefab's name and gives null instead of ending the test,
    // so a loop over names reports each one that fails. Callers that use the object have to check
    // it first.
    static GameObject* Load(const std::string& name) {
        Result<GameObject*> t = SceneLoader::Template(name);
        EXPECT_TRUE(t.ok()) << name << ": " << t.ToString();
        return t.ok() ? *t : nullptr;
    }
};

TEST_F(Prefabs, EveryNewPrefabLoads) {
    for (const char* name : {"Coin", "CoinTrail", "CoinDropper", "BoostGauge", "SlowMotionZone", "DriftZone",
                             "CarRacer", "CarDebris", "CarSmoke", "ShipFinish", "GunMenTarget", "BunkerDebris",
                             "Drone", "Enemy", "DroneAttack", "Bullet", "GunRacer", "PlayerCar", "CrateProp", "CrateDebris", "SpinningLog",
                             "SpinnerBadge"})
        Load(name);
}

TEST_F(Prefabs, SetPiecesComeWithTheirParts) {
    if (GameObject* coin = Load("Coin")) {
        EXPECT_TRUE(coin->GetComponent<CoinScript>()->coin);
    }
    if (GameObject* gauge = Load("BoostGauge")) {
        auto* boost = gauge->GetComponent<BoostController>();
        EXPECT_TRUE(boost->bar && boost->boostBG && boost->nitroImg);
    }
    if (GameObject* drift = Load("DriftZone")) {
        auto* marking = drift->transform()->Find("Marking")->gameObject()->GetComponent<DriftAreaTrigger>();
        EXPECT_TRUE(marking->pre_DriftMat && marking->post_DriftMat);
    }
    if (GameObject* car = Load("CarRacer")) {
        auto* body = car->GetComponent<CarBodyScript>();
        EXPECT_TRUE(body->carMainParent && body->crashBoxesTemplate && body->driftParticles && body->body_FrontPivot);
    }
    if (GameObject* finish = Load("ShipFinish")) {
        auto* point = finish->transform()->Find("Finish")->gameObject()->GetComponent<FinishPointScript>();
        EXPECT_TRUE(point->ship);
        // An exact count, unlike the ship's waypoints below, where two are enough to make a path.
        // Six is also the largest group the race controller accepts.
        EXPECT_EQ(point->endPoints.size(), 6u);
        auto* ship = finish->transform()->Find("Ship")->gameObject()->GetComponent<Ship>();
        EXPECT_EQ(ship->particles.size(), 2u);
        EXPECT_GE(ship->wayPoints.size(), 2u);
    }
    if (GameObject* target = Load("GunMenTarget")) {
        auto* gunmen = target->GetComponent<GunManManager>();
        EXPECT_TRUE(gunmen->hideObject && gunmen->blastParticle && gunmen->crashBoxesTemplate && gunmen->boxObject);
    }
    if (GameObject* attack = Load("DroneAttack")) {
        auto* zone = attack->transform()->Find("Zone")->gameObject()->GetComponent<KillEnemies>();
        // An assertion, not an expectation, because the last check reads through the drone and
        // must not run without it.
        ASSERT_TRUE(zone->drone);
        EXPECT_TRUE(zone->beam && zone->blastParticle);
        EXPECT_TRUE(zone->drone->homeTarget && zone->drone->flyingTarget);
    }
}

}  // namespace
}  // namespace hr::game::test
