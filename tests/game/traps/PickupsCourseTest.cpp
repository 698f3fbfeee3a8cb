// The pickups course played as `holdrun sim` plays it: the player's cars collect the coin trails,
// each coin adding one to the coin total, the drift marking changes, the slow-motion zone slows the game and lets it go, and the boost
// gauge filled from the timeline boosts and drains.
#include <string>

#include "core/GameObject.h"
#include "core/Time.h"
#include "game/GameTest.h"
#include "game/levels/ScoreManager.h"
#include "game/traps/BoostController.h"
#include "game/traps/CoinScript.h"
#include "game/traps/DriftAreaTrigger.h"
#include "support/QuietRun.h"

namespace hr::game::test {
namespace {

class PickupsCourse : public GameTest {};

TEST_F(PickupsCourse, TheGroupCollectsTheCoinsAndPassesTheZones) {
    const std::string dir = std::string(HR_FIXTURES_DIR) + "/pickups/";
    hr::test::QuietRun run(dir + "pickups.json", dir + "boost.json", 14, "pickups");
    Status started = run.runner().Start();
    ASSERT_TRUE(started) << started.ToString();
    auto coins = [] {
        int n = 0;
        for (const char* trail : {"CoinTrail", "CoinTrail#2"})
            if (GameObject* t = FindObjectByPath(trail)) n += t->transform()->childCount();
        return n;
    };
    EXPECT_EQ(coins(), 16);
    float slowest = 1;
    bool boosted = false, marked = false;
    for (int frame = 0; frame < 14 * 60; ++frame) {
        Status step = run.runner().Step();
        ASSERT_TRUE(step) << step.ToString();
        slowest = std::min(slowest, Time::timeScale);
        if (const BoostController* gauge = BoostController::instance.get()) boosted = boosted || gauge->boosting;
        if (GameObject* m = FindObjectByPath("DriftZone/Marking"))
            marked = marked || m->GetComponent<DriftAreaTrigger>()->swapMaterial;
    }
    EXPECT_EQ(coins(), 0) << "every coin collected and gone";
    ASSERT_TRUE(ScoreManager::instance);
    EXPECT_EQ(ScoreManager::instance->totalCoins, 16) << "each coin counted once";
    EXPECT_TRUE(marked);
    EXPECT_NEAR(slowest, 0.35f, 0.01f);
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    EXPECT_TRUE(boosted);
    EXPECT_FALSE(BoostController::instance->boosting);
}

}  // namespace
}  // namespace hr::game::test
