// The older level-progress screen: its numbering, where the player marker walks from and to, the
// screen's shift and the level it loads.
#include "core/Log.h"
#include "game/levels/LevelProgress.h"
#include "game/levels/LevelsTest.h"
#include "game/levels/SavedKeys.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace hr::game::test {
namespace {

// Loads the older progress scene from saved level numbers and checks what its component shows and
// does. Each case resets the runtime, seeds the store and then loads, in that order, because the
// expected numbers and marker positions come from what is saved by then. The helpers look the
// screen up again on each call, so after a reset they find the new one. Time advances by simulated
// frames, which lets the marker's walk and the delayed level load be measured in seconds.
class LevelProgressTest : public LevelsTest {
protected:
    static LevelProgress* Screen() { return At("Progress")->GetComponent<LevelProgress>(); }
    static Vector3 Holder(int i) { return Screen()->locationPic_holders.at(static_cast<size_t>(i))->position(); }
    static Vector3 PlayerAt() { return Screen()->player->position(); }
};

TEST_F(LevelProgressTest, MarkersShowTheSetOfTheLevelShownNextWithTwoOrThreeDigits) {
    // The rows fit first = display / 10 * 10 + 1 in whole numbers, with last three higher: 13
    // gives 11 to 14, 97 gives 91 to 94, and 10 already belongs to 11 to 14.
    struct Case {
        int display;
        const char* first;
        const char* last;
    } cases[] = {{1, "01", "04"}, {5, "01", "04"}, {13, "11", "14"}, {10, "11", "14"}, {105, "101", "104"}, {97, "91", "94"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        Runtime::Get().Reset();
        Saved({{keys::DisplayLevel, c.display}, {keys::SelectedLevel, 1}});
        Load("levels/OldProgress.json");
        EXPECT_EQ(Screen()->LP_Pointers.front()->text, c.first);
        EXPECT_EQ(Screen()->LP_Pointers.back()->text, c.last);
        EXPECT_TRUE(At("UI/Title1")->activeSelf());
        EXPECT_EQ(Screen()->totalLevels, 0);  // no location pictures given
        EXPECT_EQ(Screen()->totalLevelsInSet, 4);
    }
}

TEST_F(LevelProgressTest, TheMarkerWalksFromThePreviousPictureToTheSelectedOne) {
    const Vector3 offset{50, 100, 0};
    // from and to are picture indexes. Up to level 12 the target is level - 1; beyond that it is
    // level minus the logged beginning number, so 16 - 5 = 11 and 17 - 9 = 8. Level 1 has no
    // earlier picture, so both ends are 0.
    struct Case {
        int level, from, to;
        const char* logged;  // "" when nothing is logged
    } cases[] = {
        {1, 0, 0, ""},  {2, 0, 1, ""},   {5, 3, 4, ""},   {12, 10, 11, ""},
        {13, 7, 8, "beginningLevelNumber 5"}, {14, 8, 9, "beginningLevelNumber 5"},
        {16, 10, 11, "beginningLevelNumber 5"}, {17, 7, 8, "beginningLevelNumber 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Runtime::Get().Reset();
        Saved({{keys::SelectedLevel, c.level}});
        LogCapture log;
        Load("levels/OldProgress.json");
        EXPECT_EQ(log.Contains("beginningLevelNumber"), c.logged[0] != '\0');
        if (c.logged[0]) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        // Start placed it above the previous picture; the first frame's tween has begun to move it.
        RunFor(2.1);
        const Vector3 end = PlayerAt();
        EXPECT_NEAR(end.x, Holder(c.to).x + offset.x, 0.01);
        EXPECT_NEAR(end.y, Holder(c.to).y + offset.y, 0.01);
        if (c.from == c.to) continue;
        // The scene is loaded a second time to see the start, since the first run has already
        // walked to the end. SelectedLevel is not seeded again, so this relies on the store
        // outliving the runtime reset.
        Runtime::Get().Reset();
        Load("levels/OldProgress.json");
        const Vector3 start = PlayerAt();
        EXPECT_NEAR(start.x, Holder(c.from).x + offset.x, 40) << "starts near the previous picture";
    }
}

TEST_F(LevelProgressTest, TheTargetPictureSitsAtFortyPercentOfTheScreenUnlessThatLeavesAGapOnTheLeft) {
    Saved({{keys::SelectedLevel, 8}});  // the fourth picture of the second row, far to the right
    Load("levels/OldProgress.json");
    EXPECT_NEAR(Holder(7).x, 0.4f * float(hr::Screen::width), 0.01);
    Runtime::Get().Reset();
    Saved({{keys::SelectedLevel, 1}});
    Load("levels/OldProgress.json");
    auto* screen = Screen()->screen.get();
    // Level 1's picture is the leftmost, and moving it to 40 percent would open a gap, so the
    // shift stays exactly 0.
    EXPECT_EQ(screen->GetAnchoredPosition().x, 0);
}

TEST_F(LevelProgressTest, OnLevelOneTheMarkerStaysOnTheFirstPictureThenTheLevelLoads) {
    Saved({{keys::SelectedLevel, 1}});
    Load("levels/OldProgress.json");
    const Vector3 first = Holder(0) + Vector3(50, 100, 0);
    EXPECT_NEAR(PlayerAt().x, first.x, 0.01);
    EXPECT_NEAR(PlayerAt().y, first.y, 0.01);
    // A scene that does not come within 4 seconds yields -1, which also fails this check.
    EXPECT_NEAR(SecondsUntilScene("Level1", 4), 2.6, 0.1);
}

TEST_F(LevelProgressTest, LoadSceneOpensTheSelectedLevelAndLevelOneForNoneOrABadOne) {
    struct Case {
        int selected;  // -1: none saved
        const char* scene;
    } cases[] = {{12, "Level12"}, {-1, "Level1"}, {0, "Level1"}, {49, "Level1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        Runtime::Get().Reset();
        // Without this the row with nothing saved would still read the 12 stored by the row before
        // it.
        Prefs::DeleteAll();
        if (c.selected >= 0) Saved({{keys::SelectedLevel, c.selected}});
        Load("levels/OldProgress.json");
        Screen()->LoadScene();
        Frame();
        EXPECT_EQ(ActiveScene(), c.scene);
    }
}

}  // namespace
}  // namespace hr::game::test
