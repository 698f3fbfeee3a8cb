// Audio sources in real time: one-shots that end by themselves (also with the game paused),
// looping, stopping, pausing, pitch; the listener's pause; clips from WAV files by path.
#include <gtest/gtest.h>

#include "EngineSetup.h"
#include "audio/AudioListener.h"
#include "audio/AudioSource.h"
#include "audio/Resources.h"
#include "core/Content.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/Time.h"
#include "reflect/Json.h"
#include "support/Ok.h"

namespace hr::test {
namespace {

// Steps the runtime in frames of fixed real time and checks, after a known number of them, what a
// source still plays. Each test gets a reset runtime, a content folder of fixtures and one source
// whose clocks have already run a frame. Calls such as Play, Pause or Stop then fall between
// frames, and Frames moves the sound on. The clips of the timing tests last whole multiples of
// 0.125 s, which binary floats hold exactly, so a clip ends right on a frame.
constexpr double kDt = 0.125;

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitEngine();
        Runtime::Get().Reset();
        savedDir_ = Content::Dir();
        // The old folder is saved first because a fatal failure here skips the test body but not
        // TearDown, which still has to put it back.
        ASSERT_TRUE(Ok(Content::SetDir(std::string(HR_FIXTURES_DIR) + "/audio/content")));
        source = GameObject::Create("Fx")->AddComponent<AudioSource>();
        Frames(1);  // the clocks start
    }
    // Time scale and content folder are global and outlive the fixture. The one-shot test, for
    // one, leaves the scale at 0.
    void TearDown() override {
        Time::timeScale = 1;
        Runtime::Get().Reset();
        EXPECT_TRUE(Ok(Content::SetDir(savedDir_)));
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Runtime::Get().Frame(kDt);
    }

    AudioSource* source = nullptr;
    std::string savedDir_;
};

TEST_F(AudioSourceTest, OneShotEndsAfterItsLengthOfRealTimeAlsoWithTimeScaleZero) {
    // The second round runs with scaled time standing still and must still take the same four
    // frames. The first round leaves the source idle, so exactly one voice is expected again.
    for (float scale : {1.0f, 0.0f}) {
        Time::timeScale = scale;
        source->PlayOneShot(AudioClip::OfLength("Coin", 0.5f), 0.25f);
        EXPECT_TRUE(source->isPlaying());
        ASSERT_EQ(source->Voices().size(), 1u);
        EXPECT_FLOAT_EQ(source->Voices()[0].volume, 0.25f);
        Frames(3);  // 0.375 s
        EXPECT_TRUE(source->isPlaying()) << scale;
        Frames(1);  // 0.5 s
        EXPECT_FALSE(source->isPlaying()) << scale;
    }
}

TEST_F(AudioSourceTest, PlayedClipLoopsOrEndsAndStopEndsEverything) {
    source->clip = AudioClip::OfLength("Music", 0.25f);
    source->loop = true;
    source->Play();
    Frames(5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.125f, 1e-4f);  // 0.625 s into a 0.25 s loop
    // A long one-shot on top of the loop gives Stop both kinds of sound to end; the shot alone
    // would keep isPlaying true for 10 s.
    source->PlayOneShot(AudioClip::OfLength("Bang", 10));
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    source->loop = false;
    // Play starts again from 0 after Stop. Going on from the loop's 0.125 s would end the clip one
    // frame too early.
    source->Play();
    Frames(1);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsPositionAndPitchChangesRate) {
    source->PlayOneShot(AudioClip::OfLength("Voice", 0.5f));
    Frames(2);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // These 1.25 s are longer than the whole clip, so it survives only if the pause holds its
    // position at 0.25 s. The other 0.25 s then take two frames.
    Frames(10);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_TRUE(source->isPlaying());  // 0.375 s heard
    Frames(1);
    EXPECT_FALSE(source->isPlaying());

    source->pitch = 2;
    // At pitch 2 the 0.5 s clip is used up in 0.25 s of real time, two frames instead of four.
    source->PlayOneShot(AudioClip::OfLength("Voice", 0.5f));
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ListenerPauseStopsTheClockOfSourcesThatHeedIt) {
    auto* other = GameObject::Create("Ui")->AddComponent<AudioSource>();
    other->ignoreListenerPause = true;
    source->PlayOneShot(AudioClip::OfLength("A", 0.5f));
    other->PlayOneShot(AudioClip::OfLength("B", 0.5f));
    AudioListener::SetPause(true);
    // The pause shows at once, with no frame in between. The held one-shot keeps its full 0.5 s,
    // while the other source plays its own to the end during the same four frames.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(other->isPlaying());
    Frames(4);
    EXPECT_FALSE(other->isPlaying());
    AudioListener::SetPause(false);
    EXPECT_TRUE(source->isPlaying());
    Frames(4);
    EXPECT_FALSE(source->isPlaying());
    AudioListener::SetVolume(3);
    // A volume above the range is clamped to 1.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
}

TEST_F(AudioSourceTest, InactiveSourceFallsSilent) {
    source->PlayOneShot(AudioClip::OfLength("A", 5));
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ClipsLoadByPathFromWavFiles) {
    AudioClipPtr conv = Resources::LoadAudioClip("IntroConv/Conv" + std::to_string(1));
    ASSERT_TRUE(conv);
    EXPECT_EQ(conv->name, "Conv1");
    EXPECT_FLOAT_EQ(conv->length(), 0.5f);
    EXPECT_EQ(conv->frequency, 8000);
    EXPECT_EQ(conv->channels, 1);
    // The fixture is a 440 Hz sine with a peak of 12000 in 16-bit samples, scaled to floats by
    // 1/32768. Sample 5 is at 1.728 rad, so about 0.3662 * 0.9877 = 0.3617; the tolerance is some
    // three 16-bit steps.
    EXPECT_NEAR(conv->samples[5], 12000 * std::sin(2 * 3.14159265 * 440 * 5 / 8000.0) / 32768, 1e-4);
    EXPECT_EQ(Resources::LoadAudioClip("IntroConv/Conv1"), conv);  // loaded once
    AudioClipPtr coin = Resources::LoadAudioClip("Coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->channels, 2);
    EXPECT_FLOAT_EQ(coin->length(), 0.25f);

    EXPECT_EQ(Resources::LoadAudioClip("IntroConv/Conv2"), nullptr);  // absent: no clip
    // Capturing starts after the lookup of the absent clip, so the line found below comes from
    // loading "Broken".
    LogCapture cap;
    EXPECT_EQ(Resources::LoadAudioClip("Broken"), nullptr);
    EXPECT_TRUE(cap.Contains("Broken.wav"));

    // Added folders are searched after the content's audio/ (which wins where both have a clip).
    Resources::AddAudioFolder(std::string(HR_FIXTURES_DIR) + "/audio/generated");
    ASSERT_TRUE(Resources::LoadAudioClip("Voice/Line1"));
    EXPECT_EQ(Resources::LoadAudioClip("Voice/Line1")->frequency, 8000);
    EXPECT_EQ(Resources::LoadAudioClip("IntroConv/Conv1")->channels, 1);

    auto made = AudioClip::Create("Beep", 4000, 1, 8000);
    Resources::RegisterAudioClip("Sfx/Beep", made);
    EXPECT_EQ(Resources::LoadAudioClip("Sfx/Beep"), made);
}

TEST_F(AudioSourceTest, SceneSetsSourceFields) {
    ASSERT_TRUE(Ok(Runtime::Get().LoadSceneNow(std::string(HR_FIXTURES_DIR) + "/audio/sources.json", LoadSceneMode::Single)));
    auto* music = GameObject::Find("Music")->GetComponent<AudioSource>();
    ASSERT_TRUE(music->clip);
    EXPECT_EQ(music->clip->name, "Conv1");
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->mute);
    EXPECT_FLOAT_EQ(music->volume, 0.65f);
    EXPECT_EQ(music->priority, 64);
    EXPECT_TRUE(music->isPlaying());  // played on awake, muted or not
    auto* fx = GameObject::Find("Fx")->GetComponent<AudioSource>();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_FLOAT_EQ(fx->clip->length(), 0.75f);
    EXPECT_FALSE(GameObject::Find("Voice")->GetComponent<AudioSource>()->clip);  // optional and absent
    // The dump writes the clip as the path it is loaded by, not as its name, which is just
    // "Conv1".
    std::string dump = DumpObject(music->gameObject()).dump();
    EXPECT_NE(dump.find("\"clip\":\"IntroConv/Conv1\""), std::string::npos) << dump;

    // The error has to name both the clip that was not found and the scene file that asks for it.
    std::string err = Runtime::Get().LoadSceneNow(std::string(HR_FIXTURES_DIR) + "/audio/bad_clip.json", LoadSceneMode::Single).ToString();
    EXPECT_NE(err.find("Nope/Missing"), std::string::npos) << err;
    EXPECT_NE(err.find("bad_clip.json"), std::string::npos) << err;
}

}  // namespace
}  // namespace hr::test
