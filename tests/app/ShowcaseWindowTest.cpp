// The showcase course in the real window under a private X server: a click on the start screen's
// start button starts the race, and the space bar, both posted through XTest, holds the touch pedal
// and sends the runners. Skips, saying why, when Xvfb cannot start.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/Content.h"
#include "core/GameObject.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "game/GameSetup.h"
#include "game/race/TouchpadController.h"
#include "game/race/TweenController.h"
#include "support/Files.h"

// X's headers last: their macros (None, True, ...) would spoil ours.
#include "support/WindowSession.h"

namespace hr {
namespace {

using game::TouchpadController;
using game::TweenController;

class ShowcaseWindow : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<test::Xvfb>();
        std::string why;
        if (!server_->Start(&why)) {
            server_.reset();
            GTEST_SKIP() << "no X server for the window test: " << why;
        }
        game::InitGame();
        window_ = std::make_unique<test::WindowSession>();
        ASSERT_EQ(window_->Open(server_->display(), Content::DefaultDir() + "/scenes/Showcase.json", dataDir_.str()), "");
    }
    void TearDown() override {
        window_.reset();
        server_.reset();
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) { return window_->RunUntil(done, seconds); }
    void Space(bool down) { window_->Key(XK_space, down); }
    /// Clicks the middle of a widget, found on screen as the player sees it.
    void ClickOn(GameObject* widget) {
        auto* rect = dynamic_cast<RectTransform*>(widget->transform());
        ASSERT_TRUE(rect && rect->canvas());
        const Rect r = rect->WorldRectInCanvas();
        // Canvas units are the window's pixels over the root canvas's scale, as the window maps them.
        float scale = 1;
        for (Canvas* c : Canvas::DrawOrder())
            if (c->renderMode != RenderMode::WorldSpace && c->isRootCanvas()) {
                scale = c->scaleFactor > 0 ? c->scaleFactor : 1;
                break;
            }
        int x = 0, y = 0, width = 0, height = 0;
        window_->Bounds(&x, &y, &width, &height);
        window_->Click(int((r.x + r.width / 2) * scale), height - int((r.y + r.height / 2) * scale));
    }

    test::TempDir dataDir_{"showcase-window"};  // outlives the window that saves into it
    std::unique_ptr<test::Xvfb> server_;
    std::unique_ptr<test::WindowSession> window_;
};

TEST_F(ShowcaseWindow, TheStartButtonStartsTheRaceAndTheSpaceBarHoldsThePedal) {
    auto race = [] { return TweenController::instance.get(); };
    auto shown = [](const char* path) {
        GameObject* go = FindObjectByPath(path);
        return go && go->activeInHierarchy();
    };
    ASSERT_TRUE(RunUntil([&] { return shown("GameplayUI/StartUI/PlayButton") && !shown("GameplayUI/Splash"); }, 10))
        << "the start screen never showed";
    RunUntil([] { return false; }, 0.5);
    EXPECT_FALSE(race()->race) << "the race waits for the start press";
    ClickOn(FindObjectByPath("GameplayUI/StartUI/PlayButton"));
    ASSERT_TRUE(RunUntil([&] { return race()->race; }, 10)) << "the click on the start button never started the race";
    EXPECT_FALSE(shown("GameplayUI/StartUI"));
    EXPECT_FALSE(TouchpadController::touching);
    Space(true);
    ASSERT_TRUE(RunUntil([] { return TouchpadController::touching; }, 3)) << "the space bar never reached the pedal";
    EXPECT_TRUE(RunUntil([&] { return race()->currentOpp >= 2; }, 10)) << "holding sent no runners";
    Space(false);
    EXPECT_TRUE(RunUntil([] { return !TouchpadController::touching; }, 3)) << "letting go did not release the pedal";
}

}  // namespace
}  // namespace hr
