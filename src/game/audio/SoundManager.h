// The game's one audio service: a singleton kept across scene loads (the first one wins, later
// copies destroy themselves) that owns the audio sources, holds every clip, keeps the player's
// music and sound switches (saved as "MusicPreference" and "SoundPreference") and fades the music
// between its quiet background level and full volume in real time.
//
// The play and stop operations are static and act on `instance`: without a manager they do nothing
// (PlayMusic, PlayBgAudioOneShot and the stop operations log that there is none). Sound is on while
// `soundValue` is not 0, music while `musicValue` is not 0.
//
// Every frame, after the updates and in unscaled time (so also at time scale 0):
//   fadeOutSound (music on): the music sinks by 0.6 a second to minimumBgValue, then the flag clears;
//                it also clears fadeInSound, so of both flags the fade-out wins.
//   fadeInSound  (music on): the music rises by 0.6 a second; past 0.95 it is set to 1 and the flag
//                clears; it also clears fadeOutSound.
// One second into every scene, SetBgVolume sets fadeOutSound.
#pragma once

#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "core/Component.h"
#include "core/Scene.h"
#include "tween/Tween.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class SoundManager : public Behaviour {
public:
    static inline Ref<SoundManager> instance;
    static inline int musicValue = 1;  ///< 1 music on, 0 off
    static inline int soundValue = 1;  ///< 1 sound effects on, 0 off

    // Sources, made on the manager's object when it wakes (loop, volume).
    Ref<AudioSource> levelIntro;        ///< no, 0.8: the level-intro voice
    Ref<AudioSource> bgAudio;           ///< yes, bgMusicValue: background loops, the button sound
    Ref<AudioSource> musicAudio;        ///< yes, bgMusicValue: the music
    Ref<AudioSource> soundFx;           ///< no, 1: effects and effect loops
    Ref<AudioSource> soundBGFx;         ///< no, 0.5: secondary effects
    Ref<AudioSource> rescueMessage;     ///< no, 1: rescue voice messages
    Ref<AudioSource> coneAudioSource;   ///< no, 1: overlapping short effects
    Ref<AudioSource> coneAudioSource2;  ///< no, 1

    float bgMusicValue = 0.65f;    ///< the music's level at the start (set when waking)
    float minimumBgValue = 0.3f;   ///< the music's quiet level
    bool fadeOutSound = false;
    bool fadeInSound = false;

    // Clips.
    AudioClipPtr Bg1;                     ///< the music of every level
    AudioClipPtr FinishBGM;               ///< the finish music (background source)
    AudioClipPtr Fx_LevelCompleteFlash;
    AudioClipPtr Fx_Perfect;
    AudioClipPtr Fx_UiFlash;
    AudioClipPtr Fx_Crash;
    AudioClipPtr Fx_CoinCollect;
    AudioClipPtr Fx_Stamp;
    AudioClipPtr Fx_starShot;
    std::vector<AudioClipPtr> CommanderFX;
    std::vector<AudioClipPtr> dieFX;
    std::vector<AudioClipPtr> goodLuckOfficer;
    AudioClipPtr HeliFX;
    std::vector<AudioClipPtr> RescueFX;
    AudioClipPtr shoot;
    AudioClipPtr blast;
    AudioClipPtr laser;
    AudioClipPtr enemyDie;
    AudioClipPtr blastTrap;
    AudioClipPtr commonButtonSound;

    // ---- the switches ----
    static bool IsSoundOff();
    static bool IsMusicOff();
    /// Volumes of musicAudio, soundFx and bgAudio (0 without a manager).
    static float MusicVolume();
    static void SetMusicVolume(float v);
    static float SoundVolume();
    static void SetSoundVolume(float v);
    static float BgAudioVolume();
    static void SetBgAudioVolume(float v);

    // ---- playing (nothing without a manager or with the switch off) ----
    static void PlaySfx(const AudioClipPtr& clip);                  ///< once on soundFx at full volume
    static void PlaySfx(const AudioClipPtr& clip, float volume);    ///< once on soundFx at a volume scale
    static void PlaySfxSecondary(const AudioClipPtr& clip, float volume);  ///< on soundBGFx unless soundFx is busy
    static void PlaySfxLoop(const AudioClipPtr& clip, float volume);
    static void PlayConeSfx(const AudioClipPtr& clip, float volume);  ///< first idle cone source, else soundFx
    static void PlaySound(const AudioClipPtr& clip, AudioSource* source);  ///< sets its volume to 1 first
    static void PlaySound(const AudioClipPtr& clip, AudioSource* source, float volume);
    static void PlaySoundLoop(const AudioClipPtr& clip, AudioSource* source, float volume);
    static void PlayMusic(const AudioClipPtr& clip);                ///< musicAudio loops it (music on)
    static void PlayBgAudio(const AudioClipPtr& clip);              ///< bgAudio loops it (music on)
    static void PlayBgAudioOneShot(const AudioClipPtr& clip, float volume);  ///< once on bgAudio (sound on)
    static void PlayBgAudioOneShot(const AudioClipPtr& clip);
    void ButtonSound();

    // ---- stopping (the clip is not compared: the source stops whatever it plays) ----
    static void StopSfx(const AudioClipPtr& clip);
    static void StopSfxLoop(const AudioClipPtr& clip);
    static void StopSecondarySfx(const AudioClipPtr& clip);
    static void StopBgAudio(const AudioClipPtr& clip);
    static void StopMusic(const AudioClipPtr& clip);
    static void StopMusic(const AudioClipPtr& clip, AudioSource* source);
    void StopMusic(const std::string& name, const std::vector<AudioClipPtr>& pool, AudioSource* source);

    // ---- music level and switches ----
    void MusicValue(float val);   ///< tweens the music volume to val over 1 s (music on)
    void LerpMusicVal(float val); ///< the tween's step: sets the music volume
    void ToggleMusic();
    void ToggleSound();
    void SetMuteSound(bool mute); ///< mutes or unmutes bgAudio and soundFx
    void SetBgVolume();           ///< sets fadeOutSound

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<SoundManager>& b);

private:
    AudioSource* MakeSource(bool loop, float volume);
    void OnSceneLoaded();
    void FadeOut(float step);
    void FadeIn(float step);

    Event<Scene*, LoadSceneMode>::Token sceneLoadedToken_ = 0;
    TweenId musicTween_;
};

}  // namespace hr::game
