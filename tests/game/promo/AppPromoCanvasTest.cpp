// The promotion presentation: the placement creating the canvas once, the first advert, the
// rotation over ready frames in index order, still pictures never placed, hiding before and after
// the first advert, the end screens' one advert, the canvas outliving scene loads, and placements
// or pictures that are gone.
#include <algorithm>
#include <set>

#include "PromoTestSupport.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "game/promo/AppPromoButton.h"
#include "game/promo/AppPromoCanvas.h"
#include "game/promo/AppPromoFrame.h"
#include "game/promo/AppPromoTransform.h"
#include "game/promo/PromoLayout.h"
#include "core/Time.h"
#include "ui/RawImage.h"
#include "ui/RectTransform.h"

namespace hr::test {
namespace {

using game::AppPromoButton;
using game::AppPromoCanvas;
using game::AppPromoFrame;
using game::AppPromoTransform;

// The tests read "shown" and "hidden" from position alone: HideAd() moves each frame's local
// position to this point, so the value must match the canvas's own parking place exactly.
const Vector3 kFarAway{3453, 3453, 3455};

// Works out what the player would see by comparing positions: a frame counts as shown at a place
// when its button sits there. The button list comes from the canvas, while the placement comes
// from the loaded scene, so a test needs Load() before it asks about the placement.
class AppPromoCanvasTest : public PromoTest {
protected:
    // Looked up again on every call, because a Load() in the middle of a test replaces the scene's
    // objects and a kept pointer would dangle.
    GameObject* Placement() const { return FindObjectByPath("Screen/Placement"); }
    // The frame whose button sits at `where` (-1 when none does).
    int ShownAt(const Vector3& where) const {
        // Before the canvas exists Buttons() gives three null entries, and the null check below
        // then leaves the answer at -1.
        std::vector<AppPromoButton*> buttons = Buttons();
        int shown = -1;
        for (int i = 0; i < 3; ++i)
            if (buttons[size_t(i)] && glm::distance(buttons[size_t(i)]->transform()->position(), where) < 0.01f) shown = i;
        return shown;
    }
    // Needs a scene that holds Screen/Placement, since the result of the lookup is dereferenced
    // directly. After Empty.json is loaded, ask ShownAt() about an anchor of the canvas instead.
    int ShownOnPlacement() const { return ShownAt(Placement()->transform()->position()); }
    bool AnyShown() const {
        for (AppPromoButton* b : Buttons())
            if (b && b->transform()->position() != kFarAway) return true;
        return false;
    }
    // Loads the placement and runs until its first advert is on screen.
    void FirstAdvert() {
        Load("Placement.json");
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(RunUntil([&] { return AppPromoTransform::isAdReadyStatic; })) << "no advert was placed";
    }
    static int Count(const std::vector<LoggedRequest>& log, const std::string& promoted) {
        // The parameter is compared as it was logged, so callers pass an ID that has been through
        // Escaped().
        return int(std::count_if(log.begin(), log.end(), [&](const LoggedRequest& r) { return r.Param("PromoAppID") == promoted; }));
    }
    static std::string Escaped(const AppPromoButton* b) {
        std::string id = b->ClickedAppID;
        // The server's log holds app IDs with their dots written out, so com.holdrun.skyhop is
        // looked for as com_DOT_holdrun_DOT_skyhop. The loop ends because the replacement text
        // contains no dot itself.
        for (size_t at = id.find('.'); at != std::string::npos; at = id.find('.')) id.replace(at, 1, "_DOT_");
        return id;
    }
};

TEST_F(AppPromoCanvasTest, TheFirstPlacementMakesTheCanvasAndShowsFrameZeroFirst) {
    Load("Placement.json");
    Frame();
    EXPECT_EQ(AppPromoTransform::ShowAdNumber, 0) << "2 + 1, modulo 3";
    // With the frame above this makes 16 frames of 1/60 s, about 0.27 s, just short of the delay.
    // The wait that follows allows 10 more, up to about 0.43 s, so the canvas must appear close to
    // 0.3 s.
    Frames(15);
    EXPECT_FALSE(Canvas()) << "the canvas comes 0.3 s after the placement starts";
    ASSERT_TRUE(RunUntil([&] { return Canvas() != nullptr; }, 10));
    Frame();
    EXPECT_EQ(Canvas()->gameObject()->scene(), Runtime::Get().keepAliveScene()) << "kept across scene loads";
    ASSERT_EQ(AppPromoTransform::appPromoFramesStatic.size(), 3u);
    // The static list must point at the very frame objects the canvas holds, not at equal copies.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(AppPromoTransform::appPromoFramesStatic[size_t(i)].get(), Canvas()->appPromoFrames[size_t(i)].get());
    EXPECT_FALSE(AnyShown());

    ASSERT_TRUE(RunUntil([&] { return AppPromoTransform::isAdReadyStatic; }));
    EXPECT_EQ(ShownOnPlacement(), 0);
    EXPECT_TRUE(AppPromoTransform::hideAfterAdReady) << "the first ready advert hid the canvas before any was placed";
    AppPromoButton* b = Buttons()[0];
    AppPromoFrame* frame = Canvas()->appPromoFrames[0].get();
    auto* rt = dynamic_cast<RectTransform*>(frame->transform());
    EXPECT_EQ(rt->rect().size(), Vector2(300, 300)) << "the placement's rectangle";
    // Both shapes are fitted into the 300 by 300 placement with the longer side filling it: 200 by
    // 300 upright, 300 by 200 lying down.
    EXPECT_EQ(game::promo::SizeOf(b->portraitButton.get()), Vector2(200, 300));
    EXPECT_EQ(game::promo::SizeOf(b->LandScapeButton.get()), Vector2(300, 200));
    EXPECT_EQ(game::promo::SizeOf(b->RimagePortraitBackground->gameObject()), Vector2(1.2f * 200, 1.23f * 300));
    // The expected offset is -0.25 * (216 - 200) = -4, a quarter of the background's extra height
    // downwards.
    EXPECT_NEAR(b->RimageLandScapeBackground->transform()->localPosition().y, -0.25f * (1.08f * 200 - 200), 1e-3);
    // The impression is a request of its own, sent when the advert is placed, so the log is
    // complete only once nothing is in flight.
    Settle();
    std::vector<LoggedRequest> impressions = server().Log("appidimpressioncount");
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_EQ(impressions[0].Param("PromoAppID"), Escaped(b));
}

TEST_F(AppPromoCanvasTest, TheRotationShowsTheReadyFramesInIndexOrder) {
    FirstAdvert();
    std::vector<int> shown = {ShownOnPlacement()};
    for (int step = 0; step < 4; ++step) {
        // 120 frames of 1/60 s are exactly one turn of 2 s, so each step sees one change of
        // advert.
        Frames(120);  // changeAdAfterSeconds is 2
        shown.push_back(ShownOnPlacement());
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1}));
    Settle();
    std::vector<LoggedRequest> impressions = server().Log("appidimpressioncount");
    EXPECT_EQ(impressions.size(), 5u);
    // Frame 1 is second and fifth in the sequence 0, 1, 2, 0, 1, hence two impressions for its
    // app. The count relies on the other two buttons carrying different apps.
    EXPECT_EQ(Count(impressions, Escaped(Buttons()[1])), 2);
}

TEST_F(AppPromoCanvasTest, StillPicturesAreNeverPlacedButAskedForAgainEverySecond) {
    Load("Placement.json");
    // Set after the load but before the first frame of the wait below, so that the requests made
    // during those frames already use this ID.
    AppPromoTransform::AppIDStatic = "com.holdrun.stills";  // its category holds only still pictures
    // The ready event is raised for still pictures too, so three events mean that each button has
    // had its first answer.
    ASSERT_TRUE(RunUntil([&] { return readies.size() >= 3; }));
    size_t first = server().Log("pictures").size();
    EXPECT_EQ(first, 3u);
    Frames(300);
    size_t again = server().Log("pictures").size() - first;
    // 300 frames are 5 s, so about five repeats are expected. The bounds of 4 and 7 leave room for
    // the frames each request spends in flight.
    EXPECT_GE(again, 4u);
    EXPECT_LE(again, 7u) << "about one a second over five seconds";
    EXPECT_FALSE(AnyShown());
    EXPECT_FALSE(AppPromoTransform::isAdReadyStatic);
}

TEST_F(AppPromoCanvasTest, AHideBeforeTheFirstAdvertOnlyMarksItAndOneAfterHidesTheCanvas) {
    Load("Placement.json");
    ASSERT_TRUE(RunUntil([&] { return Canvas() != nullptr; }));
    Canvas()->HideAd();
    EXPECT_TRUE(Canvas()->gameObject()->activeSelf());
    EXPECT_TRUE(AppPromoTransform::hideAfterAdReady);
    ASSERT_TRUE(RunUntil([&] { return AppPromoTransform::isAdReadyStatic; })) << "the first advert still comes";
    EXPECT_EQ(ShownOnPlacement(), 0);
    // The same call as before, but now an advert has been placed, so it switches the canvas off
    // instead of only setting the mark.
    Canvas()->HideAd();
    EXPECT_FALSE(Canvas()->gameObject()->activeSelf());
}

TEST_F(AppPromoCanvasTest, AnEndScreenShowsTheNextFrameOnceWithOneImpression) {
    FirstAdvert();
    Settle();
    AppPromoCanvas* canvas = Canvas();
    Time::timeScale = 0;  // the end screens stop the game; their advert comes all the same
    canvas->ShowAd(canvas->gameWonTransform.get());
    EXPECT_EQ(AppPromoTransform::ShowAdNumber, 1);
    EXPECT_FALSE(AppPromoTransform::isAdActive) << "the placements' rotation pauses";
    EXPECT_EQ(ShownAt(canvas->gameWonTransform->position()), 1);
    // Asks for the same anchor again with a delay of 0. If the repeat were accepted, the number
    // would move on to 2 and a further impression would be logged.
    canvas->StartRoutine(canvas->changeAD(AppPromoTransform::ShowAdNumber, 0, canvas->gameWonTransform.get()));
    EXPECT_EQ(AppPromoTransform::ShowAdNumber, 1) << "a second request on the same screen does nothing";
    // Five seconds of frames with the game's time stopped: long enough for two turns of a 2 s
    // rotation, had one kept running on unscaled time.
    Frames(300);
    // Put back before the ASSERT below, which would leave the test early with the game's time
    // still stopped.
    Time::timeScale = 1;
    EXPECT_EQ(ShownAt(canvas->gameWonTransform->position()), 1) << "no rotation on an end screen";
    std::vector<LoggedRequest> impressions = server().Log("appidimpressioncount");
    // One impression from the placement's first advert and one from the end screen.
    ASSERT_EQ(impressions.size(), 2u);
    EXPECT_EQ(impressions[1].Param("PromoAppID"), Escaped(Buttons()[1]));

    canvas->HideAd();
    EXPECT_FALSE(canvas->gameObject()->activeSelf());
    canvas->ShowAd(canvas->gameLostTransform.get());
    EXPECT_EQ(ShownAt(canvas->gameLostTransform->position()), 2) << "the next screen, the next frame";
}

TEST_F(AppPromoCanvasTest, StartingTheRaceFromTheMenuStopsTheRotation) {
    FirstAdvert();
    Settle();
    // HideAd() reads this flag: with it set, the call also ends the placements' rotation.
    AppPromoCanvas::MenuButtonsClicked = true;
    Canvas()->HideAd();
    EXPECT_FALSE(AppPromoTransform::isAdActive);
    EXPECT_FALSE(Canvas()->gameObject()->activeSelf());
    int impressions = int(server().Log("appidimpressioncount").size());
    Frames(300);
    // Either outcome passes: all frames parked far away, or a frame left in place under a canvas
    // that is switched off.
    EXPECT_FALSE(AnyShown() && Canvas()->gameObject()->activeSelf());
    EXPECT_EQ(int(server().Log("appidimpressioncount").size()), impressions);
}

TEST_F(AppPromoCanvasTest, TheCanvasIsMadeOnceAndOutlivesSceneLoads) {
    FirstAdvert();
    Settle();
    AppPromoCanvas* canvas = Canvas();
    // Holding the frames themselves lets the later comparison show that the canvas kept the same
    // objects rather than building new ones.
    std::vector<Ref<AppPromoFrame>> frames = canvas->appPromoFrames;
    size_t requests = server().Log().size();
    // Created after the first advert, so the "Ad Ready" waited for below has to come from the
    // second scene.
    LogCapture log;
    Load("Placement.json");  // a later scene with its own placement
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Ad Ready"); }, 60));
    // Counts in the loaded scenes and in the keep-alive scene, because a second canvas could turn
    // up in either before it is moved.
    int canvases = 0;
    for (auto* scenes : {&Runtime::Get().scenes()})
        for (auto& s : *scenes)
            for (GameObject* root : s->roots) canvases += int(root->GetComponentsInChildren<AppPromoCanvas>(true).size());
    for (GameObject* root : Runtime::Get().keepAliveScene()->roots)
        canvases += int(root->GetComponentsInChildren<AppPromoCanvas>(true).size());
    EXPECT_EQ(canvases, 1) << "no copy is made while a canvas exists";
    EXPECT_EQ(Canvas(), canvas);
    EXPECT_EQ(AppPromoTransform::appPromoCanvas.get(), canvas);
    EXPECT_EQ(canvas->appPromoFrames, frames);
    Frames(5);
    EXPECT_NE(ShownOnPlacement(), -1) << "the rotation goes on on the new placement";
    // Looks only at requests made since the second load. rfind with position 0 returns 0 just when
    // the name begins with "register", which covers both registernewappid and
    // registerappiddeviceid.
    for (size_t i = requests; i < server().Log().size(); ++i)
        EXPECT_NE(server().Log()[i].request.rfind("register", 0), 0u) << "the chains ran once in this run";
}

TEST_F(AppPromoCanvasTest, APlacementFromAnUnloadedSceneIsLeftAlone) {
    FirstAdvert();
    Load("Placement.json");
    LogCapture log;
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Ad Ready"); }, 60));
    // ShowAd() has left the rotation running on the canvas; its placement goes with the scene.
    Load("Empty.json");
    EXPECT_FALSE(AppPromoTransform::instance);
    // 200 frames are about 3.3 s, more than one 2 s turn, so a change of advert falls due while
    // the placement is already gone.
    Frames(200);
    AppPromoCanvas* canvas = Canvas();
    ASSERT_TRUE(canvas);
    canvas->HideAd();
    // Without an argument there is no anchor to use and the scene offers no placement, so this
    // call has to cope with having no target. The next one names an anchor on the canvas, which
    // still exists.
    canvas->ShowAd();
    canvas->ShowAd(canvas->gameCrashTransform.get());
    EXPECT_NE(ShownAt(canvas->gameCrashTransform->position()), -1);
    canvas->HideAd();
    for (const Ref<AppPromoFrame>& f : canvas->appPromoFrames) EXPECT_EQ(f->transform()->localPosition(), kFarAway);
}

TEST_F(AppPromoCanvasTest, AFrameWithoutAPictureAddressIsNeverFetchedAgain) {
    // One app to hand out, then "0": the first picker gets the app, the others no picture at all.
    server().Reply("getallappidsfromdeviceid", R"(["com.holdrun.skyhop","0"])");
    LogCapture log;
    FirstAdvert();
    std::set<int> shown;
    // 600 frames are 10 s, or five turns of 2 s. Sampling every frame catches both the ready frame
    // and the gaps, where ShownOnPlacement() gives -1.
    for (int i = 0; i < 600; ++i) {
        Frame();
        shown.insert(ShownOnPlacement());
    }
    EXPECT_EQ(server().Log("pictures").size(), 1u);
    EXPECT_FALSE(log.Contains("not an https address"));
    EXPECT_EQ(shown, (std::set<int>{-1, 0})) << "the rotation skips the two frames and comes back to the ready one";
}

TEST_F(AppPromoCanvasTest, EachFetchAgainAnnouncesTheAdvertOnce) {
    FirstAdvert();
    Settle();
    AppPromoButton* b = Buttons()[2];
    // The fixture adds an index to readies for each ready event, so counting the twos counts the
    // announcements of this button alone.
    auto ofTwo = [&] { return std::count(readies.begin(), readies.end(), 2); };
    long before = ofTwo();
    for (int k = 1; k <= 3; ++k) {
        AppPromoCanvas::FetchPictureAgain(b);
        // Each fetch is finished before the next begins. A picture announced twice would give
        // before + 2 after the first round and fail at once.
        Settle();
        EXPECT_EQ(ofTwo(), before + k) << "fetch " << k;
    }
}

}  // namespace
}  // namespace hr::test
