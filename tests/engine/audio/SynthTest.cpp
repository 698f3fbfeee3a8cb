// The mix buffer: a sound added again (rendered once) lands exactly as it did the first time, at
// its own place, wrapped round a circular buffer or cut off at the end of a fixed one; a sound
// differing in any setting is rendered for itself.
#include <gtest/gtest.h>

#include "audio/Synth.h"

namespace hr::test {
namespace {

using synth::NoiseBurst;
using synth::SynthBuffer;
using synth::Tone;
using synth::Wave;

const Tone kNote{.hz = 440, .endHz = 300, .seconds = 0.05f, .wave = Wave::Square, .gain = 0.5f,
                 .env = {.attack = 0.002f, .decay = 0.02f, .sustain = 0.3f, .release = 0.01f},
                 .vibratoHz = 6, .vibratoSemitones = 0.2f, .lowpassHz = 3000};
const NoiseBurst kHiss{.seconds = 0.03f, .gain = 0.4f, .env = {}, .lowpassHz = 5000, .lowpassEndHz = 500, .seed = 9};

struct Add {
    float at;
    bool noise;
    Tone tone = kNote;
};

// The sum of the sounds of `adds`, each mixed into its own fresh buffer of the given kind.
std::vector<float> OneByOne(const std::vector<Add>& adds, float seconds, bool circular) {
    std::vector<float> sum;
    for (const Add& a : adds) {
        SynthBuffer one = seconds > 0 ? SynthBuffer(seconds, circular) : SynthBuffer();
        if (a.noise) one.AddNoise(a.at, kHiss);
        else one.AddTone(a.at, a.tone);
        if (sum.size() < one.samples().size()) sum.resize(one.samples().size(), 0.0f);
        for (size_t i = 0; i < one.samples().size(); ++i) sum[i] += one.samples()[i];
    }
    return sum;
}

TEST(SynthBuffer, RepeatedSoundsLandAsIfEachWereRenderedAlone) {
    Tone other = kNote;
    other.gain = 0.25f;  // one setting apart: its own sound
    const std::vector<Add> adds = {{0, false, kNote}, {0.02f, true, kNote}, {0.04f, false, kNote}, {0.05f, true, kNote}, {0.07f, false, other}};
    struct Case {
        const char* name;
        float seconds;  // 0: a growing buffer
        bool circular;
    };
    for (const Case& c : {Case{"growing", 0, false}, Case{"fixed, cut off", 0.08f, false},
                          Case{"circular, wrapped round", 0.08f, true}}) {
        SCOPED_TRACE(c.name);
        SynthBuffer b = c.seconds > 0 ? SynthBuffer(c.seconds, c.circular) : SynthBuffer();
        for (const Add& a : adds) {
            if (a.noise) b.AddNoise(a.at, kHiss);
            else b.AddTone(a.at, a.tone);
        }
        std::vector<float> expected = OneByOne(adds, c.seconds, c.circular);
        ASSERT_EQ(b.samples().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(b.samples()[i], expected[i]) << "sample " << i;
    }
}

TEST(SynthBuffer, ASoundStartsAtItsSample) {
    SynthBuffer alone, later;
    alone.AddTone(0, kNote);
    later.AddTone(0.03f, kNote);
    const size_t start = 1323;  // 0.03 s at 44100 Hz
    ASSERT_EQ(later.samples().size(), start + alone.samples().size());
    for (size_t i = 0; i < start; ++i) ASSERT_EQ(later.samples()[i], 0.0f);
    for (size_t i = 0; i < alone.samples().size(); ++i) ASSERT_EQ(later.samples()[start + i], alone.samples()[i]);
}

}  // namespace
}  // namespace hr::test
