// The animated-picture player on a raw image: ready on the update after Initialize, frames with
// their own delays in real time, looping, frames composed in order even when a stall skips them,
// bad files (a later frame's damage among them) dropped with one log line.
#include "platform/GifPlayer.h"

#include <gtest/gtest.h>

#include "GifFiles.h"
#include "GifWriter.h"
#include "core/Log.h"
#include "render/Texture.h"
#include "support/Recorder.h"
#include "ui/RawImage.h"

namespace hr::test {
namespace {

// Three 2x1 frames shown 100, 200 and 300 ms.
std::string Animation() {
    tools::GifWriter gif(2, 1, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}});
    for (int f = 0; f < 3; ++f) gif.AddFrame(std::vector<uint8_t>(2, uint8_t(f)), 10 * (f + 1));
    return gif.Finish();
}

// Four 4x1 frames of 100 ms, each adding one red pixel to what the ones before left.
std::string Growing() {
    tools::GifWriter gif(4, 1, {{255, 0, 0}, {0, 0, 0}});
    for (int f = 0; f < 4; ++f) {
        tools::GifFrame frame;
        frame.x = f, frame.w = 1, frame.h = 1;
        frame.indices = {0};
        gif.AddFrame(frame);
    }
    return gif.Finish();
}

class GifPlayerTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        GameObject* go = GameObject::Create("Picture");
        raw_ = go->AddComponent<RawImage>();
        player_ = go->AddComponent<GifPlayer>();
        Frame();
    }
    int Red(int x = 0) const {
        auto data = Textures::Find(player_->textureName());
        return data ? data->rgba[size_t(x) * 4] : -1;
    }
    // Which of the texture's pixels are drawn (alpha above 0), as "x..." from the left.
    std::string Drawn() const {
        auto data = Textures::Find(player_->textureName());
        std::string out;
        for (size_t i = 3; data && i < data->rgba.size(); i += 4) out += data->rgba[i] ? 'x' : '.';
        return out;
    }
    RawImage* raw_ = nullptr;
    GifPlayer* player_ = nullptr;
};

TEST_F(GifPlayerTest, ReadyFollowsOnTheNextUpdateSoLateSubscribersHearIt) {
    int ready = 0;
    ASSERT_TRUE(player_->Initialize(Animation()));
    player_->readyEvent().Subscribe([&] { ++ready; });
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(player_->HasAnimation());
    EXPECT_EQ(raw_->texture.name, player_->textureName());
    EXPECT_EQ(Red(), 255);
    Frame();
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(player_->playing);
    Frames(5);
    EXPECT_EQ(ready, 1) << "once per Initialize";
}

TEST_F(GifPlayerTest, FramesFollowTheirDelaysInRealTimeAndLoop) {
    ASSERT_TRUE(player_->Initialize(Animation()));
    Time::timeScale = 0;  // a paused game still animates its adverts
    Frame(0.05);          // ready; playing from here
    Frame(0.06);
    EXPECT_EQ(player_->currentFrame, 1);
    EXPECT_EQ(Red(), 0);
    Frame(0.18);
    EXPECT_EQ(player_->currentFrame, 1);
    Frame(0.02);
    EXPECT_EQ(player_->currentFrame, 2);
    Frame(0.3);
    EXPECT_EQ(player_->currentFrame, 0) << "after the last frame comes the first";
    Time::timeScale = 1;
}

// Each frame is decoded when it is due, over the one before: frames a stall skips are still
// composed, and after the last the first comes again on a cleared canvas.
TEST_F(GifPlayerTest, FramesSkippedByAStallAreStillComposedInOrder) {
    ASSERT_TRUE(player_->Initialize(Growing()));
    EXPECT_EQ(Drawn(), "x...");
    Frame(0.01);  // ready
    Frame(0.35);
    EXPECT_EQ(player_->currentFrame, 3);
    EXPECT_EQ(Drawn(), "xxxx");
    EXPECT_EQ(Red(3), 255);
    Frame(0.2);
    EXPECT_EQ(player_->currentFrame, 1);
    EXPECT_EQ(Drawn(), "xx..") << "the loop starts again from a cleared canvas";
}

TEST_F(GifPlayerTest, ABadFileIsDroppedWithOneLineAndLeavesThePlayerEmpty) {
    std::string cut = Animation();
    cut.resize(cut.size() / 2);
    // Good frames, then one whose codes run past its table: found when the file is opened.
    tools::GifWriter damaged(2, 1, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}});
    for (int f = 0; f < 3; ++f) damaged.AddFrame(std::vector<uint8_t>(2, uint8_t(f)), 10);
    tools::GifFrame bad;
    bad.w = 2, bad.h = 1;
    damaged.AddRawFrame(bad, Codes(2, {{4, 3}, {1, 3}, {7, 3}}));  // clear, 1, then 7 of a table of 6
    for (const std::string& bytes : {cut, damaged.Finish()}) {
        ASSERT_TRUE(player_->Initialize(Animation()));
        player_->fileName = "https://promo.test/broken.gif";
        LogCapture log;
        EXPECT_FALSE(player_->Initialize(bytes));
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.Contains("https://promo.test/broken.gif"));
        EXPECT_FALSE(player_->HasAnimation());
        EXPECT_TRUE(raw_->texture.empty());
        EXPECT_FALSE(Textures::Find(player_->textureName()));
        int ready = 0;
        auto token = player_->readyEvent().Subscribe([&] { ++ready; });
        Frames(2);
        EXPECT_EQ(ready, 0);
        player_->readyEvent().Unsubscribe(token);
    }
}

TEST_F(GifPlayerTest, DestroyingThePlayerForgetsItsTexture) {
    ASSERT_TRUE(player_->Initialize(Animation()));
    std::string name = player_->textureName();
    Destroy(player_->gameObject());
    Frame();
    EXPECT_FALSE(Textures::Find(name));
}

}  // namespace
}  // namespace hr::test
