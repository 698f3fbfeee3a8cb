// The showcase course in the real window under a private X server: it starts by itself, and the
// space bar, posted through XTest, holds the touch pedal and sends the runners. Skips, saying why,
// when Xvfb cannot start.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/Content.h"
#include "game/GameSetup.h"
#include "game/race/TouchpadController.h"
#include "game/race/TweenController.h"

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
        std::string dataDir = (std::filesystem::temp_directory_path() / "hr-showcase-window-test").string();
        ASSERT_EQ(window_->Open(server_->display(), Content::DefaultDir() + "/scenes/Showcase.json", dataDir), "");
    }
    void TearDown() override {
        window_.reset();
        server_.reset();
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) { return window_->RunUntil(done, seconds); }
    void Space(bool down) { window_->Key(XK_space, down); }

    std::unique_ptr<test::Xvfb> server_;
    std::unique_ptr<test::WindowSession> window_;
};

TEST_F(ShowcaseWindow, TheRaceStartsByItselfAndTheSpaceBarHoldsThePedal) {
    auto race = [] { return TweenController::instance.get(); };
    ASSERT_TRUE(RunUntil([&] { return race() && race()->race; }, 10)) << "the race never started";
    EXPECT_FALSE(TouchpadController::touching);
    Space(true);
    ASSERT_TRUE(RunUntil([] { return TouchpadController::touching; }, 3)) << "the space bar never reached the pedal";
    EXPECT_TRUE(RunUntil([&] { return race()->currentOpp >= 2; }, 10)) << "holding sent no runners";
    Space(false);
    EXPECT_TRUE(RunUntil([] { return !TouchpadController::touching; }, 3)) << "letting go did not release the pedal";
}

}  // namespace
}  // namespace hr
