// Synthesis: oscillators (PolyBLEP square and saw), noise, envelopes, filters and the mix buffer.
#include "audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace hr::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// The PolyBLEP correction that rounds a wave's jump at phase 0 over one sample either side.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Frac(double x) { return x - std::floor(x); }

}  // namespace

float NoteHz(float midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f); }

float Envelope::At(float t, float length) const {
    if (t < 0) return 0;
    auto held = [&](float at) {
        if (at < attack) return attack > 0 ? at / attack : 1.0f;
        float since = at - attack;
        if (decay <= 0) return 1.0f;
        return sustain + (1.0f - sustain) * std::exp(-since / decay);
    };
    if (t < length) return held(t);
    float level = held(length);
    if (release <= 0 || t >= length + release) return 0;
    return level * (1.0f - (t - length) / release);
}

float Noise::Next() {
    // xorshift32: fast, and the same sequence on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(state_) / 2147483648.0f - 1.0f;
}

void OnePole::SetCutoff(float hz, int rate) {
    a_ = hz <= 0 ? 1.0f : 1.0f - std::exp(-float(kTwoPi) * std::min(hz, rate * 0.45f) / float(rate));
}

float Oscillate(Wave wave, double phase, double step) {
    double t = Frac(phase);
    step = std::clamp(step, 1e-9, 0.5);
    switch (wave) {
        case Wave::Sine: return float(std::sin(kTwoPi * t));
        case Wave::Triangle: return float(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
        case Wave::Square: {
            double v = t < 0.5 ? 1.0 : -1.0;
            v += PolyBlep(t, step);
            v -= PolyBlep(Frac(t + 0.5), step);
            return float(v);
        }
        case Wave::Saw: return float(2.0 * t - 1.0 - PolyBlep(t, step));
    }
    return 0;
}

SynthBuffer::SynthBuffer(float seconds, bool circular, int frequency)
    : frequency_(frequency), circular_(circular), fixed_(true) {
    samples_.assign(size_t(std::max(0.0, std::round(double(seconds) * frequency))), 0.0f);
}

void SynthBuffer::Mix(long long index, float value) {
    if (index < 0) return;
    if (fixed_) {
        long long n = static_cast<long long>(samples_.size());
        if (n == 0) return;
        if (index >= n) {
            if (!circular_) return;
            index %= n;
        }
    } else if (index >= static_cast<long long>(samples_.size())) {
        samples_.resize(size_t(index) + 1, 0.0f);
    }
    samples_[size_t(index)] += value;
}

void SynthBuffer::AddTone(float at, const Tone& tone) {
    const double rate = frequency_;
    const long long start = std::llround(at * rate);
    const long long count = std::llround((tone.seconds + tone.env.release) * rate);
    const long long glideEnd = std::llround(tone.seconds * rate);
    const double glideStep = tone.endHz > 0 && glideEnd > 0 ? std::pow(double(tone.endHz) / tone.hz, 1.0 / double(glideEnd)) : 1;
    OnePole lp1, lp2;
    lp1.SetCutoff(tone.lowpassHz, frequency_);
    lp2.SetCutoff(tone.lowpassHz, frequency_);
    double phase = 0, glided = tone.hz;
    for (long long i = 0; i < count; ++i) {
        float t = float(i / rate);
        if (i < glideEnd) glided *= glideStep;  // an exponential glide, one factor a sample
        double hz = glided;
        if (tone.vibratoHz > 0)
            hz *= std::exp2(tone.vibratoSemitones / 12.0f * std::sin(float(kTwoPi) * tone.vibratoHz * t));
        double step = hz / rate;
        float v = Oscillate(tone.wave, phase, step);
        phase += step;
        if (tone.lowpassHz > 0) v = lp2.LowPass(lp1.LowPass(v));
        float level = tone.env.At(t, tone.seconds) * tone.gain;
        if (tone.tremoloHz > 0) level *= 1.0f - tone.tremoloDepth * 0.5f * (1.0f + std::sin(float(kTwoPi) * tone.tremoloHz * t));
        Mix(start + i, v * level);
    }
}

void SynthBuffer::AddNoise(float at, const NoiseBurst& noise) {
    const double rate = frequency_;
    const long long start = std::llround(at * rate);
    const long long count = std::llround((noise.seconds + noise.env.release) * rate);
    const double sweep = noise.lowpassHz > 0 && noise.lowpassEndHz > 0 && noise.seconds > 0
                             ? std::log(noise.lowpassEndHz / noise.lowpassHz) / noise.seconds
                             : 0;
    Noise gen(noise.seed);
    OnePole lp1, lp2, hp1, hp2;
    hp1.SetCutoff(noise.highpassHz, frequency_);
    hp2.SetCutoff(noise.highpassHz, frequency_);
    for (long long i = 0; i < count; ++i) {
        float t = float(i / rate);
        float v = gen.Next();
        if (noise.lowpassHz > 0) {
            if (i % 32 == 0) {  // a new cutoff every 32 samples is smooth enough and cheap
                float hz = float(noise.lowpassHz * std::exp(sweep * std::min(t, noise.seconds)));
                lp1.SetCutoff(hz, frequency_);
                lp2.SetCutoff(hz, frequency_);
            }
            v = lp2.LowPass(lp1.LowPass(v));
        }
        if (noise.highpassHz > 0) v = hp2.HighPass(hp1.HighPass(v));
        float level = noise.env.At(t, noise.seconds) * noise.gain;
        if (noise.pulseHz > 0) {
            // Each pulse rises fast and dies away: a rotor's thwop, not a tremolo.
            float p = float(Frac(double(t) * noise.pulseHz));
            level *= std::min(p / 0.08f, 1.0f) * std::exp(-p * 5.0f);
        }
        Mix(start + i, v * level);
    }
}

void SynthBuffer::Scale(float gain) {
    for (float& s : samples_) s *= gain;
}

float SynthBuffer::Peak() const {
    float peak = 0;
    for (float s : samples_) peak = std::max(peak, std::abs(s));
    return peak;
}

AudioClipPtr SynthBuffer::ToClip(std::string name, float peak) const {
    std::vector<float> out = samples_;
    float p = Peak();
    if (p > 0)
        for (float& s : out) s *= peak / p;
    if (!circular_) {
        size_t in = std::min(out.size(), size_t(0.002 * frequency_));
        size_t fade = std::min(out.size(), size_t(0.005 * frequency_));
        for (size_t i = 0; i < in; ++i) out[i] *= float(i) / float(in);
        for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= float(i) / float(fade);
    }
    auto clip = AudioClip::Create(std::move(name), static_cast<int>(out.size()), 1, frequency_);
    clip->samples = std::move(out);
    return clip;
}

}  // namespace hr::synth
