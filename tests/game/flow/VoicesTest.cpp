// The level-intro voice and the good-luck line that follows it, through the sound manager.
#include <nlohmann/json.hpp>

#include "FlowTest.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/Resources.h"
#include "core/Content.h"
#include "game/audio/SoundManager.h"
#include "game/levels/LevelDiscription.h"
#include "reflect/SceneLoader.h"
#include "support/Files.h"

namespace hr::game::test {
namespace {

class Voices : public FlowTest {
protected:
    /// The level with a sound manager beside it; the intro voices are short clips of known names.
    UiManager* LoadWithSound(int level) {
        for (int n = 1; n <= 48; ++n)
            Resources::RegisterAudioClip("IntroConv/Conv" + std::to_string(n),
                                         AudioClip::OfLength("Conv" + std::to_string(n), 1.0f));
        UiManager* ui = LoadLevel(level);
        Result<GameObject*> tplMade = SceneLoader::Template("SoundManager");
        EXPECT_TRUE(tplMade.ok()) << tplMade.ToString();
        GameObject* tpl = tplMade.ok() ? *tplMade : nullptr;
        if (tpl) Instantiate(tpl);
        Frame();
        return ui;
    }
    static std::vector<std::string> Playing(AudioSource* source) {
        std::vector<std::string> names;
        if (source)
            for (const AudioVoice& v : source->Voices()) names.push_back(v.clip ? v.clip->name : "");
        return names;
    }
};

TEST_F(Voices, TheIntroSpeaksTheRunningLevelsBriefingThenAGoodLuckLine) {
    Prefs::SetInt("currentLevel", 9);  // a replay from the map: the saved level is another one
    LoadWithSound(5);
    SoundManager* sound = SoundManager::instance.get();
    ASSERT_TRUE(sound);
    RunFor(1.8);
    EXPECT_TRUE(Playing(sound->levelIntro.get()).empty());
    RunFor(0.3);
    EXPECT_EQ(Playing(sound->levelIntro.get()), std::vector<std::string>{"Conv5"});
    RunFor(1.0);  // the briefing ends: a good-luck line, not the last of the list
    ASSERT_TRUE(UiManager::instance->isGoodluckOfficerPlaying);
    std::vector<std::string> fx = Playing(sound->soundFx.get());
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_NE(fx[0], sound->goodLuckOfficer.back()->name);
    RunFor(3.1);
    EXPECT_FALSE(UiManager::instance->isGoodluckOfficerPlaying);
}

TEST_F(Voices, AStartPressDuringTheBriefingCutsItShortWithAGoodLuckLine) {
    UiManager* ui = LoadWithSound(2);
    SoundManager* sound = SoundManager::instance.get();
    RunFor(2.3);
    ASSERT_FALSE(Playing(sound->levelIntro.get()).empty());
    ui->startButtonPressed();
    EXPECT_TRUE(Playing(sound->levelIntro.get()).empty());
    EXPECT_TRUE(ui->goodluckOfficerAudioPlayed);
    EXPECT_TRUE(ui->isGoodluckOfficerPlaying);
    EXPECT_EQ(Playing(sound->soundFx.get()).size(), 1u);
}

TEST_F(Voices, EveryBriefingHasItsSpokenLine) {
    nlohmann::json table = nlohmann::json::parse(hr::test::ReadFile(Content::PathOf("text/voices.json")));
    for (int n = 1; n <= 48; ++n) {
        std::string key = "IntroConv/Conv" + std::to_string(n);
        ASSERT_TRUE(table["lines"].contains(key)) << key;
        EXPECT_EQ(table["lines"][key]["text"], LevelDiscription::MissionOf(n)) << key;
    }
}

}  // namespace
}  // namespace hr::game::test
