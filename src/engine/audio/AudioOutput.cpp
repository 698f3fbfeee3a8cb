// The audio output: OpenAL sources mirroring the audio sources' voices, on a device or a capture.
//
// Each voice (one Play, one PlayOneShot) keeps one OpenAL source for as long as it sounds, found
// again every frame by the voice's id. A voice that stops being reported (it ended, was stopped,
// its object went inactive, its source or the listener paused) loses its OpenAL source; one that
// comes back (unpaused) gets a new one started where the source model says it is. Positions are
// left to OpenAL while they run on as the model expects, and set only when the model jumps.
#include "audio/AudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "audio/AudioCapture.h"
#include "audio/AudioListener.h"
#include "audio/AudioSource.h"
#include "core/Log.h"

namespace hr {
namespace {

constexpr double kJumpTolerance = 0.05;  // seconds the model may move other than by playing on

struct Slot {
    uint64_t id = 0;
    ALuint source = 0;
    AudioClipPtr clip;      // kept alive while OpenAL plays its buffer
    float gain = -1, pitch = -1;
    int loop = -1;
    double position = 0;    // the model's position at `clock`
    double clock = 0;
    bool seen = false;
};

struct Buffer {
    std::weak_ptr<AudioClip> clip;
    ALuint buffer = 0;
};

struct State {
    ALCdevice* device = nullptr;  // the sound device (not the capture's)
    ALCcontext* context = nullptr;
    std::unique_ptr<detail::AudioCapture> capture;
    double captureBase = 0;       // the clock at the capture's first sample
    std::vector<Slot> slots;
    std::vector<ALuint> idle;     // OpenAL sources ready for reuse
    std::unordered_map<const AudioClip*, Buffer> buffers;
    float listenerGain = -1;
    bool toldOutOfSources = false;
    std::vector<AudioSource*> sources;  // scratch
};

State& state() {
    static State s;
    return s;
}

bool Open() { return state().context || state().capture; }

// ---- buffers -------------------------------------------------------------------------------------

std::vector<int16_t> ToPcm16(const AudioClip& clip, ALenum* format) {
    // Mono and stereo go to OpenAL as they are; other layouts are folded to mono.
    size_t frames = size_t(clip.samplesPerChannel());
    int ch = clip.channels;
    bool keep = ch == 1 || ch == 2;
    *format = ch == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    std::vector<int16_t> pcm(keep ? frames * size_t(ch) : frames);
    auto toPcm = [](float v) { return static_cast<int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); };
    if (keep) {
        for (size_t i = 0; i < pcm.size() && i < clip.samples.size(); ++i) pcm[i] = toPcm(clip.samples[i]);
    } else {
        for (size_t f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < ch; ++c) sum += clip.samples[f * size_t(ch) + size_t(c)];
            pcm[f] = toPcm(sum / float(ch));
        }
    }
    return pcm;
}

/// The OpenAL buffer holding a clip's samples (made on first use), or 0 for clips without samples.
ALuint BufferOf(const AudioClipPtr& clip) {
    State& s = state();
    auto it = s.buffers.find(clip.get());
    if (it != s.buffers.end()) {
        if (it->second.clip.lock() == clip) return it->second.buffer;
        alDeleteBuffers(1, &it->second.buffer);  // a new clip where a dead one lived
        s.buffers.erase(it);
    }
    if (clip->samples.empty() || clip->samplesPerChannel() == 0) return 0;
    ALenum format;
    std::vector<int16_t> pcm = ToPcm16(*clip, &format);
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->frequency);
    if (alGetError() != AL_NO_ERROR) {
        if (buffer) alDeleteBuffers(1, &buffer);
        Log("Audio: OpenAL refused the samples of clip " + clip->name);
        s.buffers[clip.get()] = Buffer{clip, 0};
        return 0;
    }
    s.buffers[clip.get()] = Buffer{clip, buffer};
    return buffer;
}

void DropDeadBuffers() {
    State& s = state();
    for (auto it = s.buffers.begin(); it != s.buffers.end();) {
        if (it->second.clip.expired()) {
            if (it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
            it = s.buffers.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- voices --------------------------------------------------------------------------------------

ALuint TakeSource() {
    State& s = state();
    if (!s.idle.empty()) {
        ALuint src = s.idle.back();
        s.idle.pop_back();
        return src;
    }
    ALuint src = 0;
    alGetError();
    alGenSources(1, &src);
    if (alGetError() != AL_NO_ERROR || !src) {
        if (!s.toldOutOfSources) Log("Audio: OpenAL has no more sources; further voices are not heard");
        s.toldOutOfSources = true;
        return 0;
    }
    // Every source plays flat: placed at the listener, no distance or direction.
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(src, AL_POSITION, 0, 0, 0);
    alSourcef(src, AL_ROLLOFF_FACTOR, 0);
    return src;
}

void ReleaseSlot(Slot& slot) {
    if (!slot.source) return;
    alSourceStop(slot.source);
    alSourcei(slot.source, AL_BUFFER, 0);
    state().idle.push_back(slot.source);
    slot.source = 0;
}

double Wrap(double position, double length, bool loop) {
    if (loop && length > 0) return std::fmod(position, length);
    return position;
}

void SetProperties(Slot& slot, float gain, float pitch, bool loop) {
    if (gain != slot.gain) alSourcef(slot.source, AL_GAIN, gain);
    if (pitch != slot.pitch) alSourcef(slot.source, AL_PITCH, pitch);
    if (int(loop) != slot.loop) alSourcei(slot.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    slot.gain = gain, slot.pitch = pitch, slot.loop = int(loop);
}

/// Starts the OpenAL source of a voice at the model's position; false when there is nothing to play.
bool StartSlot(Slot& slot, const AudioVoice& v, float gain, float pitch) {
    double length = v.clip->length();
    if (!v.loop && v.position >= length - 1.0 / v.clip->frequency) return false;
    ALuint buffer = BufferOf(v.clip);
    if (!buffer) return false;
    if (!slot.source) slot.source = TakeSource();
    if (!slot.source) return false;
    alSourceStop(slot.source);
    alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(buffer));
    slot.gain = slot.pitch = -1, slot.loop = -1;
    SetProperties(slot, gain, pitch, v.loop);
    alSourcef(slot.source, AL_SEC_OFFSET, static_cast<float>(Wrap(v.position, length, v.loop)));
    alSourcePlay(slot.source);
    slot.clip = v.clip;
    return true;
}

void MirrorVoice(const AudioVoice& v, bool mute, double clock) {
    State& s = state();
    float gain = mute ? 0.0f : std::max(v.volume, 0.0f);
    float pitch = std::clamp(v.pitch, 1e-4f, 100.0f);
    auto it = std::find_if(s.slots.begin(), s.slots.end(), [&](const Slot& sl) { return sl.id == v.id; });
    if (it == s.slots.end()) {
        Slot slot;
        slot.id = v.id;
        if (!StartSlot(slot, v, gain, pitch)) return;
        slot.position = v.position, slot.clock = clock, slot.seen = true;
        s.slots.push_back(std::move(slot));
        return;
    }
    Slot& slot = *it;
    slot.seen = true;
    double length = v.clip->length();
    double expected = slot.position + (clock - slot.clock) * slot.pitch;
    double drift = std::abs(Wrap(expected, length, v.loop) - v.position);
    if (v.loop && length > 0) drift = std::min(drift, length - drift);
    bool jumped = drift > kJumpTolerance;
    slot.position = v.position, slot.clock = clock;
    if (slot.clip != v.clip || jumped) {
        if (!StartSlot(slot, v, gain, pitch)) slot.seen = false;
        return;
    }
    SetProperties(slot, gain, pitch, v.loop);
}

void Sync() {
    State& s = state();
    float listener = AudioListener::volume();
    if (listener != s.listenerGain) alListenerf(AL_GAIN, listener);
    s.listenerGain = listener;

    for (Slot& slot : s.slots) slot.seen = false;
    double clock = AudioListener::RealClock();
    s.sources = AudioSource::All();
    for (AudioSource* src : s.sources)
        for (const AudioVoice& v : src->Voices())
            if (v.clip) MirrorVoice(v, src->mute, clock);
    for (Slot& slot : s.slots)
        if (!slot.seen) ReleaseSlot(slot);
    std::erase_if(s.slots, [](const Slot& slot) { return !slot.source; });
    DropDeadBuffers();
}

void RenderCapture() {
    State& s = state();
    double clock = AudioListener::RealClock();
    int frequency = s.capture->frequency();
    long long done = s.capture->rendered();
    long long target = std::llround((clock - s.captureBase) * frequency);
    if (target < done) {
        // The clock went back (the runtime was reset): carry on from here.
        s.captureBase = clock - double(done) / frequency;
        return;
    }
    s.capture->Render(target - done);
}

void ReleaseAll() {
    State& s = state();
    for (Slot& slot : s.slots) ReleaseSlot(slot);
    s.slots.clear();
    if (!s.idle.empty()) alDeleteSources(static_cast<ALsizei>(s.idle.size()), s.idle.data());
    s.idle.clear();
    for (auto& [clip, b] : s.buffers)
        if (b.buffer) alDeleteBuffers(1, &b.buffer);
    s.buffers.clear();
    s.listenerGain = -1;
    s.toldOutOfSources = false;
}

}  // namespace

bool AudioOutput::OpenDevice(const std::string& device) {
    Close();
    State& s = state();
    s.device = alcOpenDevice(device.empty() ? nullptr : device.c_str());
    if (s.device) s.context = alcCreateContext(s.device, nullptr);
    if (!s.context) {
        if (s.device) alcCloseDevice(s.device);
        s.device = nullptr;
        Log("Audio: no sound device" + (device.empty() ? std::string() : " '" + device + "'") +
            " could be opened; the game plays silent");
        return false;
    }
    alcMakeContextCurrent(s.context);
    return true;
}

bool AudioOutput::OpenCapture(const std::string& wavPath, std::string* error, int frequency) {
    Close();
    State& s = state();
    s.capture = detail::AudioCapture::Open(wavPath, frequency, error);
    if (!s.capture) return false;
    s.captureBase = AudioListener::RealClock();
    return true;
}

void AudioOutput::Close() {
    State& s = state();
    if (!Open()) return;
    ReleaseAll();
    s.capture.reset();
    if (s.context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
        alcCloseDevice(s.device);
    }
    s.context = nullptr;
    s.device = nullptr;
}

bool AudioOutput::IsOpen() { return Open(); }
bool AudioOutput::IsCapturing() { return state().capture != nullptr; }
long long AudioOutput::CapturedSamples() { return state().capture ? state().capture->written() : 0; }
int AudioOutput::ActiveVoices() { return static_cast<int>(state().slots.size()); }

void AudioOutput::EndFrame() {
    if (!Open()) return;
    if (state().capture) RenderCapture();
    Sync();
}

}  // namespace hr
