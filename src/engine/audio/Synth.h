// Small sound synthesis for clips made in code: band-limited oscillators, seeded noise, envelopes
// and one-pole filters, mixed into a mono buffer that becomes an AudioClip.
//
//   SynthBuffer b;                                    // grows as sounds are added
//   b.AddTone(0, {.hz = 988, .seconds = 0.06f, .wave = Wave::Square});
//   b.AddNoise(0.1f, {.seconds = 0.3f, .lowpassHz = 3000, .lowpassEndHz = 200});
//   AudioClipPtr clip = b.ToClip("Coin", 0.8f);      // peak 0.8, no click at either end
//
// A buffer made with a fixed length and `circular` wraps sounds that run past its end round to
// its start, so a loop made in it joins up without a seam.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioClip.h"

namespace hr::synth {

enum class Wave { Sine, Triangle, Square, Saw };

/// The frequency of a MIDI note number (69 is A4, 440 Hz).
float NoteHz(float midiNote);

/// Attack, then a fall towards `sustain` (time constant `decay`, 0 holds the peak), held to the
/// note's end, then a linear release to silence. Levels are 0..1, times seconds.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.0f;
    float release = 0.02f;
    /// The level `t` seconds into a note that lasts `length` seconds before its release.
    float At(float t, float length) const;
};

struct Tone {
    float hz = 440;                ///< start frequency
    float endHz = 0;               ///< frequency reached at the note's end (exponential glide); 0 keeps hz
    float seconds = 0.2f;          ///< length before the release
    Wave wave = Wave::Sine;
    float gain = 1;
    Envelope env;
    float vibratoHz = 0;           ///< pitch wobble rate
    float vibratoSemitones = 0;    ///< its depth
    float tremoloHz = 0;           ///< loudness wobble rate (depth: tremoloDepth, 0..1)
    float tremoloDepth = 0;
    float lowpassHz = 0;           ///< a gentle one-pole filter on the note; 0 leaves it bright
};

struct NoiseBurst {
    float seconds = 0.2f;          ///< length before the release
    float gain = 1;
    Envelope env;
    float lowpassHz = 0;           ///< 0 = no low-pass
    float lowpassEndHz = 0;        ///< cutoff reached at the end (exponential sweep); 0 keeps it
    float highpassHz = 0;          ///< 0 = no high-pass
    float pulseHz = 0;             ///< chops the noise into pulses at this rate (rotors, rattles)
    uint32_t seed = 1;
};

/// Deterministic white noise in -1..1.
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 1) {}
    float Next();

private:
    uint32_t state_;
};

/// One-pole low-pass filter; chain two for a steeper slope.
class OnePole {
public:
    void SetCutoff(float hz, int rate);
    float LowPass(float x) { return y_ += a_ * (x - y_); }
    float HighPass(float x) { return x - LowPass(x); }

private:
    float a_ = 1, y_ = 0;
};

/// One sample of a wave at `phase` (cycles, any value) for a frequency of `step` cycles per sample;
/// square and saw are band-limited so high notes do not alias.
float Oscillate(Wave wave, double phase, double step);

class SynthBuffer {
public:
    /// A buffer that grows to hold what is added.
    explicit SynthBuffer(int frequency = 44100) : frequency_(frequency) {}
    /// A buffer of a fixed length; with `circular`, sounds past the end wrap to the start.
    SynthBuffer(float seconds, bool circular, int frequency = 44100);

    void AddTone(float at, const Tone& tone);
    void AddNoise(float at, const NoiseBurst& noise);
    /// Multiplies every sample by `gain`.
    void Scale(float gain);
    float Peak() const;
    float Seconds() const { return float(samples_.size()) / float(frequency_); }
    int frequency() const { return frequency_; }
    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }

    /// The buffer as a mono clip with its peak at `peak`. A buffer that is not circular also gets
    /// 2 ms of fade-in and 5 ms of fade-out, so it starts and ends in silence.
    AudioClipPtr ToClip(std::string name, float peak) const;

private:
    /// Adds `sound` in from sample `start` on (wrapping round, or dropping what falls outside).
    void MixIn(long long start, const std::vector<float>& sound);
    /// The samples of a sound on its own, rendered once per buffer: music repeats the same notes.
    const std::vector<float>& Rendered(const Tone& tone);
    const std::vector<float>& Rendered(const NoiseBurst& noise);
    int frequency_;
    bool circular_ = false;
    bool fixed_ = false;
    std::vector<float> samples_;
    std::vector<std::pair<Tone, std::vector<float>>> tones_;
    std::vector<std::pair<NoiseBurst, std::vector<float>>> noises_;
};

}  // namespace hr::synth
