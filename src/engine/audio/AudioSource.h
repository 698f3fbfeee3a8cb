// Sources play clips: one playing voice (Play, looping or not) and any number of one-shots laid
// over it (PlayOneShot). Playback runs in real time, whatever the game's time scale, so a
// one-shot ends by itself once its clip's length has passed; pitch speeds it up. The output
// (audio/AudioOutput.h) mirrors what every source sounds into the sound device each frame.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/AudioClip.h"
#include "core/Component.h"

namespace hr {

template <class T>
class TypeBuilder;

/// One sound a source is making now, as a mixer would take it.
struct AudioVoice {
    AudioClipPtr clip;
    float volume = 1;     ///< the source's volume times the one-shot's scale (mute not applied)
    float position = 0;   ///< seconds into the clip
    bool loop = false;
    bool oneShot = false;
    float pitch = 1;      ///< playback rate (the source's now; a one-shot's from when it started)
    uint64_t id = 0;      ///< the same for one Play or PlayOneShot for as long as it sounds
};

class AudioSource : public Behaviour {
public:
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1;
    float pitch = 1;
    bool mute = false;
    bool playOnAwake = true;        ///< plays `clip` whenever the source becomes active
    bool ignoreListenerPause = false;
    float spatialBlend = 0;         ///< 0 flat, 1 placed in the world
    int priority = 128;

    void Play();                    ///< `clip` from its start (restarts it when playing)
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
    void Stop();                    ///< the voice and every one-shot
    void Pause();
    void UnPause();
    /// The voice or a one-shot is sounding (not while paused, nor while the listener is paused).
    bool isPlaying() const;
    /// Seconds into `clip` of the playing voice.
    float time() const;
    void SetTime(float seconds);
    /// What the source sounds now.
    std::vector<AudioVoice> Voices() const;

    /// Every enabled source on an active object (for the mixer).
    static std::vector<AudioSource*> All();

    void OnEnable() override;
    void OnDisable() override;
    static void Bind(TypeBuilder<AudioSource>& b);

private:
    struct Shot {
        AudioClipPtr clip;
        float volumeScale = 1;
        double start = 0;  // audio clock at the start
        float pitch = 1;
        uint64_t id = 0;
    };
    double Now() const;           // the clock this source plays on (paused sources stand still)
    double VoicePosition() const; // seconds of `clip` played, not wrapped
    void Prune() const;           // drops what has ended

    mutable bool playing_ = false;
    mutable double basePosition_ = 0;  // the voice's position at baseTime_
    mutable double baseTime_ = 0;
    mutable float basePitch_ = 1;      // the pitch since baseTime_ (a change re-bases)
    bool paused_ = false;
    double pausedAt_ = 0;
    mutable std::vector<Shot> shots_;
    uint64_t voiceId_ = 0;             // of the last Play
};

}  // namespace hr
