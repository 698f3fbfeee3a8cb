// The rank panel, its display names and the racers' list behind it.
#include <set>

#include "game/GameTest.h"
#include "game/race/OpponentsNameScript.h"
#include "game/race/RaceCourse.h"
#include "game/race/RankPalleteScript.h"
#include "game/race/RankingManager.h"
#include "platform/Haptics.h"
#include "ui/Text.h"

namespace hr::game::test {
namespace {

// Follows a name from the fixed table to a line of the rank panel. Names are drawn without repeats
// through a static used list, the ranking manager gathers the race's cars shortly after the start,
// and each postRank call fills the panel's next line and advances its counter `i`. The panel cases
// therefore wait for the cars to be listed before posting other racers, while the player's own
// line can be posted without them.
class Ranking : public GameTest {
protected:
    /// A panel of `lines` lines, not yet awake.
    static RankPalleteScript* Panel(int lines) {
        GameObject* root = GameObject::Create("RankPallete");
        // Kept inactive while it is built, so the panel cannot start up before its lines are in
        // racerRankPallete.
        root->SetActive(false);
        auto* panel = root->AddComponent<RankPalleteScript>();
        for (int i = 0; i < lines; ++i) {
            GameObject* line = GameObject::Create("Line" + std::to_string(i), root->transform());
            RankPalleteScript::PlayerTime entry;
            entry.playerName = GameObject::Create("Name", line->transform())->AddComponent<Text>();
            entry.playerTime = GameObject::Create("Time", line->transform())->AddComponent<Text>();
            panel->racerRankPallete.push_back(entry);
        }
        root->SetActive(true);
        return panel;
    }
    static std::string NameAt(const RankPalleteScript* panel, int i) {
        return panel->racerRankPallete[i].playerName->text;
    }
};

TEST_F(Ranking, TheNameTableHasItsStatedShape) {
    const std::vector<std::string>& table = OpponentsNameScript::NameTable();
    // An assert, because the range ending at end() - 1 below needs a table that is not empty.
    ASSERT_EQ(table.size(), 154u);
    EXPECT_EQ(std::set<std::string>(table.begin(), table.end()).size(), 149u);
    // Dropping the last entry lowers the distinct count by exactly one, so that name occurs
    // nowhere else in the table. The next test relies on both facts.
    EXPECT_EQ(std::set<std::string>(table.begin(), table.end() - 1).size(), 148u) << "the drawable entries";
    int spaced = 0;
    for (const std::string& name : table) {
        // A trailing space is counted and cut off first, so "ABC " is measured as three letters.
        std::string letters = name.back() == ' ' ? (++spaced, name.substr(0, name.size() - 1)) : name;
        EXPECT_GE(letters.size(), 3u) << name;
        EXPECT_LE(letters.size(), 6u) << name;
        for (char ch : letters) EXPECT_TRUE(ch >= 'A' && ch <= 'Z') << name;
    }
    EXPECT_EQ(spaced, 2);
}

TEST_F(Ranking, NamesAreUniqueUntilTheyRunOutAndThenStartAgain) {
    auto* names = GameObject::Create("Names")->AddComponent<OpponentsNameScript>();
    OpponentsNameScript::usedNames = {"STALE"};
    Frame();
    EXPECT_TRUE(OpponentsNameScript::usedNames.empty()) << "emptied when the scene starts";
    std::set<std::string> seen;
    // As many draws as there are distinct drawable names: a single repeat would leave the set
    // smaller than 148.
    for (int i = 0; i < 148; ++i) seen.insert(OpponentsNameScript::getRandomName());
    EXPECT_EQ(seen.size(), 148u);
    EXPECT_FALSE(seen.count(OpponentsNameScript::NameTable().back())) << "the last entry is never drawn";
    const std::string again = OpponentsNameScript::getRandomName();  // would never return before
    EXPECT_TRUE(seen.count(again));
    // Draw 149 finds every name used, so the list is emptied and holds just the new name.
    EXPECT_EQ(OpponentsNameScript::usedNames.size(), 1u);
    (void)names;
}

TEST_F(Ranking, APanelFillsTopDownWithYouAndDifferentNames) {
    TweenController* race = BuildCourse({.group = 4});
    auto* ranking = GameObject::Create("Ranking")->AddComponent<RankingManager>();
    RankPalleteScript* panel = Panel(6);
    Frame();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(NameAt(panel, i), "--");
    RunFor(0.6);
    ASSERT_EQ(ranking->raceCars.size(), 4u);
    // The list refers to the controller's own oppCars entries, not to copies of them.
    EXPECT_EQ(ranking->raceCars[2].raceCar.get(), &race->oppCars[2]);

    // Taken as a baseline, so only the tap from the player's post is counted.
    const int heavy = Haptics::heavyCount;
    // The first argument marks the line as the player's; the second tells a win, shown in green,
    // from a loss, shown in red.
    panel->postRank(true, true);
    EXPECT_EQ(NameAt(panel, 0), "You");
    EXPECT_EQ(panel->racerRankPallete[0].playerName->color, Color(0, 1, 0, 1));
    EXPECT_EQ(Haptics::heavyCount, heavy + 1);
    for (int i = 0; i < 3; ++i) panel->postRank(false, true);
    std::set<std::string> others{NameAt(panel, 1), NameAt(panel, 2), NameAt(panel, 3)};
    EXPECT_EQ(others.size(), 3u);
    EXPECT_FALSE(others.count("--"));
    panel->postRank(false, true);  // a fifth place: more lines than racers listed
    EXPECT_EQ(NameAt(panel, 4), "--");
    panel->postRank(false, true);
    panel->postRank(true, false);  // a seventh post on six lines
    EXPECT_EQ(panel->i, 6);
    EXPECT_EQ(NameAt(panel, 5), "--");
}

TEST_F(Ranking, ALossPutsYouInRed) {
    // No race or ranking manager exists here; the player's line needs neither.
    RankPalleteScript* panel = Panel(2);
    Frame();
    panel->postRank(true, false);
    EXPECT_EQ(NameAt(panel, 0), "You");
    EXPECT_EQ(panel->racerRankPallete[0].playerName->color, Color(1, 0, 0, 1));
}

TEST_F(Ranking, TheCompletedLevelFillsThePanelOnce) {
    TweenController* race = BuildCourse({.group = 4});
    auto* ranking = GameObject::Create("Ranking")->AddComponent<RankingManager>();
    RankPalleteScript* panel = Panel(6);
    RunFor(0.6);
    race->isLevelComplete = true;
    Frame();
    // The flag is still up on this second frame. Posting the group of four again would run `i` up
    // to the panel's six lines instead of leaving it at 4.
    Frame();
    EXPECT_TRUE(ranking->finishLineReached);
    EXPECT_EQ(NameAt(panel, 0), "You");
    EXPECT_NE(NameAt(panel, 3), "--");
    EXPECT_EQ(NameAt(panel, 4), "--");
    EXPECT_EQ(panel->i, 4);
}

}  // namespace
}  // namespace hr::game::test
