// The game's own clips: every one registered by path and back after a reset, short, clean at both
// ends (loops seamless), at a sound level; the prefab assigns every clip; the voice table's lines
// are found where the build rendered them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "AudioTestSetup.h"
#include "audio/Resources.h"
#include "game/audio/SoundClips.h"

namespace hr::test {
namespace {

TEST(SoundClips, EveryClipIsRegisteredShortCleanAndAtASoundLevel) {
    const auto& clips = game::SoundClips();
    EXPECT_EQ(clips.size(), 15u);
    for (const game::SoundClip& c : clips) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(c.clip);
        EXPECT_EQ(Resources::LoadAudioClip(c.path), c.clip);
        EXPECT_EQ(c.clip->channels, 1);
        EXPECT_EQ(c.clip->frequency, 44100);
        const std::vector<float>& s = c.clip->samples;
        ASSERT_EQ(s.size(), size_t(c.clip->samplesPerChannel()));
        float peak = 0, step = 0;
        double sum = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(s[i]));
            sum += s[i];
            if (i) step = std::max(step, std::abs(s[i] - s[i - 1]));
        }
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(peak, 0.95f);
        EXPECT_LT(std::abs(sum / double(s.size())), 0.01);  // no offset from zero
        if (c.loop) {
            EXPECT_GT(c.clip->length(), 4.0f);
            EXPECT_LT(c.clip->length(), 20.0f);
            EXPECT_LE(std::abs(s.back() - s.front()), step);  // the join is no jump
        } else {
            EXPECT_LT(c.clip->length(), 3.0f);
            EXPECT_EQ(s.front(), 0.0f);
            EXPECT_LT(std::abs(s.back()), 1e-3f);
        }
    }
    Runtime::Get().Reset();  // forgets registered clips; ours come back
    EXPECT_EQ(Resources::LoadAudioClip("Sfx/Coin"), clips.front().clip);
}

TEST_F(SoundManagerTest, ThePrefabAssignsEveryClip) {
    LoadLevel();
    for (const AudioClipPtr* c :
         {&m()->Bg1, &m()->FinishBGM, &m()->Fx_LevelCompleteFlash, &m()->Fx_Perfect, &m()->Fx_UiFlash, &m()->Fx_Crash,
          &m()->Fx_CoinCollect, &m()->Fx_Stamp, &m()->Fx_starShot, &m()->HeliFX, &m()->shoot, &m()->blast,
          &m()->laser, &m()->enemyDie, &m()->blastTrap, &m()->commonButtonSound})
        EXPECT_TRUE(*c);
    EXPECT_EQ(m()->Bg1, Resources::LoadAudioClip("Music/Bg1"));
    EXPECT_GE(m()->CommanderFX.size(), 2u);
    EXPECT_GE(m()->dieFX.size(), 2u);
    EXPECT_GE(m()->goodLuckOfficer.size(), 2u);  // one of them is drawn from all but the last
    EXPECT_GE(m()->RescueFX.size(), 2u);
}

TEST(VoiceLines, EveryLineOfTheTableIsARenderedClip) {
    std::ifstream in(std::string(HR_SOURCE_DIR) + "/content/text/voices.json");
    nlohmann::json table = nlohmann::json::parse(in);
    ASSERT_FALSE(table["lines"].empty());
    if (!Resources::LoadAudioClip(table["lines"].begin().key())) {
        if (!std::filesystem::exists("/usr/bin/espeak-ng")) GTEST_SKIP() << "espeak-ng is missing: no voices built";
        FAIL() << "the voice lines were not rendered";
    }
    for (auto it = table["lines"].begin(); it != table["lines"].end(); ++it) {
        SCOPED_TRACE(it.key());
        AudioClipPtr clip = Resources::LoadAudioClip(it.key());
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->length(), 0.3f);
        EXPECT_LT(clip->length(), 6.0f);
    }
}

}  // namespace
}  // namespace hr::test
