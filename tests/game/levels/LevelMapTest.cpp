// The level map: its two modes, the marker states, the rig's placement, the departure's timing,
// the wrap after the last level, scrolling, taps, the locked dialog and the back button.
#include <cmath>

#include "core/Input.h"
#include "core/Transform.h"
#include "game/levels/LP_PointerScript.h"
#include "game/levels/LevelProgressionHandler.h"
#include "game/levels/LevelsTest.h"
#include "game/levels/SavedKeys.h"
#include "game/race/TouchpadHorizontal.h"
#include "render/MeshRenderer.h"
#include "render/TextMesh.h"

namespace hr::game::test {
namespace {

// Opens the level map from a prepared set of saved keys and follows it up to the scene it leaves
// for. The keys choose one of two modes: the automatic map plays its animation and departs by
// itself, while free selection waits for taps, drags or the back button. AfterWinning() and
// Selecting() write the keys before the scene opens, since the map consumes some of them as it
// wakes. Pointer input is queued and needs a frame to arrive, and a scene change takes one more.
// Tests that loop over cases reset the runtime and the preferences for every row.
class LevelMapTest : public LevelsTest {
protected:
    static LevelProgressionHandler* Map() { return LevelProgressionHandler::instance.get(); }
    // Levels count from 1 and the list from 0, so level 49 is index 48; at() throws on a number
    // outside the list.
    static LP_PointerScript* Marker(int level) { return Map()->allPointers.at(static_cast<size_t>(level - 1)).get(); }
    static float RigY() { return Map()->camHolder->transform()->position().y; }
    static float PicY(int level) { return Marker(level)->locationPic->transform()->position().y; }
    // A missing reference counts as not shown, just like an inactive object. Parents are not
    // looked at.
    static bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }
    static int StarsShown(const LP_PointerScript* m) {
        int n = 0;
        for (const auto& s : m->stars) n += Shown(s) ? 1 : 0;
        return n;
    }
    // Only queues the event: nothing reacts until the caller runs a frame.
    static void Aim(GameObject* target, PointerEvent::Kind kind, Vector2 delta = {0, 0}) {
        PointerEvent e;
        e.kind = kind;
        e.target = RefBase(target);
        e.delta = delta;
        Input::QueuePointer(e);
    }
    // The frame delivers the click. A test that expects a new scene runs a second frame for the
    // load.
    static void Tap(int level) {
        Aim(Marker(level)->gameObject(), PointerEvent::Kind::Click);
        Frame();
    }
    /// The map after a normal win of `won` (what levelComplete leaves).
    void AfterWinning(int won, int stars = 2) {
        // For won = 3 both level keys become 4, while the stars are stored under level 3, the
        // level that was completed.
        Saved({{keys::currentLevel, won + 1}, {keys::SelectedLevel, won + 1}, {keys::isLevelComplete, 1},
               {keys::StarsOfLevel(won).c_str(), stars}});
        Open("LevelProgression");
    }
    /// The map opened for free selection from `playing`, with `reached` the level reached.
    void Selecting(int playing, int reached) {
        // levelSelection = 1 is what asks for free selection. The level last played and the level
        // reached are stored separately because the first may be an older one.
        Saved({{keys::currentLevel, reached}, {keys::SelectedLevel, reached}, {keys::levelSelection, 1},
               {keys::lastPlayedLevel, playing}});
        Open("LevelProgression");
    }
};

// ---- automatic advance -------------------------------------------------------------------------

TEST_F(LevelMapTest, AfterLevelThreeTheMapStampsItUnlocksFourAndOpensTheUpgradeScreen) {
    AfterWinning(3, 2);
    EXPECT_FALSE(Map()->selectableLevels);
    EXPECT_TRUE(Map()->levelChanged);
    // Cleared on waking, so opening the map again would not play the same completion twice.
    EXPECT_EQ(Int(keys::isLevelComplete), 0);  // consumed
    EXPECT_EQ(Int(keys::playingFromLS), 0);
    EXPECT_FALSE(Shown(Map()->backButton));
    EXPECT_FALSE(Map()->touchPad->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(Map()->splashScreen));

    // Before the animation: 3 open without its stamp (its stars are saved), 4 padlocked.
    EXPECT_TRUE(Marker(2)->isCompleted);
    EXPECT_FALSE(Marker(3)->isLocked);
    EXPECT_TRUE(Marker(4)->isLocked);
    EXPECT_TRUE(Shown(Marker(4)->lockImg));
    EXPECT_TRUE(Marker(5)->isLocked);
    EXPECT_EQ(Marker(4)->locationLevelNumber->color, Color::White());

    RunFor(2.6);  // stars from 2 s, the stamp at 2.5 s
    EXPECT_FALSE(Shown(Map()->splashScreen));
    EXPECT_TRUE(Marker(3)->isCompleted);
    EXPECT_EQ(StarsShown(Marker(3)), 2);
    EXPECT_TRUE(Shown(Marker(3)->completeStamp));
    RunFor(1.2);  // 4 unlocks at 3.5 s
    EXPECT_FALSE(Marker(4)->isLocked);
    EXPECT_FALSE(Shown(Marker(4)->lockImg));
    EXPECT_TRUE(Shown(Marker(4)->unLockImg));

    const double left = SecondsUntilScene("Character_Upgrade", 4);  // 4 mod 3 = 1
    // The helper's result has to be above zero before it is added, so that a scene that was not
    // reached fails here and not in the sum.
    ASSERT_GT(left, 0);
    // 2.6 + 1.2 = 3.8 s have been run already, so the departure is expected about 2.4 s from now.
    EXPECT_NEAR(3.8 + left, 6.2, 0.15);
}

TEST_F(LevelMapTest, WithoutACompletionTheMapLeavesForTheLevelAfterAboutFourSeconds) {
    Saved({{keys::currentLevel, 5}, {keys::SelectedLevel, 5}});
    Open("LevelProgression");
    EXPECT_FALSE(Map()->levelChanged);
    // With no stars, stamp or unlocking to play, the map leaves about 2 s sooner than the 6.2 s
    // after a win.
    const double t = SecondsUntilScene("Level5", 6);
    EXPECT_NEAR(t, 4.2, 0.15);
    EXPECT_EQ(Int(keys::currentLevel), 5);
}

TEST_F(LevelMapTest, AfterTheLastLevelTheMapWrapsToLevelOneThroughTheUpgradeScreen) {
    AfterWinning(48, 3);
    EXPECT_EQ(Map()->currentLevelNumber, 49);
    // The pointer is an index from 0: 48 is the marker of level 49, one past the last playable
    // level.
    EXPECT_EQ(Map()->pointerNumber, 48);
    RunFor(4);
    EXPECT_TRUE(Marker(48)->isCompleted);
    EXPECT_EQ(StarsShown(Marker(48)), 3);
    EXPECT_TRUE(Marker(49)->isLocked);  // nothing past the last level ever opens
    EXPECT_TRUE(Shown(Marker(49)->lockImg));

    // No marker to bump past the last level: the shake follows the start of the flight at once.
    const double left = SecondsUntilScene("Character_Upgrade", 4);
    ASSERT_GT(left, 0);
    // The 4 s already run count too, so about 0.2 s should remain.
    EXPECT_NEAR(4 + left, 4.2, 0.15);
    EXPECT_EQ(Int(keys::currentLevel), 1);
    EXPECT_EQ(Int(keys::SelectedLevel), 1);  // so the next visit focuses on level 1, not 49
}

TEST_F(LevelMapTest, ADamagedFocusPastEveryMarkerOrBelowTheFirstStillLeadsToAPlayableLevel) {
    // Rows with 60 overshoot the markers and go to the upgrade screen, with or without a
    // completion; 0 and -7 undershoot and lead straight to level 1.
    struct Case {
        int selected, reached, completed;
        const char* scene;
    } cases[] = {{60, 60, 1, "Character_Upgrade"}, {60, 60, 0, "Character_Upgrade"}, {0, 2, 1, "Level1"},
                 {-7, 2, 0, "Level1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("SelectedLevel " + std::to_string(c.selected));
        Runtime::Get().Reset();
        Prefs::DeleteAll();
        Saved({{keys::SelectedLevel, c.selected}, {keys::currentLevel, c.reached}, {keys::isLevelComplete, c.completed}});
        Open("LevelProgression");
        EXPECT_GT(SecondsUntilScene(c.scene, 7), 0);
        // Only the overshoot wraps the stored level to 1, so the other rows are not held to it.
        if (c.selected > 48) {
            EXPECT_EQ(Int(keys::currentLevel), 1);
        }
    }
}

TEST_F(LevelMapTest, TheCameraFliesToTheNextMarkerBeforeLeaving) {
    AfterWinning(4);
    // Stops just before the departure, when the flight has to be finished: the rig is at the
    // picture of level 5 and has come in from z = -16 to -5.
    RunFor(5.9);
    const Vector3 at = Map()->camHolder->transform()->position();
    const Vector3 pic = Marker(5)->locationPic->transform()->position();
    EXPECT_NEAR(at.x, pic.x, 0.05);
    EXPECT_NEAR(at.y, pic.y, 0.05);
    EXPECT_NEAR(at.z, -5, 0.05);
    // 5 mod 3 is 2, so the level opens directly, without the upgrade screen on the way.
    EXPECT_GT(SecondsUntilScene("Level5", 1), 0);
}

// ---- placement ---------------------------------------------------------------------------------

TEST_F(LevelMapTest, TheRigStartsAtTheTopForEarlyLevelsAndAtTheBottomBoundForTheLast) {
    // From level 4 on the rig is level with the picture of the marker after the selected one, 4
    // with 5 and 48 with 49; levels 1 to 3 start at the top, at height 0.
    struct Case {
        int selected;
        int rigAtPicture;  // 0: the top; -1: the bottom bound
    } cases[] = {{1, 0}, {2, 0}, {3, 0}, {4, 5}, {10, 11}, {48, 49}, {49, -1}, {50, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("SelectedLevel " + std::to_string(c.selected));
        Runtime::Get().Reset();
        Prefs::DeleteAll();
        Saved({{keys::SelectedLevel, c.selected}, {keys::currentLevel, c.selected}});
        Open("LevelProgression");
        const float bottom = (PicY(49) + PicY(50)) / 2;  // 51 markers: indices count - 3 and count - 2
        EXPECT_FLOAT_EQ(Map()->BottomBound(), bottom);
        // The two special values are sorted out first, because 0 and -1 are not levels and PicY
        // would throw on them.
        const float want = c.rigAtPicture == 0 ? 0 : c.rigAtPicture < 0 ? bottom : PicY(c.rigAtPicture);
        EXPECT_FLOAT_EQ(RigY(), want);
        EXPECT_FLOAT_EQ(Map()->camHolder->transform()->position().z, -16);
    }
}

// ---- free selection ----------------------------------------------------------------------------

TEST_F(LevelMapTest, SelectionShowsTheLevelJustPlayedOpenAndUnstarred) {
    // Level 5 has three stars saved on purpose: its marker must hide them as the level just
    // played, while level 4 shows its one star at once.
    Saved({{"starsOfLevel5", 3}, {"starsOfLevel4", 1}});
    Selecting(5, 10);
    EXPECT_TRUE(Map()->selectableLevels);
    EXPECT_EQ(Map()->pointerNumber, 4);
    EXPECT_EQ(Int(keys::playingFromLS), 1);
    EXPECT_EQ(Int(keys::levelSelection), 0);
    EXPECT_TRUE(Shown(Map()->backButton));
    EXPECT_TRUE(Map()->touchPad->gameObject()->activeSelf());

    EXPECT_FALSE(Marker(5)->isCompleted);
    EXPECT_FALSE(Marker(5)->isLocked);
    EXPECT_EQ(StarsShown(Marker(5)), 0);
    EXPECT_FALSE(Shown(Marker(5)->completeStamp));
    EXPECT_EQ(StarsShown(Marker(4)), 1);
    EXPECT_TRUE(Marker(9)->isCompleted);  // below the level reached: done even without saved stars
    // The level reached is open without being completed, and locking begins with the one after it.
    EXPECT_FALSE(Marker(10)->isLocked);
    EXPECT_TRUE(Marker(11)->isLocked);
    // 3 s is longer than the 2.5 s after which stars would fly in, so a wrongly started animation
    // would show.
    RunFor(3);
    EXPECT_FALSE(Marker(5)->isCompleted);  // no completion: no animation
    EXPECT_EQ(ActiveScene(), "LevelProgression");
}

TEST_F(LevelMapTest, SelectionAfterAFreeReplayWinFliesTheStarsInAtTwoAndAHalfSeconds) {
    // The same opening as in the test before, but with a completion waiting: that alone adds the
    // animation, and the map must still stay open afterwards.
    Saved({{"starsOfLevel5", 2}, {keys::isLevelComplete, 1}});
    Selecting(5, 10);
    // 2.4 s and then 2.6 s enclose the expected 2.5 s from both sides.
    RunFor(2.4);
    EXPECT_FALSE(Marker(5)->isCompleted);
    RunFor(0.2);
    EXPECT_TRUE(Marker(5)->isCompleted);
    EXPECT_EQ(StarsShown(Marker(5)), 2);
    EXPECT_EQ(ActiveScene(), "LevelProgression");
}

TEST_F(LevelMapTest, TappingAnOpenLevelPlaysItAndFlagsAFreeReplay) {
    // 7 lies below the level reached, 10, and counts as a free replay; 10 itself is normal play,
    // so winning it may move progress on.
    struct Case {
        int tapped;
        int fromMap;
    } cases[] = {{7, 1}, {10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.tapped));
        Runtime::Get().Reset();
        Prefs::DeleteAll();
        Selecting(5, 10);
        Tap(c.tapped);
        Frame();
        EXPECT_EQ(ActiveScene(), "Level" + std::to_string(c.tapped));
        EXPECT_EQ(Int(keys::playingFromLS), c.fromMap);
    }
}

TEST_F(LevelMapTest, ALockedLevelOpensTheDialogAndNothingElseIsTakenWhileItIsOpen) {
    Selecting(5, 10);
    GameObject* dialog = Map()->popLockedDialog.get();
    EXPECT_FALSE(dialog->activeSelf());
    Tap(12);
    EXPECT_TRUE(dialog->activeSelf());
    // Read one frame after the tap, while the dialog is still growing; by 1.1 s it must have its
    // full width.
    EXPECT_LT(dialog->transform()->localScale().x, 0.6f);  // grows from half its width
    RunFor(1.1);
    EXPECT_NEAR(dialog->transform()->localScale().x, 1, 1e-4);

    // Lets the rest after the first tap run out, so the open dialog is the reason why the next tap
    // is refused.
    RunFor(0.5);
    Tap(7);  // refused while the dialog is up
    Frame();
    EXPECT_EQ(ActiveScene(), "LevelProgression");
    Map()->turnOffDialog();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(dialog->transform()->localScale(), Vector3(1, 1, 1));
    RunFor(0.6);  // the refused tap still rested the marker
    Tap(7);
    Frame();
    EXPECT_EQ(ActiveScene(), "Level7");
}

TEST_F(LevelMapTest, MarkersPastTheLastLevelNeverOpenEvenWithStarsSaved) {
    // Level 49 has both stars and the level reached in its favour, either of which would open an
    // ordinary marker; the limit of 48 must win.
    Saved({{"starsOfLevel49", 3}});
    Selecting(5, 49);
    EXPECT_TRUE(Marker(49)->isLocked);
    EXPECT_FALSE(Marker(49)->isCompleted);
    Map()->levelTabClicked(49, false);  // even if a marker claimed to be open
    EXPECT_TRUE(Map()->popLockedDialog->activeSelf());
    Frame();
    EXPECT_EQ(ActiveScene(), "LevelProgression");
}

TEST_F(LevelMapTest, TapsAreIgnoredWhileDraggingAndForHalfASecondAfterOne) {
    Selecting(5, 10);
    // The value is set by hand and the click is called directly, with no frame between them in
    // which the touch pad could change it.
    Map()->touchValue = 0.2f;
    Marker(12)->OnPointerClick({});
    EXPECT_FALSE(Map()->popLockedDialog->activeSelf());  // a drag, not a tap
    Map()->touchValue = 0;

    Tap(12);
    ASSERT_TRUE(Map()->popLockedDialog->activeSelf());
    Map()->turnOffDialog();
    RunFor(0.3);
    Tap(12);  // the same marker again within 0.5 s
    EXPECT_FALSE(Map()->popLockedDialog->activeSelf());
    // 0.3 + 0.3 s after the accepted tap the half second is over. The refused tap in between was
    // only 0.3 s ago, so a tap refused by the rest does not prolong it.
    RunFor(0.3);
    Tap(12);
    EXPECT_TRUE(Map()->popLockedDialog->activeSelf());
}

TEST_F(LevelMapTest, TheAutomaticMapTakesNoTaps) {
    Saved({{keys::currentLevel, 10}, {keys::SelectedLevel, 10}});
    Open("LevelProgression");
    // Calls the map directly with an open and a locked level; in automatic mode neither may load a
    // scene or open the dialog.
    Map()->levelTabClicked(7, false);
    Map()->levelTabClicked(12, true);
    EXPECT_FALSE(Map()->popLockedDialog->activeSelf());
    Frame();
    EXPECT_EQ(ActiveScene(), "LevelProgression");
}

TEST_F(LevelMapTest, BackGoesToTheLevelThatWasPlayingAsAFreeReplayWhenItIsAnOlderOne) {
    struct Case {
        // Going back to 5 with 10 reached is a free replay. When both are 10 it is normal play,
        // and the flag must be 0 so that a win counts.
        int playing, reached, fromMap;
    } cases[] = {{5, 10, 1}, {10, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("playing " + std::to_string(c.playing));
        Runtime::Get().Reset();
        Prefs::DeleteAll();
        Selecting(c.playing, c.reached);
        Map()->backButtonPressed();
        // The splash covers the map within the call; the level follows a frame later.
        EXPECT_TRUE(Map()->splashScreen->activeSelf());
        Frame();
        EXPECT_EQ(ActiveScene(), "Level" + std::to_string(c.playing));
        EXPECT_EQ(Int(keys::playingFromLS), c.fromMap);
    }
}

// ---- scrolling ---------------------------------------------------------------------------------

TEST_F(LevelMapTest, ScrollingFollowsTheDragAndSpringsBackPastTheTop) {
    Selecting(1, 1);
    GameObject* pad = Map()->touchPad->gameObject();
    ASSERT_FLOAT_EQ(RigY(), 0);
    // Drag towards the later levels: the rig goes down the map.
    Aim(pad, PointerEvent::Kind::Down);
    // A sideways drag moves the rig up or down: positive x takes it down the map towards the later
    // levels.
    for (int i = 0; i < 60; ++i) {
        Aim(pad, PointerEvent::Kind::Drag, {20, 0});
        Frame();
    }
    const float down = RigY();
    EXPECT_LT(down, -1);
    // This is the reading that makes the markers ignore a tap, so it has to be above zero while
    // the finger drags.
    EXPECT_GT(Map()->touchValue, 0.1f);

    // Drag back past the top: the drag may not lift the rig far above it, and once let go the rig
    // springs back to just above the top.
    for (int i = 0; i < 240; ++i) {
        Aim(pad, PointerEvent::Kind::Drag, {-40, 0});
        Frame();
        // Checked on every frame, since a check after the loop would miss a short jump above the
        // top.
        ASSERT_LT(RigY(), 0.5f) << "frame " << i;
    }
    Aim(pad, PointerEvent::Kind::Up);
    RunFor(1.5);
    // The rig comes to rest at 0.1, slightly above its starting height of 0, so the spring's goal
    // is not the place where the map opens.
    EXPECT_NEAR(RigY(), 0.1f, 0.02f);
}

TEST_F(LevelMapTest, ScrollingPastTheBottomSpringsBackEvenWhileHeld) {
    // Selecting 49 puts the rig on the bottom bound from the start, so the very first drag already
    // pulls past it.
    Selecting(49, 49);
    GameObject* pad = Map()->touchPad->gameObject();
    const float bottom = Map()->BottomBound();
    ASSERT_FLOAT_EQ(RigY(), bottom);
    Aim(pad, PointerEvent::Kind::Down);
    float lowest = RigY();
    for (int i = 0; i < 90; ++i) {
        Aim(pad, PointerEvent::Kind::Drag, {40, 0});
        Frame();
        // Keeps the deepest point of the whole drag, so the give of less than 1 unit is tested at
        // its greatest.
        lowest = std::min(lowest, RigY());
    }
    EXPECT_LT(lowest, bottom);         // it gives a little
    EXPECT_GT(lowest, bottom - 1.0f);  // and no more
    // No Up event is sent: unlike at the top, where the test lets go first, the return must not
    // wait for the release.
    for (int i = 0; i < 90; ++i) Frame();  // still pressed, no more drags
    EXPECT_NEAR(RigY(), bottom, 0.05f);
}

}  // namespace
}  // namespace hr::game::test
