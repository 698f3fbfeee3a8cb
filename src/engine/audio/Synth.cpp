// Synthesis: oscillators (PolyBLEP square and saw), noise, envelopes, filters and the mix buffer.
#include "audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hr::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// The PolyBLEP correction that rounds a wave's jump at phase 0 over one sample either side.
double PolyBlep(double t, double dt) {
    // Just after the jump the correction climbs from -1 to 0, and just before it from 0 to 1, so a
    // rise from -1 to 1 meets at 0 from both sides. With dt = 0.1, t = 0.05 becomes 0.5 and gives
    // 0.5 + 0.5 - 0.25 - 1 = -0.25.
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
    // A note may end inside its attack and then releases from the level it reached: attack 0.1 and
    // length 0.05 release from 0.5.
    float level = held(length);
    if (release <= 0 || t >= length + release) return 0;
    return level * (1.0f - (t - length) / release);
}

float Noise::Next() {
    // xorshift32: fast, and the same sequence on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // state_ is never 0, where the sequence would stick: the constructor turns seed 0 into 1, and
    // these shifts never take a non-zero value to 0.
    return float(state_) / 2147483648.0f - 1.0f;
}

void OnePole::SetCutoff(float hz, int rate) {
    // A coefficient of 1 lets LowPass follow its input and makes HighPass give 0, so a high-pass
    // of 0 Hz has to be skipped by the caller, as RenderNoise does. y_ is kept, so a sweep can
    // move the cutoff mid-sound.
    a_ = hz <= 0 ? 1.0f : 1.0f - std::exp(-float(kTwoPi) * std::min(hz, rate * 0.45f) / float(rate));
}

namespace {

// One wave's sample; the wave is fixed at compile time so a note's loop does not switch on it.
template <Wave W>
float OscillateAs(double phase, double step) {
    double t = Frac(phase);
    // PolyBlep divides by the step, so it must not be 0; at most 0.5 keeps the stretches before
    // and after the jump from overlapping.
    step = std::clamp(step, 1e-9, 0.5);
    if constexpr (W == Wave::Sine) return float(std::sin(kTwoPi * t));
    if constexpr (W == Wave::Triangle) return float(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
    if constexpr (W == Wave::Square) {
        double v = t < 0.5 ? 1.0 : -1.0;
        v += PolyBlep(t, step);
        // The square also falls at half a cycle. Moving the phase by 0.5 brings that edge to 0,
        // and a fall needs the opposite sign.
        v -= PolyBlep(Frac(t + 0.5), step);
        return float(v);
    }
    if constexpr (W == Wave::Saw) return float(2.0 * t - 1.0 - PolyBlep(t, step));
    return 0;
}

// Envelope::At for the samples of one note in order: the same arithmetic, with the level the
// release falls from worked out once instead of at every sample.
class EnvelopeRun {
public:
    EnvelopeRun(const Envelope& env, float length) : env_(env), length_(length), end_(length + env.release) {
        if (env.release > 0) releaseFrom_ = Held(length);
    }
    float At(float t) const {
        if (t < 0) return 0;
        if (t < length_) return Held(t);
        if (env_.release <= 0 || t >= end_) return 0;
        return releaseFrom_ * (1.0f - (t - length_) / env_.release);
    }

private:
    float Held(float at) const {
        if (at < env_.attack) return env_.attack > 0 ? at / env_.attack : 1.0f;
        float since = at - env_.attack;
        if (env_.decay <= 0) return 1.0f;
        return env_.sustain + (1.0f - env_.sustain) * std::exp(-since / env_.decay);
    }
    // Held by reference, so the envelope must outlive the run; both renderers pass the one inside
    // their own argument.
    const Envelope& env_;
    float length_, end_, releaseFrom_ = 0;
};

template <Wave W>
void RenderTone(const Tone& tone, int frequency, std::vector<float>& out) {
    const double rate = frequency;
    const long long count = static_cast<long long>(out.size());
    const long long glideEnd = std::llround(tone.seconds * rate);
    // The factor that, multiplied in glideEnd times, turns hz into endHz: 440 to 880 over 0.2 s at
    // 44100 Hz is 8820 steps of 2^(1/8820). The release then stays at the end frequency.
    const double glideStep = tone.endHz > 0 && glideEnd > 0 ? std::pow(double(tone.endHz) / tone.hz, 1.0 / double(glideEnd)) : 1;
    OnePole lp1, lp2;
    lp1.SetCutoff(tone.lowpassHz, frequency);
    lp2.SetCutoff(tone.lowpassHz, frequency);
    const EnvelopeRun env(tone.env, tone.seconds);
    double phase = 0, glided = tone.hz;
    for (long long i = 0; i < count; ++i) {
        float t = float(i / rate);
        if (i < glideEnd) glided *= glideStep;  // an exponential glide, one factor a sample
        double hz = glided;
        if (tone.vibratoHz > 0)
            hz *= std::exp2(tone.vibratoSemitones / 12.0f * std::sin(float(kTwoPi) * tone.vibratoHz * t));
        double step = hz / rate;
        float v = OscillateAs<W>(phase, step);
        // Summing the steps keeps the wave continuous while the pitch changes; a phase worked out
        // as t * hz would jump.
        phase += step;
        // Filtering before the envelope lets the release still end in silence, with no filter tail
        // after it.
        if (tone.lowpassHz > 0) v = lp2.LowPass(lp1.LowPass(v));
        float level = env.At(t) * tone.gain;
        if (tone.tremoloHz > 0) level *= 1.0f - tone.tremoloDepth * 0.5f * (1.0f + std::sin(float(kTwoPi) * tone.tremoloHz * t));
        out[size_t(i)] = v * level;
    }
}

void RenderNoise(const NoiseBurst& noise, int frequency, std::vector<float>& out) {
    const double rate = frequency;
    const long long count = static_cast<long long>(out.size());
    // The slope of the cutoff's logarithm per second: 3000 to 200 Hz over 0.3 s gives about -9.03,
    // which puts the cutoff near 775 Hz at 0.15 s. A slope of 0 keeps lowpassHz throughout.
    const double sweep = noise.lowpassHz > 0 && noise.lowpassEndHz > 0 && noise.seconds > 0
                             ? std::log(noise.lowpassEndHz / noise.lowpassHz) / noise.seconds
                             : 0;
    Noise gen(noise.seed);
    OnePole lp1, lp2, hp1, hp2;
    hp1.SetCutoff(noise.highpassHz, frequency);
    hp2.SetCutoff(noise.highpassHz, frequency);
    const EnvelopeRun env(noise.env, noise.seconds);
    for (long long i = 0; i < count; ++i) {
        float t = float(i / rate);
        float v = gen.Next();
        if (noise.lowpassHz > 0) {
            if (i % 32 == 0) {  // a new cutoff every 32 samples is smooth enough and cheap
                // Time stops at noise.seconds here, so the release keeps the end cutoff.
                float hz = float(noise.lowpassHz * std::exp(sweep * std::min(t, noise.seconds)));
                lp1.SetCutoff(hz, frequency);
                lp2.SetCutoff(hz, frequency);
            }
            v = lp2.LowPass(lp1.LowPass(v));
        }
        if (noise.highpassHz > 0) v = hp2.HighPass(hp1.HighPass(v));
        float level = env.At(t) * noise.gain;
        if (noise.pulseHz > 0) {
            // Each pulse rises fast and dies away: a rotor's thwop, not a tremolo.
            float p = float(Frac(double(t) * noise.pulseHz));
            // A pulse climbs over the first 8% of its period. The decay factor is about 0.67 at
            // that point and under 0.01 by the end.
            level *= std::min(p / 0.08f, 1.0f) * std::exp(-p * 5.0f);
        }
        out[size_t(i)] = v * level;
    }
}

// Two descriptions are the same sound when every field holds the same bits.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
// Thirteen floats, Envelope's four included, and the Wave. A new field needs this count raised,
// and must not bring padding with it.
static_assert(sizeof(Tone) == 14 * sizeof(float), "Tone has padding; SameBits would compare it");
static_assert(sizeof(NoiseBurst) == 11 * sizeof(float), "NoiseBurst has padding; SameBits would compare it");

}  // namespace

float Oscillate(Wave wave, double phase, double step) {
    switch (wave) {
        case Wave::Sine: return OscillateAs<Wave::Sine>(phase, step);
        case Wave::Triangle: return OscillateAs<Wave::Triangle>(phase, step);
        case Wave::Square: return OscillateAs<Wave::Square>(phase, step);
        case Wave::Saw: return OscillateAs<Wave::Saw>(phase, step);
    }
    return 0;
}

SynthBuffer::SynthBuffer(float seconds, bool circular, int frequency)
    : frequency_(frequency), circular_(circular), fixed_(true) {
    samples_.assign(size_t(std::max(0.0, std::round(double(seconds) * frequency))), 0.0f);
}

void SynthBuffer::MixIn(long long start, const std::vector<float>& sound) {
    const long long count = static_cast<long long>(sound.size());
    const long long first = start < 0 ? -start : 0;  // samples before the buffer's start are dropped
    if (first >= count) return;
    long long n = static_cast<long long>(samples_.size());
    if (!fixed_ && start + count > n) samples_.resize(size_t(n = start + count), 0.0f);
    // The wrapping below takes a remainder by n, so an empty buffer must leave here.
    if (n == 0) return;
    float* out = samples_.data();
    const float* in = sound.data();
    if (!circular_) {
        // When a sound starts past the end of a fixed buffer this is 0 or less, and nothing is
        // added.
        const long long end = std::min(count, n - start);
        for (long long i = first; i < end; ++i) out[start + i] += in[i];
        return;
    }
    // Round and round the buffer, a stretch up to its end at a time.
    long long k = (start + first) % n;
    // With n = 100, a sound of 250 samples starting at 90 goes in as runs of 10, 100, 100 and 40,
    // so a long sound overlaps itself.
    for (long long i = first; i < count;) {
        const long long run = std::min(count - i, n - k);
        for (long long r = 0; r < run; ++r) out[k + r] += in[i + r];
        i += run;
        k = 0;
    }
}

// The result refers into tones_, and adding another tone may move that vector's elements. It must
// be used before the next new tone, as AddTone does by mixing it in at once.
const std::vector<float>& SynthBuffer::Rendered(const Tone& tone) {
    for (const auto& [key, sound] : tones_)
        if (SameBits(key, tone)) return sound;
    const long long count = std::llround((tone.seconds + tone.env.release) * double(frequency_));
    std::vector<float> sound(size_t(std::max(0LL, count)));
    switch (tone.wave) {
        case Wave::Sine: RenderTone<Wave::Sine>(tone, frequency_, sound); break;
        case Wave::Triangle: RenderTone<Wave::Triangle>(tone, frequency_, sound); break;
        case Wave::Square: RenderTone<Wave::Square>(tone, frequency_, sound); break;
        case Wave::Saw: RenderTone<Wave::Saw>(tone, frequency_, sound); break;
    }
    return tones_.emplace_back(tone, std::move(sound)).second;
}

const std::vector<float>& SynthBuffer::Rendered(const NoiseBurst& noise) {
    for (const auto& [key, sound] : noises_)
        if (SameBits(key, noise)) return sound;
    const long long count = std::llround((noise.seconds + noise.env.release) * double(frequency_));
    std::vector<float> sound(size_t(std::max(0LL, count)));
    RenderNoise(noise, frequency_, sound);
    return noises_.emplace_back(noise, std::move(sound)).second;
}

void SynthBuffer::AddTone(float at, const Tone& tone) { MixIn(std::llround(at * double(frequency_)), Rendered(tone)); }

void SynthBuffer::AddNoise(float at, const NoiseBurst& noise) {
    MixIn(std::llround(at * double(frequency_)), Rendered(noise));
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
    // A silent or empty buffer has peak 0 and is left unscaled, which avoids dividing by zero.
    if (p > 0)
        for (float& s : out) s *= peak / p;
    // A circular buffer gets no fades, since they would leave a dip at the loop's seam.
    if (!circular_) {
        // At 44100 Hz the fades are 88 samples in and 220 out, each cut to the clip's length if
        // that is shorter. They follow the scaling, so a peak inside a fade ends up below `peak`.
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
