// The sound manager: waking and the sources, the switches, the static play and stop operations, and
// the music fades.
#include "game/audio/SoundManager.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "platform/Prefs.h"
#include "reflect/Registry.h"

namespace hr::game {
namespace {

// At a frame of 0.02 s the music moves by 0.012, so sinking from 0.65 to 0.3 takes a little under
// 0.6 s.
constexpr float kFadePerSecond = 0.6f;
constexpr float kFullAt = 0.95f;  // a fade-in above this is full volume

// Yields null while there is no manager, so each static operation tests the result before it
// touches a source.
SoundManager* Manager() { return SoundManager::instance.get(); }

/// The manager for a stop operation. Without one it says so, and the operation does nothing rather
/// than reach into a missing manager's sources.
SoundManager* ManagerForStop() {
    // The result may be null: callers still have to test it before using a source.
    SoundManager* m = Manager();
    if (!m) Log("No SoundManager Found");
    return m;
}

// Accepts a null source, so callers only have to check the manager.
void StopIfPlaying(AudioSource* source) {
    if (source && source->isPlaying()) source->Stop();
}

}  // namespace

// ---- waking and the frame ------------------------------------------------------------------------

AudioSource* SoundManager::MakeSource(bool loop, float volume) {
    auto* s = gameObject()->AddComponent<AudioSource>();
    // Keeps the new source silent until a play operation starts it.
    s->playOnAwake = false;
    s->loop = loop;
    s->volume = volume;
    return s;
}

// The first copy claims `instance` before anything else is set up. A later copy leaves at once, so
// it makes no sources and never subscribes to scene loads.
void SoundManager::Awake() {
    if (instance) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    musicValue = Prefs::GetInt("MusicPreference", 1);
    soundValue = Prefs::GetInt("SoundPreference", 1);
    // Replaces whatever value the bound field held, and has to come before the two sources that
    // take it as their volume.
    bgMusicValue = 0.65f;
    levelIntro = MakeSource(false, 0.8f);
    bgAudio = MakeSource(true, bgMusicValue);
    musicAudio = MakeSource(true, bgMusicValue);
    soundFx = MakeSource(false, 1);
    soundBGFx = MakeSource(false, 0.5f);
    rescueMessage = MakeSource(false, 1);
    coneAudioSource = MakeSource(false, 1);
    coneAudioSource2 = MakeSource(false, 1);
    // The handler captures a bare `this`, so the subscription must not outlive the manager;
    // OnDestroy uses the token to end it.
    sceneLoadedToken_ = SceneManager::sceneLoaded().Subscribe([this](Scene*, LoadSceneMode) { OnSceneLoaded(); });
}

// Raises fadeOutSound, so the music starts at bgMusicValue and LateUpdate lets it sink from there.
// With a switch off the matching volumes start at 0 instead.
void SoundManager::Start() {
    if (instance.get() != this) return;  // a later copy, on its way out
    fadeInSound = false;
    fadeOutSound = true;
    musicAudio->volume = IsMusicOff() ? 0.0f : bgMusicValue;
    bgAudio->volume = IsSoundOff() ? 0.0f : bgMusicValue;
    soundFx->volume = IsSoundOff() ? 0.0f : 1.0f;
}

// Reads both switches again from the saved preferences, where a missing entry counts as on.
void SoundManager::OnSceneLoaded() {
    musicValue = Prefs::GetInt("MusicPreference", 1);
    soundValue = Prefs::GetInt("SoundPreference", 1);
    // The string matches the name Bind registers for the method, so a rename has to be made in
    // both places.
    Invoke("SetBgVolume", 1);
}

// Takes one frame's step down and stops exactly on the minimum: with a minimum of 0.3, a volume of
// 0.305 less 0.012 gives 0.293, which becomes 0.3 and ends the fade. A volume already below the
// minimum is lifted to it in one step.
void SoundManager::FadeOut(float step) {
    fadeInSound = false;
    float v = musicAudio->volume - step;
    if (v <= minimumBgValue) {
        v = minimumBgValue;
        fadeOutSound = false;
    }
    musicAudio->volume = v;
}

// Takes one frame's step up and jumps over the last stretch: 0.945 plus 0.012 gives 0.957, which
// is past kFullAt, so the volume becomes 1 and the fade ends.
void SoundManager::FadeIn(float step) {
    fadeOutSound = false;
    float v = musicAudio->volume + step;
    if (v > kFullAt) {
        v = 1;
        fadeInSound = false;
    }
    musicAudio->volume = v;
}

// While music is off the flags are left as they are, so a requested fade waits and runs once music
// is on again. A later copy has no sources and must not get past the first test.
void SoundManager::LateUpdate() {
    if (instance.get() != this || !musicAudio) return;
    float step = kFadePerSecond * Time::unscaledDeltaTime;
    // Runs before the fade-in test because FadeOut clears fadeInSound; the two therefore cannot
    // both move the volume in one frame.
    if (fadeOutSound && !IsMusicOff()) FadeOut(step);
    if (!IsMusicOff() && fadeInSound) FadeIn(step);
}

// A token of 0 means there was no subscription, as with a later copy that left Awake early.
// Resetting it keeps a second call from unsubscribing twice.
void SoundManager::OnDestroy() {
    if (sceneLoadedToken_) SceneManager::sceneLoaded().Unsubscribe(sceneLoadedToken_);
    sceneLoadedToken_ = 0;
}

// ---- the switches --------------------------------------------------------------------------------

bool SoundManager::IsSoundOff() { return soundValue == 0; }
// The switches are static, so they can be read without a manager.
bool SoundManager::IsMusicOff() { return musicValue == 0; }

float SoundManager::MusicVolume() { return Manager() && Manager()->musicAudio ? Manager()->musicAudio->volume : 0.0f; }
float SoundManager::SoundVolume() { return Manager() && Manager()->soundFx ? Manager()->soundFx->volume : 0.0f; }
float SoundManager::BgAudioVolume() { return Manager() && Manager()->bgAudio ? Manager()->bgAudio->volume : 0.0f; }
// A running fade carries on from the value set here, while a running tween replaces it at its next
// step.
void SoundManager::SetMusicVolume(float v) {
    if (Manager() && Manager()->musicAudio) Manager()->musicAudio->volume = v;
}
void SoundManager::SetSoundVolume(float v) {
    if (Manager() && Manager()->soundFx) Manager()->soundFx->volume = v;
}
void SoundManager::SetBgAudioVolume(float v) {
    if (Manager() && Manager()->bgAudio) Manager()->bgAudio->volume = v;
}

void SoundManager::ToggleMusic() {
    if (IsMusicOff()) {
        // Has to change before the calls below, since MusicValue and PlayMusic both return early
        // while music is off.
        musicValue = 1;
        Prefs::SetInt("MusicPreference", 1);
        musicAudio->mute = false;
        MusicValue(1);
        // Turning music on loads Bg1, whichever clip the source held before.
        PlayMusic(Bg1);
    } else {
        // Muted at once; a volume tween would do nothing now that music is off.
        musicValue = 0;
        Prefs::SetInt("MusicPreference", 0);
        // The source is muted rather than stopped, and its volume stays as it was.
        musicAudio->mute = true;
    }
}

// Flips the switch first, so the saved value and the volume both follow the new state: from 1,
// soundValue becomes 0, 0 is saved and soundFx drops to 0.
void SoundManager::ToggleSound() {
    soundValue = IsSoundOff() ? 1 : 0;
    Prefs::SetInt("SoundPreference", soundValue);
    soundFx->volume = IsSoundOff() ? 0.0f : 1.0f;
}

// Leaves the switches, the saved preferences and the volumes alone, so unmuting brings back the
// earlier levels.
void SoundManager::SetMuteSound(bool mute) {
    bgAudio->mute = mute;
    soundFx->mute = mute;
}

// Only raises the flag; LateUpdate does the sinking and drops a fade-in that is under way.
void SoundManager::SetBgVolume() { fadeOutSound = true; }

void SoundManager::MusicValue(float val) {
    if (IsMusicOff()) return;
    // The newest request wins: two volume tweens at once would pull the music both ways.
    Tween::Stop(musicTween_);
    // The tween starts from the current volume, so there is no jump when it replaces an earlier
    // one.
    TweenDef def;
    def.time = 1;
    def.ignoreTimeScale = true;  // music fades run in real time, also while the game is paused
    // The tween's step tests this reference before each use, as the manager may be gone before the
    // second is over.
    Ref<SoundManager> self(this);
    musicTween_ = Tween::ValueTo(gameObject(), musicAudio->volume, val, [self](float v) {
        if (self) self->LerpMusicVal(v);
    }, def);
}

void SoundManager::LerpMusicVal(float val) { musicAudio->volume = val; }

// ---- playing -------------------------------------------------------------------------------------

void SoundManager::PlaySound(const AudioClipPtr& clip, AudioSource* source) {
    if (!source) return;
    // Must come before SoundVolume is read below. If the source is soundFx and a loop left it at
    // 0.4, it returns to 1 and the clip plays at scale 1; for another source the scale is whatever
    // soundFx has at that moment.
    source->volume = 1;
    source->PlayOneShot(clip, SoundVolume());
}

// The source keeps its own volume and `volume` only scales this one clip, so 0.8 on a source at
// 0.5 is heard at 0.4.
void SoundManager::PlaySound(const AudioClipPtr& clip, AudioSource* source, float volume) {
    if (source) source->PlayOneShot(clip, volume);
}

void SoundManager::PlaySoundLoop(const AudioClipPtr& clip, AudioSource* source, float volume) {
    if (!source) return;
    // Play uses the clip, loop flag and volume held by the source, so all three are set first;
    // they stay on the source afterwards.
    source->clip = clip;
    source->loop = true;
    source->volume = volume;
    source->Play();
}

void SoundManager::PlaySfx(const AudioClipPtr& clip) {
    if (Manager() && !IsSoundOff()) PlaySound(clip, Manager()->soundFx);
}

void SoundManager::PlaySfx(const AudioClipPtr& clip, float volume) {
    if (Manager() && !IsSoundOff()) PlaySound(clip, Manager()->soundFx, volume);
}

// The clip is dropped, not queued, while soundFx is playing. A missing soundFx counts as idle.
void SoundManager::PlaySfxSecondary(const AudioClipPtr& clip, float volume) {
    SoundManager* m = Manager();
    if (m && !IsSoundOff() && !(m->soundFx && m->soundFx->isPlaying())) PlaySound(clip, m->soundBGFx, volume);
}

// Loops share soundFx with single effects, so a running loop also makes PlaySfxSecondary drop its
// clips.
void SoundManager::PlaySfxLoop(const AudioClipPtr& clip, float volume) {
    if (Manager() && !IsSoundOff()) PlaySoundLoop(clip, Manager()->soundFx, volume);
}

void SoundManager::PlayConeSfx(const AudioClipPtr& clip, float volume) {
    SoundManager* m = Manager();
    if (!m || IsSoundOff()) return;
    // The fallback when both cone sources are busy: of three overlapping calls, the first takes
    // coneAudioSource, the second coneAudioSource2 and the third soundFx.
    AudioSource* target = m->soundFx;
    if (m->coneAudioSource && !m->coneAudioSource->isPlaying()) target = m->coneAudioSource;
    else if (m->coneAudioSource2 && !m->coneAudioSource2->isPlaying()) target = m->coneAudioSource2;
    PlaySound(clip, target, volume);
}

void SoundManager::PlayMusic(const AudioClipPtr& clip) {
    SoundManager* m = Manager();
    if (!m) {
        Log("No SoundManager found");
        return;
    }
    // A clip requested while music is off is not remembered.
    if (IsMusicOff() || !m->musicAudio) return;
    m->musicAudio->clip = clip;
    m->musicAudio->loop = true;
    m->musicAudio->Play();
}

// Follows the music switch, not the sound switch, and relies on Awake having made bgAudio a
// looping source.
void SoundManager::PlayBgAudio(const AudioClipPtr& clip) {
    SoundManager* m = Manager();
    if (!m || IsMusicOff() || !m->bgAudio) return;
    m->bgAudio->clip = clip;
    m->bgAudio->Play();
}

void SoundManager::PlayBgAudioOneShot(const AudioClipPtr& clip, float) {
    // The volume is not applied: the clip plays once at the background source's own level.
    PlayBgAudioOneShot(clip);
}

void SoundManager::PlayBgAudioOneShot(const AudioClipPtr& clip) {
    SoundManager* m = Manager();
    if (!m) {
        Log("No SoundManager found");
        return;
    }
    // Follows the sound switch, unlike PlayBgAudio, and leaves the source's assigned clip in
    // place.
    if (!IsSoundOff() && m->bgAudio) m->bgAudio->PlayOneShot(clip);
}

void SoundManager::ButtonSound() {
    if (!IsSoundOff()) PlaySound(commonButtonSound, bgAudio);
}

// ---- stopping ------------------------------------------------------------------------------------

void SoundManager::StopSfx(const AudioClipPtr&) {
    if (SoundManager* m = ManagerForStop()) StopIfPlaying(m->soundFx);
}

// Does the same as StopSfx, because single effects and loops share one source; either call
// silences both.
void SoundManager::StopSfxLoop(const AudioClipPtr&) {
    if (SoundManager* m = ManagerForStop()) StopIfPlaying(m->soundFx);
}

void SoundManager::StopSecondarySfx(const AudioClipPtr&) {
    if (SoundManager* m = ManagerForStop(); m && m->soundBGFx) m->soundBGFx->Stop();
}

void SoundManager::StopBgAudio(const AudioClipPtr&) {
    if (SoundManager* m = ManagerForStop()) StopIfPlaying(m->bgAudio);
}

void SoundManager::StopMusic(const AudioClipPtr&) {
    SoundManager* m = ManagerForStop();
    // With music off, the muted source is left as it is.
    if (m && !IsMusicOff()) StopIfPlaying(m->musicAudio);
}

// Needs neither a manager nor the music switch; a null or idle source is ignored.
void SoundManager::StopMusic(const AudioClipPtr&, AudioSource* source) { StopIfPlaying(source); }

// The pool acts as a filter: the source stops if some clip in it bears the name, whatever the
// source is playing. An empty pool or an unknown name changes nothing.
void SoundManager::StopMusic(const std::string& name, const std::vector<AudioClipPtr>& pool, AudioSource* source) {
    if (!source) return;
    for (const AudioClipPtr& c : pool)
        if (c && c->name == name) source->Stop();
}

// ---- registration --------------------------------------------------------------------------------

void SoundManager::Bind(TypeBuilder<SoundManager>& b) {
    // The switches and `instance` are bound by address as statics, the rest as members of each
    // object.
    b.Static("instance", &instance)
        .Static("musicValue", &musicValue)
        .Static("soundValue", &soundValue)
        .Field("levelIntro", &SoundManager::levelIntro)
        .Field("bgAudio", &SoundManager::bgAudio)
        .Field("musicAudio", &SoundManager::musicAudio)
        .Field("soundFx", &SoundManager::soundFx)
        .Field("soundBGFx", &SoundManager::soundBGFx)
        .Field("rescueMessage", &SoundManager::rescueMessage)
        .Field("coneAudioSource", &SoundManager::coneAudioSource)
        .Field("coneAudioSource2", &SoundManager::coneAudioSource2)
        .Field("bgMusicValue", &SoundManager::bgMusicValue)
        .Field("minimumBgValue", &SoundManager::minimumBgValue)
        .Field("fadeOutSound", &SoundManager::fadeOutSound)
        .Field("fadeInSound", &SoundManager::fadeInSound)
        .Field("Bg1", &SoundManager::Bg1)
        .Field("FinishBGM", &SoundManager::FinishBGM)
        .Field("Fx_LevelCompleteFlash", &SoundManager::Fx_LevelCompleteFlash)
        .Field("Fx_Perfect", &SoundManager::Fx_Perfect)
        .Field("Fx_UiFlash", &SoundManager::Fx_UiFlash)
        .Field("Fx_Crash", &SoundManager::Fx_Crash)
        .Field("Fx_CoinCollect", &SoundManager::Fx_CoinCollect)
        .Field("Fx_Stamp", &SoundManager::Fx_Stamp)
        .Field("Fx_starShot", &SoundManager::Fx_starShot)
        .Field("CommanderFX", &SoundManager::CommanderFX)
        .Field("dieFX", &SoundManager::dieFX)
        .Field("goodLuckOfficer", &SoundManager::goodLuckOfficer)
        .Field("HeliFX", &SoundManager::HeliFX)
        .Field("RescueFX", &SoundManager::RescueFX)
        .Field("shoot", &SoundManager::shoot)
        .Field("blast", &SoundManager::blast)
        .Field("laser", &SoundManager::laser)
        .Field("enemyDie", &SoundManager::enemyDie)
        .Field("blastTrap", &SoundManager::blastTrap)
        .Field("commonButtonSound", &SoundManager::commonButtonSound)
        .Method("ButtonSound", &SoundManager::ButtonSound)
        .Method("MusicValue", &SoundManager::MusicValue)
        .Method("LerpMusicVal", &SoundManager::LerpMusicVal)
        .Method("ToggleMusic", &SoundManager::ToggleMusic)
        .Method("ToggleSound", &SoundManager::ToggleSound)
        .Method("SetMuteSound", &SoundManager::SetMuteSound)
        .Method("SetBgVolume", &SoundManager::SetBgVolume);
}

}  // namespace hr::game
