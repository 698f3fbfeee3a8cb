// Pickups and zones: coins, the coin trail, the boost gauge, the slow-motion zone, the time warp
// between drift zones and the drift markings.
#include "core/Time.h"
#include "game/GameTest.h"
#include "game/race/CarPositionStatus.h"
#include "game/race/TweenController.h"
#include "game/traps/BoostController.h"
#include "game/traps/CoinScript.h"
#include "game/traps/CoinSpawner.h"
#include "game/traps/DriftAreaTrigger.h"
#include "game/traps/SlowMotion.h"
#include "game/traps/TimeManipulator.h"
#include "physics/BoxCollider.h"
#include "platform/Haptics.h"
#include "render/MeshRenderer.h"
#include "ui/Image.h"

namespace hr::game::test {
namespace {

// Sends tagged colliders into the pickups and zones by calling their trigger handlers, then
// advances the clock frame by frame and reads the effect. The race controller here has no course,
// so the tests set its flags, speeds and player record by hand. Time::timeScale is static and
// shared by the slow-motion zone and the time warp, so tests set it themselves where they need a
// known value. Components get a first frame before their contacts, as that is when they take their
// start values.
class Pickups : public GameTest {
protected:
    /// A collider on an object with the tag, standing in for whatever drives into a zone.
    static Collider* Driver(const std::string& tag) {
        GameObject* go = GameObject::Create(tag + " driver");
        go->tag = tag;
        return go->AddComponent<BoxCollider>();
    }
    /// A race controller that is not set up (no course): its flags and player record still work.
    static TweenController* Race() { return GameObject::Create("Race")->AddComponent<TweenController>(); }
};

TEST_F(Pickups, CoinIsCollectedOnceAndFliesUpTwelveUnitsBeforeItGoes) {
    GameObject* root = GameObject::Create("Coin");
    root->transform()->SetPosition(Vector3(2, 1, 5));
    GameObject* visible = GameObject::Create("Visible", root->transform());
    auto* coin = root->AddComponent<CoinScript>();
    // The reference turns false once the coin is destroyed, so the last check never has to touch
    // the raw pointer.
    Ref<CoinScript> alive(coin);
    coin->coin = visible;
    Frame();
    // The end point is worked out from where the coin stands in its first frame: 1 + 12 = 13 in y.
    // The coin must therefore be placed before that frame.
    EXPECT_EQ(coin->finalPos, Vector3(2, 13, 5));

    Collider* runner = Driver("opponent");
    coin->OnTriggerEnter(runner);
    EXPECT_FALSE(coin->isTriggered) << "only the player's racer collects coins";

    // The counter is static and may already hold pulses, so only the difference is compared.
    const int pulses = Haptics::lightCount;
    Collider* player = Driver("Player");
    coin->OnTriggerEnter(player);
    coin->OnTriggerEnter(player);
    EXPECT_TRUE(coin->collected);
    EXPECT_EQ(Haptics::lightCount, pulses + 1) << "a second entry does not count the coin again";

    RunFor(0.45);
    EXPECT_TRUE(visible->activeSelf()) << "shown for 0.49 s";
    // At 0.55 s the visible part has been hidden for about 0.06 s, and the coin has nearly reached
    // its height of 13.
    RunFor(0.1);
    EXPECT_FALSE(visible->activeSelf());
    EXPECT_GT(root->transform()->position().y, 12);
    EXPECT_NEAR(root->transform()->position().x, 2, 1e-4);
    // This brings the time since the pickup to 3.05 s, well past 0.49 + 2 = 2.49 s.
    RunFor(2.5);
    EXPECT_FALSE(alive) << "the coin's object goes 2 s after it hides";
}

TEST_F(Pickups, CoinTrailDropsEverySeventhRunningFrameAtThePlayer) {
    TweenController* race = Race();
    GameObject* coinTemplate = GameObject::Create("CoinTemplate");
    coinTemplate->SetActive(false);
    GameObject* parent = GameObject::Create("Coins");
    GameObject* at = GameObject::Create("Player");
    at->transform()->SetPosition(Vector3(0, 0, 7));
    auto* spawner = GameObject::Create("Spawner")->AddComponent<CoinSpawner>();
    spawner->coinTemplate = coinTemplate;
    spawner->coinParent = parent->transform();
    spawner->playerCar = at->transform();
    Frame();
    // These frames must not advance the spawner's counter either, or the first drop below would
    // not fall on the first running frame.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(parent->transform()->childCount(), 0) << "nothing before the race runs";

    race->race = true;
    // Both conditions are needed for a drop: the race flag and a car that has got going, which
    // this value provides.
    race->playerCar.carStartLerp = 1;
    for (int i = 0; i < 15; ++i) Frame();  // frames 0, 7 and 14 drop
    ASSERT_EQ(parent->transform()->childCount(), 3);
    EXPECT_EQ(parent->transform()->GetChild(0)->position(), Vector3(0, 0, 7));
    race->playerCar.carStartLerp = 0.2f;  // standing: the count waits too
    for (int i = 0; i < 10; ++i) Frame();
    // Had the ten standing frames been counted, i would be 25.
    EXPECT_EQ(spawner->i, 15);
}

TEST_F(Pickups, ThreeFillsStartTheBoostWhichDrainsAndRestoresTheSpeed) {
    TweenController* race = Race();
    race->playerCar.carSpeed = 7;
    // The boost changes carSpeed only; this second value is the speed the car is given back when
    // the gauge is empty.
    race->originalPlayerSpeed = 7;
    GameObject* hud = GameObject::Create("Gauge");
    auto* gauge = hud->AddComponent<BoostController>();
    auto* bar = GameObject::Create("Bar", hud->transform())->AddComponent<Image>();
    bar->type = ImageType::Filled;
    gauge->bar = bar;
    Frame();
    EXPECT_FALSE(bar->gameObject()->activeSelf()) << "an empty gauge hides";

    gauge->fillBoost();
    gauge->fillBoost();
    Frame();
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    // Each fill adds 1 and the full bar stands for 3.01, so two fills show about 0.66. Nothing
    // drains before the boost starts.
    EXPECT_NEAR(bar->fillAmount, 2 / 3.01f, 1e-5);
    EXPECT_FALSE(gauge->boosting);
    gauge->fillBoost();
    Frame();
    EXPECT_TRUE(gauge->boosting);
    EXPECT_FLOAT_EQ(race->playerCar.carSpeed, 10);
    // No frame runs between this reading and the next fill, so draining cannot blur the
    // comparison.
    const float before = gauge->fillValue;
    gauge->fillBoost();
    EXPECT_FLOAT_EQ(gauge->fillValue, before) << "no fill while boosting";

    // Five seconds are more than the gauge needs to drain. The speed goes from 10 back to 7 and
    // the bar hides again.
    RunFor(5);
    EXPECT_FALSE(gauge->boosting);
    EXPECT_FLOAT_EQ(race->playerCar.carSpeed, 7);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    RunFor(1);
    EXPECT_FALSE(gauge->boosting) << "a drained gauge does not start again by itself";
}

TEST_F(Pickups, SlowMotionSinksToItsTargetHoldsAndSnapsBack) {
    auto* zone = GameObject::Create("Slow")->AddComponent<SlowMotion>();
    zone->timeScale = 0.3f;
    // The scale sinks by this much per frame: from 1 to 0.3 takes 0.7 / 0.01 = 70 frames. The
    // limit of 200 ends the loop below if the target is never reached.
    zone->speed = 0.01f;
    zone->duration = 0.5f;
    Frame();
    zone->OnTriggerEnter(Driver("Player"));
    int frames = 0;
    while (Time::timeScale > 0.3f && frames < 200) Frame(), ++frames;
    EXPECT_NEAR(frames, 70, 2);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.3f);
    RunFor(1.5);  // 1.5 s of real time is 0.45 s of game time
    EXPECT_FLOAT_EQ(Time::timeScale, 0.3f);
    // The hold is measured in game time: 0.5 s at a scale of 0.3 lasts about 1.67 s of real time.
    // After 1.8 s, 0.54 s of game time have passed and the hold is over.
    RunFor(0.3);
    EXPECT_FLOAT_EQ(Time::timeScale, 1) << "back to normal after the hold";
    zone->OnTriggerEnter(Driver("Player"));
    // A second slow-down would already show after one frame, as 0.99.
    Frame();
    EXPECT_FLOAT_EQ(Time::timeScale, 1) << "a zone works once";
}

TEST_F(Pickups, SlowMotionWithNoPositiveTargetStillReturnsToNormal) {
    // At a scale of zero game time would stand still and a hold counted in it could never end, so
    // the zone keeps the scale at or above kMinTimeScale. Each pass needs a new zone, as one works
    // only once.
    for (float target : {0.0f, -0.5f}) {
        Time::timeScale = 1;
        auto* zone = GameObject::Create("Slow")->AddComponent<SlowMotion>();
        zone->timeScale = target;
        zone->speed = 0.1f;
        zone->duration = 0.1f;
        Frame();
        zone->OnTriggerEnter(Driver("Player"));
        // Steps of 0.1 cover the way down from 1 in about ten frames, so the scale has settled at
        // its floor by now.
        RunFor(0.5);
        EXPECT_GE(Time::timeScale, SlowMotion::kMinTimeScale) << target;
        RunFor(3);
        EXPECT_FLOAT_EQ(Time::timeScale, 1) << target;
    }
}

TEST_F(Pickups, WarpRunsFasterHalfwayAndNormalNearTheNextEntry) {
    struct Case {
        float a, current, scale;
    };
    // The expected scales are 2 - a above one half and 1 + a below it. At exactly one half the
    // current scale is kept, whatever it is, as the 1.5 and 1.2 cases show.
    for (Case c : {Case{0.5f, 1.5f, 1.5f}, Case{0.75f, 1, 1.25f}, Case{0.25f, 1, 1.25f}, Case{0.9f, 1, 1.1f},
                   Case{0.5f, 1.2f, 1.2f}})
        EXPECT_FLOAT_EQ(TimeManipulator::WarpScale(c.a, c.current), c.scale) << c.a;
}

TEST_F(Pickups, WarpLeavesTheTimeScaleAloneUntilThePlayerLeavesADriftZone) {
    TweenController* race = Race();
    GameObject* player = GameObject::Create("PlayerCar");
    race->playerCar.car = player;
    auto* status = player->AddComponent<CarPositionStatus>();
    race->playerCar.carPos = status;
    race->race = true;
    auto* warp = GameObject::Create("Warp")->AddComponent<TimeManipulator>();
    // The entries are added in the order the player meets them, 100 units apart, which makes the
    // fractions below easy to read.
    for (float z : {40.0f, 140.0f}) {
        GameObject* entry = GameObject::Create("Entry");
        entry->transform()->SetPosition(Vector3(0, 0, z));
        warp->driftEntries.emplace_back(entry->transform());
    }
    RunFor(1.1);
    EXPECT_FLOAT_EQ(warp->disToNextEntry, 40);
    Time::timeScale = 0.4f;  // a slow-motion zone at work
    RunFor(0.2);
    EXPECT_FALSE(warp->changeTimeScale);
    EXPECT_FLOAT_EQ(warp->timeScale, 1);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.4f) << "no warp, no write";

    // Out of the first zone at z = 40: halfway to the next entry time runs at 1.5.
    Time::timeScale = 1;
    // The player must stand at the first entry when the exit is reported, so that the stretch to
    // the next one is 140 - 40 = 100.
    player->transform()->SetPosition(Vector3(0, 0, 40));
    status->OnExitingDriftZone();  // the warp listens to the player's status
    EXPECT_TRUE(warp->changeTimeScale);
    // 75 of the 100 units remain, so the scale is 2 - 0.75 = 1.25.
    player->transform()->SetPosition(Vector3(0, 0, 65));
    Frame();
    EXPECT_FLOAT_EQ(Time::timeScale, 1.25f);
    // This step just before halfway is needed because exactly halfway keeps the current scale. It
    // brings the scale to 2 - 0.501 = 1.499; a jump straight from 65 to 90 would leave it at 1.25.
    player->transform()->SetPosition(Vector3(0, 0, 89.9f));
    Frame();
    player->transform()->SetPosition(Vector3(0, 0, 90));  // halfway, reached from above
    Frame();
    EXPECT_NEAR(Time::timeScale, 1.5f, 0.002f);
    // 3 units short of the entry the warp ends and sets exactly 1, where the formula alone would
    // still give 1.03.
    player->transform()->SetPosition(Vector3(0, 0, 137));
    Frame();
    EXPECT_FLOAT_EQ(Time::timeScale, 1) << "within 5 units of the entry";
    EXPECT_FALSE(warp->changeTimeScale);
    Time::timeScale = 0.4f;
    Frame();
    EXPECT_FLOAT_EQ(Time::timeScale, 0.4f) << "the ended warp has handed the time scale back";

    // With no entry left to head for, the component switches itself off.
    warp->driftZoneExit();  // past the last entry
    Frame();
    EXPECT_FALSE(warp->enabled());
}

TEST_F(Pickups, DriftMarkingChangesShortlyAfterThePlayerDrivesIn) {
    GameObject* area = GameObject::Create("DriftArea");
    auto* mesh = area->AddComponent<MeshRenderer>();
    auto* marking = area->AddComponent<DriftAreaTrigger>();
    // Two separate materials, so that comparing pointers tells which one the mesh shows.
    marking->pre_DriftMat = std::make_shared<Material>();
    marking->post_DriftMat = std::make_shared<Material>();
    Frame();
    EXPECT_EQ(mesh->sharedMaterial(), marking->pre_DriftMat);
    marking->OnTriggerStay(Driver("opponent"));
    marking->OnTriggerStay(Driver("Player"));
    EXPECT_TRUE(marking->swapMaterial);
    // No further stay call is made while the clock runs, so the change does not depend on the
    // player remaining inside. The two checks place the delay between 0.3 and 0.4 s.
    RunFor(0.3);
    EXPECT_EQ(mesh->sharedMaterial(), marking->pre_DriftMat);
    RunFor(0.1);
    EXPECT_EQ(mesh->sharedMaterial(), marking->post_DriftMat);
}

}  // namespace
}  // namespace hr::game::test
