// The sound manager: waking and the sources, the first instance kept across loads, the switches and
// their saved values, the play operations' conditions and fall-backs, the stop operations, the
// real-time fades and the helicopter trigger.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "AudioTestSetup.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "game/audio/HeliSoundPlay.h"
#include "physics/Collider.h"
#include "support/Ok.h"

namespace hr::test {
namespace {

using game::SoundManager;

TEST_F(SoundManagerTest, WakeMakesTheSourcesAndStartSetsTheirVolumesFromTheSavedSwitches) {
    struct Case {
        int music, sound;
        float musicVolume, bgVolume, fxVolume;
    };
    // Music off takes the music volume to 0 and leaves the background at 0.65. Sound off takes
    // both the effects and the background to 0, so the background volume at Start follows the
    // sound switch, not the music one.
    for (Case c : {Case{1, 1, 0.65f, 0.65f, 1}, Case{0, 1, 0, 0.65f, 1}, Case{1, 0, 0.65f, 0, 0}, Case{0, 0, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " sound " << c.sound);
        // The order matters: the reset returns the static switches to their defaults, and the
        // saved values must be in place before the load, because the manager reads them as it
        // wakes.
        Runtime::Get().Reset();
        Prefs::SetInt("MusicPreference", c.music);
        Prefs::SetInt("SoundPreference", c.sound);
        // The scene is loaded directly because LoadLevel would also run a frame, and Start would
        // then replace the waking volumes checked below.
        ASSERT_TRUE(test::Ok(Runtime::Get().LoadSceneNow(AudioFixture("Level.json"), LoadSceneMode::Single)));
        ASSERT_TRUE(m());
        EXPECT_EQ(SoundManager::musicValue, c.music);
        EXPECT_EQ(SoundManager::soundValue, c.sound);
        struct Src {
            AudioSource* s;
            bool loop;
            float volume;
        };
        // These volumes are the same in all four cases: waking does not yet apply the switches to
        // the sources.
        for (Src s : {Src{m()->levelIntro, false, 0.8f}, Src{m()->bgAudio, true, 0.65f}, Src{m()->musicAudio, true, 0.65f},
                      Src{m()->soundFx, false, 1}, Src{m()->soundBGFx, false, 0.5f}, Src{m()->rescueMessage, false, 1},
                      Src{m()->coneAudioSource, false, 1}, Src{m()->coneAudioSource2, false, 1}}) {
            ASSERT_TRUE(s.s);
            EXPECT_EQ(s.s->gameObject(), m()->gameObject());
            EXPECT_EQ(s.s->loop, s.loop);
            EXPECT_FLOAT_EQ(s.s->volume, s.volume);
            EXPECT_FALSE(s.s->isPlaying());
        }
        // A short frame keeps the fade that Start sets going small: 0.6 a second for 0.01 s takes
        // 0.65 to 0.644, inside the tolerance below. The usual 0.1 s frame would take off 0.06.
        Frames(1, 0.01);  // Start
        EXPECT_FALSE(m()->fadeInSound);
        EXPECT_TRUE(m()->fadeOutSound);
        EXPECT_NEAR(SoundManager::MusicVolume(), c.musicVolume, 0.01f);  // one frame of fading
        EXPECT_FLOAT_EQ(SoundManager::BgAudioVolume(), c.bgVolume);
        EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), c.fxVolume);
    }
}

TEST_F(SoundManagerTest, TheFirstManagerLivesOnAndLaterCopiesDestroyThemselves) {
    LoadLevel();
    SoundManager* first = m();
    ASSERT_TRUE(test::Ok(Runtime::Get().LoadSceneNow(AudioFixture("NextLevel.json"), LoadSceneMode::Single)));
    // The copy needs frames to run in before its removal can be checked.
    Frames(2);
    EXPECT_EQ(m(), first);
    EXPECT_FLOAT_EQ(m()->minimumBgValue, 0.3f);
    // Finding an object of the loaded scene shows that the load took place, so an unchanged
    // instance is not just the result of a load that failed to happen.
    EXPECT_TRUE(GameObject::Find("Ground"));
    int managers = 0;
    for (const auto& s : Runtime::Get().scenes())
        for (GameObject* r : s->roots) managers += r->GetComponent<SoundManager>() != nullptr;
    EXPECT_EQ(managers, 0);  // the copy is gone; the first lives in the keep-alive scene
    EXPECT_EQ(first->gameObject()->scene(), Runtime::Get().keepAliveScene());
    // These are the eight sources made at waking; a second set on the kept object would raise the
    // count.
    EXPECT_EQ(first->gameObject()->GetComponents<AudioSource>().size(), 8u);
}

TEST_F(SoundManagerTest, EverySceneLoadRereadsTheSwitchesAndQuietensTheMusicOneSecondIn) {
    LoadLevel();
    // A call left over from the first scene could raise fadeOutSound early and pass for the one
    // that the next load schedules.
    m()->CancelInvoke();                  // the first scene's call
    Prefs::SetInt("MusicPreference", 0);  // as another run of the game would have left it
    ASSERT_TRUE(test::Ok(Runtime::Get().LoadSceneNow(AudioFixture("NextLevel.json"), LoadSceneMode::Single)));
    Frames(1);
    EXPECT_EQ(SoundManager::musicValue, 0);
    // Lowering the flag by hand makes the delayed call visible. As the saved switch turned music
    // off, no fade runs to lower the flag again, so it is still up at the last check.
    m()->fadeOutSound = false;
    Frames(8);  // 0.8 s of the new scene
    EXPECT_FALSE(m()->fadeOutSound);
    // The frames so far stop short of the one-second delay; these two carry the scene past it.
    Frames(2);
    EXPECT_TRUE(m()->fadeOutSound);
}

TEST_F(SoundManagerTest, FadesRunInRealTimeAtPointSixASecondAlsoWithTheGamePaused) {
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        Runtime::Get().Reset();
        LoadLevel();
        m()->CancelInvoke();
        // The scale is set after LoadLevel so that the level's first frame runs normally in both
        // rounds. TearDown puts it back to 1.
        Time::timeScale = scale;
        // The level's first frame has already faded the music a little, so the starting level is
        // set again to give round numbers.
        SoundManager::SetMusicVolume(0.65f);
        m()->fadeOutSound = true;
        // Each frame takes off 0.6 x 0.1 = 0.06. Five frames give 0.35; a sixth would give 0.29,
        // so the level is held at 0.3 and the flag drops.
        Frames(5);  // 0.5 s: 0.65 - 0.3
        EXPECT_NEAR(SoundManager::MusicVolume(), 0.35f, 1e-4f);
        EXPECT_TRUE(m()->fadeOutSound);
        Frames(1);
        EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.3f);  // stops at minimumBgValue
        EXPECT_FALSE(m()->fadeOutSound);

        m()->fadeInSound = true;
        Frames(10);  // 0.3 + 0.6: not yet past 0.95
        EXPECT_NEAR(SoundManager::MusicVolume(), 0.9f, 1e-4f);
        // The eleventh step reaches 0.96, which is past 0.95, so the level snaps to 1 and the
        // fade-in ends.
        Frames(1);
        EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 1.0f);
        EXPECT_FALSE(m()->fadeInSound);

        // Both flags: the fade-out wins; a level below the minimum jumps to it.
        SoundManager::SetMusicVolume(0.1f);
        m()->fadeInSound = m()->fadeOutSound = true;
        Frames(1);
        EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.3f);
        EXPECT_FALSE(m()->fadeInSound);
        EXPECT_FALSE(m()->fadeOutSound);

        // With music off nothing fades.
        SoundManager::musicValue = 0;
        m()->fadeOutSound = true;
        SoundManager::SetMusicVolume(0.8f);
        Frames(3);
        EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.8f);
        // The request stays pending while music is off; it is neither carried out nor dropped.
        EXPECT_TRUE(m()->fadeOutSound);
        SoundManager::musicValue = 1;
    }
}

TEST_F(SoundManagerTest, MusicToggledOffMutesAtOnceAndOnRisesToFullAndRestartsBg1) {
    LoadLevel();
    SoundManager::PlayMusic(m()->Bg1);
    // The playing position advances with the frames, 20 x 0.1 = 2 s, which gives the restart below
    // something to be told apart from.
    Frames(20);  // two seconds in: faded to the quiet level
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.3f);
    EXPECT_NEAR(m()->musicAudio->time(), 2.0f, 0.01f);

    m()->ToggleMusic();
    EXPECT_EQ(SoundManager::musicValue, 0);
    EXPECT_EQ(Prefs::GetInt("MusicPreference", -1), 0);
    // Switching off sets the mute flag and leaves the volume where it was, so the rise after
    // switching on begins at 0.3 and not at 0.
    EXPECT_TRUE(m()->musicAudio->mute);
    EXPECT_TRUE(SoundManager::IsMusicOff());
    Frames(3);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.3f);  // muted, not faded

    Time::timeScale = 0;  // the rise runs in real time
    m()->ToggleMusic();
    EXPECT_EQ(SoundManager::musicValue, 1);
    EXPECT_EQ(Prefs::GetInt("MusicPreference", -1), 1);
    EXPECT_FALSE(m()->musicAudio->mute);
    EXPECT_EQ(m()->musicAudio->clip, m()->Bg1);
    EXPECT_TRUE(m()->musicAudio->isPlaying());
    EXPECT_NEAR(m()->musicAudio->time(), 0.0f, 1e-4f);  // Bg1 from its start
    // Three frames lift the level by 0.18 to about 0.48, partway up. Eight more make eleven steps
    // in all, 0.96, which is past 0.95 and therefore becomes 1.
    Frames(3);
    EXPECT_GT(SoundManager::MusicVolume(), 0.3f);
    EXPECT_LT(SoundManager::MusicVolume(), 1.0f);
    Frames(8);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 1.0f);
}

TEST_F(SoundManagerTest, TheSwitchesAreSavedAndComeBackInTheNextRun) {
    LoadLevel();
    m()->ToggleSound();
    EXPECT_EQ(SoundManager::soundValue, 0);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0);
    // Toggling and starting differ here: ToggleSound silences the effects source alone, while
    // Start with sound off sets the background volume to 0 as well.
    EXPECT_FLOAT_EQ(SoundManager::BgAudioVolume(), 0.65f);  // the background keeps its volume
    m()->ToggleMusic();
    Frames(1);  // written at the end of the frame

    // A new run of the game: fresh statics, the store read back from its file.
    Runtime::Get().Reset();
    // The static is back at its default of 1, so the 0 read after the next load can only have come
    // from the saved store.
    EXPECT_EQ(SoundManager::soundValue, 1);
    // Closing and reopening the same file makes the store read back what was written, rather than
    // answer from values still in memory.
    Prefs::Close();
    ASSERT_TRUE(test::Ok(Prefs::Open(prefsFile_)));
    LoadLevel();
    EXPECT_EQ(SoundManager::soundValue, 0);
    EXPECT_EQ(SoundManager::musicValue, 0);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0);

    m()->ToggleSound();
    EXPECT_EQ(Prefs::GetInt("SoundPreference", -1), 1);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 1);
    // This mute covers the background and effects sources and spares the music source. It is
    // separate from the saved switch, which stays on here.
    m()->SetMuteSound(true);
    EXPECT_TRUE(m()->bgAudio->mute && m()->soundFx->mute);
    EXPECT_FALSE(m()->musicAudio->mute);
    m()->SetMuteSound(false);
    EXPECT_FALSE(m()->bgAudio->mute || m()->soundFx->mute);
}

TEST_F(SoundManagerTest, WithSoundOffTheEffectsAreSilentButTheMusicPlays) {
    LoadLevel();
    m()->ToggleSound();
    SoundManager::PlaySfx(m()->Fx_CoinCollect);
    SoundManager::PlaySfx(m()->Fx_Stamp, 0.5f);
    SoundManager::PlaySfxLoop(m()->HeliFX, 1);
    SoundManager::PlaySfxSecondary(m()->Fx_Perfect, 1);
    SoundManager::PlayConeSfx(m()->Fx_starShot, 1);
    // The two background operations share one source but obey different switches: the one-shot
    // follows the sound switch, PlayBgAudio the music switch. The next test shows the same split
    // with music off.
    SoundManager::PlayBgAudioOneShot(m()->Fx_Crash, 1);
    m()->ButtonSound();
    // All eight sources are checked, so an effect that fell back to another source would be
    // noticed too.
    for (AudioSource* s : m()->gameObject()->GetComponents<AudioSource>()) EXPECT_FALSE(s->isPlaying());
    SoundManager::PlayMusic(m()->Bg1);
    EXPECT_TRUE(m()->musicAudio->isPlaying());
    SoundManager::PlayBgAudio(m()->FinishBGM);  // music on: the finish music plays
    EXPECT_TRUE(m()->bgAudio->isPlaying());
}

TEST_F(SoundManagerTest, WithMusicOffTheFinishMusicIsSilentButBackgroundOneShotsPlay) {
    LoadLevel();
    m()->ToggleMusic();
    SoundManager::PlayMusic(m()->Bg1);
    SoundManager::PlayBgAudio(m()->FinishBGM);
    EXPECT_FALSE(m()->musicAudio->isPlaying());
    EXPECT_FALSE(m()->bgAudio->isPlaying());
    SoundManager::PlayBgAudioOneShot(m()->Fx_Crash, 0.2f);
    ASSERT_EQ(m()->bgAudio->Voices().size(), 1u);
    EXPECT_EQ(m()->bgAudio->Voices()[0].clip, m()->Fx_Crash);
    EXPECT_TRUE(m()->bgAudio->Voices()[0].oneShot);
    // The voice has the source's own 0.65. If the 0.2 passed in were applied it would be 0.65 x
    // 0.2 = 0.13.
    EXPECT_FLOAT_EQ(m()->bgAudio->Voices()[0].volume, 0.65f);  // the volume is not applied
}

TEST_F(SoundManagerTest, EffectsGoWhereTheirOperationSays) {
    LoadLevel();
    // The lowered volume is there to be overridden: PlaySfx without a volume must still give a
    // voice at 1, not at 0.4.
    SoundManager::SetSoundVolume(0.4f);
    SoundManager::PlaySfx(m()->Fx_CoinCollect);  // full volume
    ASSERT_EQ(m()->soundFx->Voices().size(), 1u);
    EXPECT_FLOAT_EQ(m()->soundFx->Voices()[0].volume, 1);

    // The secondary effect waits for a quiet soundFx.
    SoundManager::PlaySfxSecondary(m()->Fx_Perfect, 1);
    // The coin is still sounding on soundFx, so the request is dropped, not queued; it has to be
    // made again after the Stop.
    EXPECT_FALSE(m()->soundBGFx->isPlaying());
    m()->soundFx->Stop();
    SoundManager::PlaySfxSecondary(m()->Fx_Perfect, 0.75f);
    ASSERT_EQ(m()->soundBGFx->Voices().size(), 1u);
    // Here the volume passed in does count, multiplied by the source's own: 0.5 x 0.75 = 0.375.
    EXPECT_FLOAT_EQ(m()->soundBGFx->Voices()[0].volume, 0.5f * 0.75f);

    // Three overlapping cone effects: both cone sources, then soundFx.
    SoundManager::PlayConeSfx(m()->Fx_starShot, 1);
    SoundManager::PlayConeSfx(m()->Fx_starShot, 0.5f);
    SoundManager::PlayConeSfx(m()->Fx_starShot, 0.25f);
    EXPECT_EQ(m()->coneAudioSource->Voices().size(), 1u);
    EXPECT_EQ(m()->coneAudioSource2->Voices().size(), 1u);
    // soundFx was stopped above, so its single voice must be the third cone effect. Its differing
    // volume, 0.25, confirms which of the three calls landed here.
    ASSERT_EQ(m()->soundFx->Voices().size(), 1u);
    EXPECT_FLOAT_EQ(m()->soundFx->Voices()[0].volume, 0.25f);
    Frames(10);  // the star shot is over: the first cone source takes the next
    SoundManager::PlayConeSfx(m()->Fx_starShot, 1);
    EXPECT_TRUE(m()->coneAudioSource->isPlaying());
    EXPECT_FALSE(m()->coneAudioSource2->isPlaying());

    // An effect loop, and the button sound lifting the background source to full volume.
    SoundManager::PlaySfxLoop(m()->HeliFX, 0.6f);
    // The loop is set up on the source itself, which takes on the clip, the loop flag and the
    // volume.
    EXPECT_EQ(m()->soundFx->clip, m()->HeliFX);
    EXPECT_TRUE(m()->soundFx->loop);
    EXPECT_FLOAT_EQ(m()->soundFx->volume, 0.6f);
    EXPECT_FLOAT_EQ(SoundManager::BgAudioVolume(), 0.65f);
    m()->ButtonSound();
    // The lift changes the source's volume and not just the one voice, so the level stays at 1
    // after the call.
    EXPECT_FLOAT_EQ(SoundManager::BgAudioVolume(), 1);
    EXPECT_EQ(m()->bgAudio->Voices().size(), 1u);
}

TEST_F(SoundManagerTest, StopOperationsStopWhateverTheirSourcePlays) {
    LoadLevel();
    struct Case {
        const char* name;
        std::function<AudioSource*()> source;
        std::function<void()> stop;
    };
    // Apart from the last case, the clip handed to the stop operation is not the coin that is
    // playing, or is null. That shows the argument does not choose what stops; the source does.
    // The last case instead looks for a name in the pool it is given.
    const Case cases[] = {
        {"StopSfx(HeliFX) stops the coin", [] { return m()->soundFx.get(); }, [] { SoundManager::StopSfx(m()->HeliFX); }},
        {"StopSfxLoop", [] { return m()->soundFx.get(); }, [] { SoundManager::StopSfxLoop(m()->HeliFX); }},
        {"StopSecondarySfx", [] { return m()->soundBGFx.get(); }, [] { SoundManager::StopSecondarySfx(nullptr); }},
        {"StopBgAudio", [] { return m()->bgAudio.get(); }, [] { SoundManager::StopBgAudio(m()->FinishBGM); }},
        {"StopMusic", [] { return m()->musicAudio.get(); }, [] { SoundManager::StopMusic(m()->Bg1); }},
        {"StopMusic on a source", [] { return m()->levelIntro.get(); },
         [] { SoundManager::StopMusic(nullptr, m()->levelIntro); }},
        {"StopMusic by name in a pool", [] { return m()->soundFx.get(); },
         [] { m()->StopMusic("Fx_CoinCollect", {m()->Fx_Perfect, m()->Fx_CoinCollect}, m()->soundFx); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* s = c.source();
        // Playing straight on the source bypasses the manager's switches and its choice of source,
        // so each case starts with the coin on exactly the source under test.
        s->PlayOneShot(m()->Fx_CoinCollect);
        ASSERT_TRUE(s->isPlaying());
        c.stop();
        EXPECT_FALSE(s->isPlaying());
    }
    // Music stops only while music is on; a name that is not in the pool stops nothing.
    m()->musicAudio->PlayOneShot(m()->Fx_CoinCollect);
    // The switch is set directly because ToggleMusic would also mute the source and save the
    // value.
    SoundManager::musicValue = 0;
    SoundManager::StopMusic(m()->Bg1);
    EXPECT_TRUE(m()->musicAudio->isPlaying());
    SoundManager::musicValue = 1;
    m()->StopMusic("Fx_Stamp", {m()->Fx_Perfect, m()->Fx_CoinCollect}, m()->musicAudio);
    EXPECT_TRUE(m()->musicAudio->isPlaying());
}

TEST_F(SoundManagerTest, WithoutAManagerPlaysDoNothingAndStopsLogAndReturn) {
    ASSERT_FALSE(m());
    // With no manager there are no assigned clips to borrow, so the test makes its own.
    auto clip = AudioClip::OfLength("Beep", 0.2f);
    LogCapture log;
    SoundManager::PlaySfx(clip);
    SoundManager::PlaySfx(clip, 1);
    SoundManager::PlaySfxSecondary(clip, 1);
    SoundManager::PlaySfxLoop(clip, 1);
    SoundManager::PlayConeSfx(clip, 1);
    SoundManager::PlayBgAudio(clip);
    // These six calls return without a word; the three plays that follow log a line each.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0);

    SoundManager::PlayMusic(clip);
    SoundManager::PlayBgAudioOneShot(clip);
    SoundManager::PlayBgAudioOneShot(clip, 1);
    EXPECT_EQ(log.Count("No SoundManager found"), 3);

    // Stopping a sound with no manager about: one line each, and nothing reached into.
    SoundManager::StopSfx(clip);
    SoundManager::StopSfxLoop(clip);
    SoundManager::StopSecondarySfx(clip);
    SoundManager::StopBgAudio(clip);
    SoundManager::StopMusic(clip);
    // The stop message has a capital F in "Found" and the play message a small one, so the two
    // counts stay apart.
    EXPECT_EQ(log.Count("No SoundManager Found"), 5);
    SoundManager::StopMusic(clip, nullptr);
    // The overload that takes a source logs nothing when given null, so the total stays at 3 + 5 =
    // 8.
    EXPECT_EQ(log.lines().size(), 8u);
}

TEST_F(SoundManagerTest, TheHelicopterPlaysForTheFirstRacerOnly) {
    LoadLevel();
    auto* heli = GameObject::Find("Heli")->GetComponent<game::HeliSoundPlay>();
    auto* crate = GameObject::Find("Crate")->GetComponent<Collider>();
    auto* racer = GameObject::Find("Racer")->GetComponent<Collider>();
    // The handler is called directly, so the test depends on no physics step and can repeat an
    // entry at will.
    heli->OnTriggerEnter(crate);
    EXPECT_FALSE(m()->soundFx->isPlaying());
    heli->OnTriggerEnter(racer);
    ASSERT_EQ(m()->soundFx->Voices().size(), 1u);
    EXPECT_EQ(m()->soundFx->Voices()[0].clip, m()->HeliFX);
    // The crate must not use up the single play: isPlayed goes up with the racer. From then on an
    // entry adds no voice, hence the count of 1 after the second call.
    EXPECT_TRUE(heli->isPlayed);
    heli->OnTriggerEnter(racer);
    EXPECT_EQ(m()->soundFx->Voices().size(), 1u);
}

}  // namespace
}  // namespace hr::test
