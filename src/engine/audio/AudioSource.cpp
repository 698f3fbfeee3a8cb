// Audio sources: the playing voice and one-shots on the real-time playback clock.
#include "audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioListener.h"
#include "core/GameObject.h"
#include "reflect/Registry.h"

namespace hr {
namespace {
// Works out what a source sounds from clock arithmetic: Play and PlayOneShot record a start time
// and a pitch, and positions are derived from Now() when asked for. Ended sounds are dropped
// lazily, when isPlaying runs Prune, and Voices goes through isPlaying first. OnEnable and
// OnDisable maintain the static list from which All picks the active sources.
std::vector<Ref<AudioSource>>& sources() {
    static std::vector<Ref<AudioSource>> s;
    return s;
}
uint64_t NextVoiceId() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

double AudioSource::Now() const {
    if (paused_) return pausedAt_;
    return ignoreListenerPause ? AudioListener::RealClock() : AudioListener::PlaybackClock();
}

double AudioSource::VoicePosition() const {
    double now = Now();
    // Banks the time played at the old pitch before switching, so the position does not jump: 2 s
    // at pitch 1, then 1 s at pitch 2, gives 4. The new pitch counts from the call that notices
    // it.
    if (pitch != basePitch_) {
        basePosition_ += (now - baseTime_) * std::abs(basePitch_);
        baseTime_ = now;
        basePitch_ = pitch;
    }
    return basePosition_ + (now - baseTime_) * std::abs(pitch);
}

void AudioSource::Prune() const {
    if (playing_ && (!clip || (!loop && VoicePosition() >= clip->length()))) playing_ = false;
    double now = Now();
    std::erase_if(shots_, [&](const Shot& s) {
        // A one-shot started at pitch 0 makes no progress, so it stays until Stop.
        return s.pitch != 0 && (now - s.start) * std::abs(s.pitch) >= s.clip->length();
    });
}

void AudioSource::Play() {
    if (!clip) return;
    // Cleared before Now() is read below, which would otherwise return the old pausedAt_.
    paused_ = false;
    playing_ = true;
    basePosition_ = 0;
    baseTime_ = Now();
    basePitch_ = pitch;
    // A fresh id makes the output treat a restart as a new voice.
    voiceId_ = NextVoiceId();
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) return;
    // The pitch is fixed here, while the source's volume is applied later, in Voices.
    shots_.push_back(Shot{oneShot, volumeScale, Now(), pitch, NextVoiceId()});
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    shots_.clear();
}

void AudioSource::Pause() {
    if (paused_) return;
    pausedAt_ = Now();
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // Paused at 5 and resumed at 8, the shift is 3: a one-shot started at 4 now counts from 7 and
    // is still 1 s in.
    double shift = Now() - pausedAt_;  // the clock ran on while paused; the sounds did not
    baseTime_ += shift;
    for (Shot& s : shots_) s.start += shift;
}

bool AudioSource::isPlaying() const {
    if (paused_ || (AudioListener::pause() && !ignoreListenerPause)) return false;
    Prune();
    return playing_ || !shots_.empty();
}

float AudioSource::time() const {
    if (!clip || !playing_) return 0;
    double pos = VoicePosition();
    double len = clip->length();
    // At 10 s, a looping 4 s clip reads 2; without loop the result is capped at the clip's length.
    if (loop && len > 0) pos = std::fmod(pos, len);
    return static_cast<float>(std::min(pos, len));
}

// Moves the position without starting playback or changing the voice id; negative times become 0.
// A later Play starts from 0 again.
void AudioSource::SetTime(float seconds) {
    basePosition_ = std::max(0.0f, seconds);
    baseTime_ = Now();
    basePitch_ = pitch;
}

std::vector<AudioVoice> AudioSource::Voices() const {
    std::vector<AudioVoice> out;
    // This call also prunes, so the voices listed below have not ended.
    if (!isPlaying()) return out;
    if (playing_) out.push_back(AudioVoice{clip, volume, time(), loop, false, std::abs(pitch), voiceId_});
    double now = Now();
    for (const Shot& s : shots_)
        out.push_back(AudioVoice{s.clip, volume * s.volumeScale, float((now - s.start) * std::abs(s.pitch)), false, true,
                                 std::abs(s.pitch), s.id});
    return out;
}

std::vector<AudioSource*> AudioSource::All() {
    std::erase_if(sources(), [](const Ref<AudioSource>& r) { return !r; });
    std::vector<AudioSource*> out;
    for (const Ref<AudioSource>& r : sources())
        if (AudioSource* s = r.get(); s && s->isActiveAndEnabled()) out.push_back(s);
    return out;
}

void AudioSource::OnEnable() {
    sources().push_back(Ref<AudioSource>(this));
    if (playOnAwake && clip) Play();
}

// Stopping also clears a pause, so nothing resumes on the next enable; only playOnAwake starts the
// clip afresh.
void AudioSource::OnDisable() {
    Stop();
    auto& v = sources();
    v.erase(std::remove_if(v.begin(), v.end(), [this](const Ref<AudioSource>& r) { return !r || r.get() == this; }), v.end());
}

void AudioSource::Bind(TypeBuilder<AudioSource>& b) {
    b.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("priority", &AudioSource::priority)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

}  // namespace hr
