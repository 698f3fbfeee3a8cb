// The campaign's player on the trap courses: holding the pedal from the start sends racers into
// the deadly parts and crashes, the bot sends them only through the gaps it foretells and brings
// the whole group over the finish; release-all sends one racer and no more. Contacts with deadly
// parts are also measured here with the physics' own shapes, apart from the bot's sight.
#include <filesystem>
#include <set>

#include <unistd.h>

#include "core/GameObject.h"
#include "game/GameTest.h"
#include "game/race/CarPositionStatus.h"
#include "game/race/TweenController.h"
#include "game/tools/Campaign.h"
#include "physics/Collider.h"

namespace hr::game::test {
namespace {

struct Played {
    LevelResult result;
    int touches = 0;   // racer steps that met a deadly part
    std::set<int> sent;  // racers that were let run
};

class CampaignPlay : public GameTest {
protected:
    Played Play(const std::string& course, Policy policy, double seconds) {
        const std::string data =
            (std::filesystem::temp_directory_path() / ("holdrun-campaign-test-" + std::to_string(::getpid()))).string();
        Played p;
        std::string error;
        p.result = PlayScene(std::string(HR_FIXTURES_DIR) + "/traps/" + course + ".json", policy, seconds, data, 1,
                             &error, [&] { Count(p); });
        EXPECT_EQ(error, "");
        std::filesystem::remove_all(data);
        return p;
    }

    static void Count(Played& p) {
        TweenController* race = TweenController::instance.get();
        if (!race) return;
        for (size_t i = 0; i < race->oppCars.size(); ++i) {
            const auto& racer = race->oppCars[i];
            if (!racer.car || !racer.carPos) continue;
            if (race->race && (racer.carPos->allowMove || racer.carPos->trackFinished)) p.sent.insert(int(i));
            const Vector3 feet = racer.car->transform()->position();
            for (GameObject* dead : GameObject::FindGameObjectsWithTag("dead"))
                for (Collider* c : dead->GetComponents<Collider>())
                    for (float h : {0.45f, 0.95f, 1.45f}) {  // along the racer's death sensor
                        Vector3 at = feet + Vector3{0, h, 0};
                        if (c->enabled() && Distance(c->ClosestPoint(at), at) < 0.35f) {
                            ++p.touches;
                            goto nextRacer;
                        }
                    }
        nextRacer:;
        }
    }
};

TEST_F(CampaignPlay, HoldingFromTheStartRunsIntoTheGateTheBotWaitsForItToOpen) {
    Played hold = Play("Trap1_Script", Policy::hold, 30);
    EXPECT_EQ(hold.result.result, "crashed") << "and no continue: the hold policy never takes one";
    EXPECT_EQ(hold.result.crashes, 1);
    EXPECT_GT(hold.touches, 0);

    Played bot = Play("Trap1_Script", Policy::bot, 60);
    EXPECT_EQ(bot.result.result, "won");
    EXPECT_EQ(bot.result.crashes, 0);
    EXPECT_EQ(bot.touches, 0);
    EXPECT_GT(bot.result.seconds, 7.5) << "it waits for the gate's loop before sending anyone";
}

TEST_F(CampaignPlay, TheBotPassesMovingPartsWithoutATouch) {
    // Trap6's blades sweep across the racers' line from beside it, with the racers; Trap10's rows
    // of spikes drop one after the other, a little ahead of them.
    for (const char* course : {"Trap3_Script", "Trap6_Script", "Trap7_Script", "Trap8_Script", "Trap10_Script",
                               "Trap13_Script", "Trap23_Script", "Trap26_Script", "TrapPipe_Script"}) {
        SCOPED_TRACE(course);
        Played bot = Play(course, Policy::bot, 60);
        EXPECT_EQ(bot.result.result, "won");
        EXPECT_EQ(bot.touches, 0);
        EXPECT_EQ(bot.result.crashes, 0);
    }
}

TEST_F(CampaignPlay, APartAlwaysAcrossTheRacersLineMakesTheBotWaitThenSendOneAnyway) {
    // A deadly wall across the whole track: no gap ever opens. The bot waits for one, then sends
    // a racer all the same and lets the continue clear the way (this course has no crash screen,
    // so the level ends there).
    Played bot = Play("BlockedCourse", Policy::bot, 90);
    EXPECT_EQ(bot.result.result, "crashed");
    EXPECT_EQ(bot.result.crashes, 1);
    EXPECT_EQ(bot.sent, std::set<int>{0});
    EXPECT_GT(bot.result.seconds, 60) << "after its patience ran out";
}

TEST_F(CampaignPlay, ReleaseAllTapsStartAndSendsOnlyTheFirstRacer) {
    Played tap = Play("Trap8_Script", Policy::releaseAll, 10);
    EXPECT_NE(tap.result.result, "won");
    EXPECT_EQ(tap.sent, std::set<int>{0});
}

TEST(CampaignOptions, PoliciesAndLevelRangesParse) {
    Policy p = Policy::hold;
    EXPECT_TRUE(ParsePolicy("bot", &p));
    EXPECT_EQ(p, Policy::bot);
    EXPECT_TRUE(ParsePolicy("release-all", &p));
    EXPECT_EQ(p, Policy::releaseAll);
    EXPECT_FALSE(ParsePolicy("Bot", &p));

    struct Range {
        const char* text;
        bool ok;
        int first, last;
    };
    for (const Range& r : {Range{"3-7", true, 3, 7}, Range{"5", true, 5, 5}, Range{"1-48", true, 1, 48},
                           Range{"7-3", false, 0, 0}, Range{"0-2", false, 0, 0}, Range{"x", false, 0, 0},
                           Range{"3-", false, 0, 0}, Range{"3-4-5", false, 0, 0}, Range{"-3", false, 0, 0},
                           Range{"2 - 3", false, 0, 0}}) {
        int first = 0, last = 0;
        std::string error;
        EXPECT_EQ(ParseLevelRange(r.text, &first, &last, &error), r.ok) << r.text;
        if (r.ok) EXPECT_EQ(std::make_pair(first, last), std::make_pair(r.first, r.last)) << r.text;
        else EXPECT_NE(error, "") << r.text;
    }
}

}  // namespace
}  // namespace hr::game::test
