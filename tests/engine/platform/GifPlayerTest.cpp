// The animated-picture player on a raw image: ready on the update after Initialize, frames with
// their own delays in real time, looping, bad files dropped with one log line.
#include "platform/GifPlayer.h"

#include <gtest/gtest.h>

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

class GifPlayerTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        GameObject* go = GameObject::Create("Picture");
        raw_ = go->AddComponent<RawImage>();
        player_ = go->AddComponent<GifPlayer>();
        Frame();
    }
    int Red() const {
        auto data = Textures::Find(player_->textureName());
        return data ? data->rgba[0] : -1;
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

TEST_F(GifPlayerTest, ABadFileIsDroppedWithOneLineAndLeavesThePlayerEmpty) {
    ASSERT_TRUE(player_->Initialize(Animation()));
    player_->fileName = "https://promo.test/broken.gif";
    LogCapture log;
    std::string cut = Animation();
    EXPECT_FALSE(player_->Initialize(cut.substr(0, cut.size() / 2)));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("https://promo.test/broken.gif"));
    EXPECT_FALSE(player_->HasAnimation());
    EXPECT_TRUE(raw_->texture.empty());
    EXPECT_FALSE(Textures::Find(player_->textureName()));
    int ready = 0;
    player_->readyEvent().Subscribe([&] { ++ready; });
    Frames(2);
    EXPECT_EQ(ready, 0);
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
