// The sound design, one function per clip. Effects are short and start and end in silence; the two
// music loops are rendered in circular buffers so their ends meet without a seam.
#include "game/audio/SoundClips.h"

#include <cmath>

#include "audio/Resources.h"
#include "audio/Synth.h"

namespace hr::game {
namespace {

using synth::Envelope;
using synth::NoiseBurst;
using synth::NoteHz;
using synth::SynthBuffer;
using synth::Tone;
using synth::Wave;

// ---- effects -------------------------------------------------------------------------------------

// Two bright square notes a fourth apart, the second ringing out: a coin in the pocket.
AudioClipPtr Coin() {
    SynthBuffer b;
    b.AddTone(0, {.hz = NoteHz(83), .seconds = 0.07f, .wave = Wave::Square, .gain = 0.5f,
                  .env = {.attack = 0.002f, .decay = 0, .release = 0.01f}, .lowpassHz = 6000});
    // Starts at 0.07 s, just where the first note's length runs out, so the two follow each other
    // without a gap. Note 88 is five semitones above 83, which makes the fourth.
    b.AddTone(0.07f, {.hz = NoteHz(88), .seconds = 0.28f, .wave = Wave::Square, .gain = 0.5f,
                      .env = {.attack = 0.002f, .decay = 0.09f, .release = 0.03f}, .lowpassHz = 7000});
    // Twelve semitones above note 88, so this quiet layer is the second note's octave. It adds
    // shine without sounding like a third note.
    b.AddTone(0.07f, {.hz = NoteHz(100), .seconds = 0.2f, .gain = 0.15f, .env = {.attack = 0.002f, .decay = 0.06f}});
    return b.ToClip("Fx_CoinCollect", 0.8f);
}

// A rising major arpeggio of bells with a sparkle on top: praise.
AudioClipPtr Perfect() {
    SynthBuffer b;
    const int notes[] = {72, 76, 79, 84};
    // The steps of 4, 3 and 5 semitones spell a major triad closed by its octave. Starts are 0.07
    // s apart (0, 0.07, 0.14 and 0.21 s) while each note lasts 0.45 s, so they pile up into a
    // chord.
    for (int i = 0; i < 4; ++i) {
        float at = 0.07f * float(i);
        float hz = NoteHz(float(notes[i]));
        b.AddTone(at, {.hz = hz, .seconds = 0.45f, .wave = Wave::Triangle, .gain = 0.5f,
                       .env = {.attack = 0.003f, .decay = 0.18f, .release = 0.05f}});
        // Doubling the frequency gives the octave. It decays faster than the note below it (0.08 s
        // against 0.18 s), which makes the strike bright and the ring mellow, as in a bell.
        b.AddTone(at, {.hz = hz * 2, .seconds = 0.3f, .gain = 0.2f, .env = {.attack = 0.002f, .decay = 0.08f}});
    }
    // Comes in at 0.2 s, just ahead of the last note at 0.21 s, and keeps only what lies above
    // 7000 Hz so that it does not cloud the chord.
    b.AddNoise(0.2f, {.seconds = 0.4f, .gain = 0.12f, .env = {.attack = 0.05f, .decay = 0.12f, .release = 0.05f},
                      .highpassHz = 7000, .seed = 7});
    return b.ToClip("Fx_Perfect", 0.8f);
}

// A burst of noise closing down from bright to dull over a low thump: something smashed.
AudioClipPtr Crash() {
    SynthBuffer b;
    // The low-pass cutoff moves from 5000 down to 250 Hz over the burst; this movement is what
    // turns the bright impact into a dull tail.
    b.AddNoise(0, {.seconds = 0.55f, .gain = 0.9f, .env = {.attack = 0.002f, .decay = 0.15f, .release = 0.15f},
                   .lowpassHz = 5000, .lowpassEndHz = 250, .seed = 3});
    b.AddTone(0, {.hz = 110, .endHz = 38, .seconds = 0.35f, .gain = 0.9f,
                  .env = {.attack = 0.002f, .decay = 0.12f, .release = 0.05f}});
    // A square wave is rich in overtones, so the 600 Hz low-pass leaves only its lower ones: grit
    // for the thump rather than a buzz.
    b.AddTone(0.01f, {.hz = 70, .endHz = 45, .seconds = 0.25f, .wave = Wave::Square, .gain = 0.25f,
                      .env = {.attack = 0.002f, .decay = 0.07f, .release = 0.04f}, .lowpassHz = 600});
    return b.ToClip("Fx_Crash", 0.85f);
}

// A rushing swell with a high shimmer: a screen element flashing in.
AudioClipPtr UiFlash() {
    SynthBuffer b;
    // The cutoff opens upwards here, from 600 to 7000 Hz, while the 0.15 s attack raises the
    // level, so loudness and brightness grow together.
    b.AddNoise(0, {.seconds = 0.22f, .gain = 0.5f, .env = {.attack = 0.15f, .decay = 0, .release = 0.18f},
                   .lowpassHz = 600, .lowpassEndHz = 7000, .seed = 11});
    // Enters at 0.1 s, while the noise is still swelling. At 24 Hz the tremolo makes between three
    // and four flutters in the 0.15 s.
    b.AddTone(0.1f, {.hz = NoteHz(96), .seconds = 0.15f, .gain = 0.25f,
                     .env = {.attack = 0.01f, .decay = 0.1f, .release = 0.08f}, .tremoloHz = 24, .tremoloDepth = 0.6f});
    b.AddTone(0.12f, {.hz = NoteHz(91), .seconds = 0.12f, .gain = 0.2f, .env = {.attack = 0.01f, .decay = 0.08f, .release = 0.06f}});
    return b.ToClip("Fx_UiFlash", 0.7f);
}

// A heavy wooden thud with a slap on top: a stamp coming down.
AudioClipPtr Stamp() {
    SynthBuffer b;
    // The three layers all start at 0 and differ in length: 0.22 s for the body, 0.06 s for the
    // knock and 0.03 s for the slap. Sharing the start time makes them heard as one blow.
    b.AddTone(0, {.hz = 160, .endHz = 55, .seconds = 0.22f, .gain = 1.0f, .env = {.attack = 0.002f, .decay = 0.08f, .release = 0.05f}});
    b.AddTone(0, {.hz = 230, .seconds = 0.06f, .wave = Wave::Triangle, .gain = 0.4f,
                  .env = {.attack = 0.001f, .decay = 0.025f, .release = 0.02f}});
    b.AddNoise(0, {.seconds = 0.03f, .gain = 0.6f, .env = {.attack = 0.001f, .decay = 0.012f, .release = 0.02f},
                   .lowpassHz = 2500, .seed = 5});
    return b.ToClip("Fx_Stamp", 0.85f);
}

// A whistle shooting upwards into a two-note twinkle: a star flying to its place.
AudioClipPtr StarShot() {
    SynthBuffer b;
    // The pitch climbs fivefold, a little over two octaves, in 0.18 s. The noise below has the
    // same length and also opens upwards, so both reach the top together.
    b.AddTone(0, {.hz = 500, .endHz = 2500, .seconds = 0.18f, .gain = 0.35f, .env = {.attack = 0.01f, .decay = 0, .release = 0.02f}});
    b.AddNoise(0, {.seconds = 0.18f, .gain = 0.1f, .env = {.attack = 0.05f, .decay = 0, .release = 0.03f},
                   .lowpassHz = 1500, .lowpassEndHz = 8000, .seed = 13});
    // The start time equals the whistle's length, so a change to one needs the same change to the
    // other. The second twinkle follows 0.06 s later, seven semitones higher, a fifth.
    b.AddTone(0.18f, {.hz = NoteHz(100), .seconds = 0.35f, .wave = Wave::Triangle, .gain = 0.45f,
                      .env = {.attack = 0.002f, .decay = 0.12f, .release = 0.05f}});
    b.AddTone(0.24f, {.hz = NoteHz(107), .seconds = 0.3f, .gain = 0.3f, .env = {.attack = 0.002f, .decay = 0.1f, .release = 0.05f}});
    return b.ToClip("Fx_starShot", 0.75f);
}

// A deep boom with a long rumbling tail: an explosion.
AudioClipPtr Blast() {
    SynthBuffer b;
    b.AddNoise(0, {.seconds = 1.1f, .gain = 1.0f, .env = {.attack = 0.003f, .decay = 0.35f, .release = 0.25f},
                   .lowpassHz = 3500, .lowpassEndHz = 120, .seed = 17});
    b.AddTone(0, {.hz = 85, .endHz = 28, .seconds = 0.7f, .gain = 1.0f, .env = {.attack = 0.003f, .decay = 0.25f, .release = 0.1f}});
    // Confined between 1500 and 6000 Hz and pulsed 23 times a second, this layer crackles above
    // the boom instead of thickening it. It starts 0.05 s late to leave the first impact clear.
    b.AddNoise(0.05f, {.seconds = 0.5f, .gain = 0.25f, .env = {.attack = 0.01f, .decay = 0.2f, .release = 0.1f},
                       .lowpassHz = 6000, .highpassHz = 1500, .pulseHz = 23, .seed = 19});
    return b.ToClip("blast", 0.9f);
}

// A bright square zapping down in pitch: a laser bolt.
AudioClipPtr Laser() {
    SynthBuffer b;
    b.AddTone(0, {.hz = 1800, .endHz = 220, .seconds = 0.24f, .wave = Wave::Square, .gain = 0.5f,
                  .env = {.attack = 0.002f, .decay = 0.12f, .sustain = 0.2f, .release = 0.04f},
                  .vibratoHz = 30, .vibratoSemitones = 0.5f, .lowpassHz = 5000});
    // Both end pitches are twice those of the main tone, so it begins an octave above. Its slide
    // takes 0.2 s instead of 0.24 s, so it reaches the bottom sooner.
    b.AddTone(0, {.hz = 3600, .endHz = 440, .seconds = 0.2f, .gain = 0.15f, .env = {.attack = 0.002f, .decay = 0.06f, .release = 0.03f}});
    return b.ToClip("laser", 0.75f);
}

// A crunch, then a wobbling tone sliding down: an enemy knocked out.
AudioClipPtr EnemyDie() {
    SynthBuffer b;
    b.AddNoise(0, {.seconds = 0.08f, .gain = 0.6f, .env = {.attack = 0.001f, .decay = 0.04f, .release = 0.03f},
                   .lowpassHz = 3000, .seed = 23});
    // Starts 0.02 s in, under the end of the crunch, so the two join. The vibrato of 1.2 semitones
    // at 9 Hz gives the wobble while the pitch falls from 440 to 70 Hz.
    b.AddTone(0.02f, {.hz = 440, .endHz = 70, .seconds = 0.5f, .wave = Wave::Saw, .gain = 0.5f,
                      .env = {.attack = 0.005f, .decay = 0.3f, .sustain = 0.3f, .release = 0.08f},
                      .vibratoHz = 9, .vibratoSemitones = 1.2f, .lowpassHz = 2200});
    return b.ToClip("enemyDie", 0.8f);
}

// A sharp crack with a short low pop: a shot.
AudioClipPtr Shoot() {
    SynthBuffer b;
    // The attack is under a millisecond, which gives the crack its edge; a slower one would soften
    // it into a puff.
    b.AddNoise(0, {.seconds = 0.1f, .gain = 1.0f, .env = {.attack = 0.0008f, .decay = 0.03f, .release = 0.06f},
                   .lowpassHz = 7000, .lowpassEndHz = 900, .seed = 29});
    b.AddTone(0, {.hz = 140, .endHz = 60, .seconds = 0.07f, .gain = 0.6f, .env = {.attack = 0.001f, .decay = 0.03f, .release = 0.03f}});
    return b.ToClip("shoot", 0.85f);
}

// Rotor blades chopping the air over a turbine whine, arriving and leaving: a helicopter passing.
AudioClipPtr Helicopter() {
    SynthBuffer b;
    const float seconds = 2.2f;
    // One envelope serves all three layers, so blades, hum and whine approach over 0.4 s and fade
    // over 0.6 s as a single object.
    Envelope pass{.attack = 0.4f, .decay = 0, .release = 0.6f};
    // The 11 Hz pulse matches the 11 Hz tremolo of the next tone. Change both together, or the
    // chopped noise and the low hum drift apart. Over 2.2 s this gives about 24 blade beats.
    b.AddNoise(0, {.seconds = seconds, .gain = 1.0f, .env = pass, .lowpassHz = 500, .pulseHz = 11, .seed = 31});
    b.AddTone(0, {.hz = 55, .seconds = seconds, .wave = Wave::Triangle, .gain = 0.35f, .env = pass,
                  .tremoloHz = 11, .tremoloDepth = 0.8f});
    // At 0.5 Hz the vibrato makes about one slow swing in the whole clip, heard as a drifting
    // engine pitch and not as a wobble.
    b.AddTone(0, {.hz = 1650, .seconds = seconds, .gain = 0.03f, .env = pass, .vibratoHz = 0.5f, .vibratoSemitones = 0.3f});
    return b.ToClip("HeliFX", 0.8f);
}

// A short soft pop: a button.
AudioClipPtr Button() {
    SynthBuffer b;
    b.AddTone(0, {.hz = 1300, .endHz = 700, .seconds = 0.04f, .gain = 0.7f, .env = {.attack = 0.001f, .decay = 0.015f, .release = 0.02f}});
    // A 0.01 s tick, a quarter of the pop's length, that only sharpens its start.
    b.AddTone(0, {.hz = 2600, .seconds = 0.01f, .gain = 0.15f, .env = {.attack = 0.0005f, .decay = 0.004f, .release = 0.005f}});
    return b.ToClip("commonButtonSound", 0.6f);
}

// A rush up into a bright major chord that rings out: the level won.
AudioClipPtr LevelCompleteFlash() {
    SynthBuffer b;
    // The attack peaks at 0.2 s, so the chord entering at 0.22 s lands on the crest of the rush.
    b.AddNoise(0, {.seconds = 0.25f, .gain = 0.35f, .env = {.attack = 0.2f, .decay = 0, .release = 0.3f},
                   .lowpassHz = 800, .lowpassEndHz = 9000, .seed = 37});
    // These are the intervals of Perfect, but all four notes strike at once. Each is doubled
    // twelve semitones up with a shorter, quieter tone, eight tones in all, which is why the gains
    // are low.
    for (int note : {72, 76, 79, 84}) {
        b.AddTone(0.22f, {.hz = NoteHz(float(note)), .seconds = 0.7f, .wave = Wave::Triangle, .gain = 0.3f,
                          .env = {.attack = 0.01f, .decay = 0.35f, .sustain = 0.2f, .release = 0.2f}});
        b.AddTone(0.22f, {.hz = NoteHz(float(note + 12)), .seconds = 0.4f, .gain = 0.1f,
                          .env = {.attack = 0.005f, .decay = 0.15f, .release = 0.1f}});
    }
    return b.ToClip("Fx_LevelCompleteFlash", 0.75f);
}

// ---- music ---------------------------------------------------------------------------------------

struct Note {
    // Times are in beats, so a tempo change needs no edit to the tunes; they become seconds only
    // when multiplied by the length of a beat.
    float beat;    // start, in beats from the loop's start
    float beats;   // length
    int midi;
};

// Places notes and drums given in beats into a buffer it does not own, which must outlive it.
// Pitched parts scale with the tempo, while drum lengths are fixed in seconds, so a faster tempo
// brings hits closer without shortening them.
struct Band {
    SynthBuffer* out;
    float beat;  // seconds per beat

    // Sounds for 85% of the written length, leaving a gap that keeps neighbouring notes apart. At
    // 128 beats a minute a one-beat note lasts about 0.40 s out of 0.47 s.
    void Lead(const Note& n, float gain) const {
        out->AddTone(n.beat * beat, {.hz = NoteHz(float(n.midi)), .seconds = n.beats * beat * 0.85f, .wave = Wave::Square,
                                     .gain = gain, .env = {.attack = 0.006f, .decay = 0.25f, .sustain = 0.55f, .release = 0.06f},
                                     .vibratoHz = 5.5f, .vibratoSemitones = 0.08f, .lowpassHz = 3200});
    }
    // Shortened to 80%, so a bass note written as 0.9 beats sounds for 0.72.
    void Bass(float at, int midi, float beats, float gain) const {
        out->AddTone(at * beat, {.hz = NoteHz(float(midi)), .seconds = beats * beat * 0.8f, .wave = Wave::Triangle,
                                 .gain = gain, .env = {.attack = 0.004f, .decay = 0.2f, .sustain = 0.6f, .release = 0.04f}});
    }
    // The gain applies to each of the three notes, so the chord as a whole is louder than the
    // number suggests. The length is used in full, unlike in Lead and Bass.
    void Chord(float at, const int (&notes)[3], float beats, float gain) const {
        for (int m : notes)
            out->AddTone(at * beat, {.hz = NoteHz(float(m)), .seconds = beats * beat, .wave = Wave::Saw, .gain = gain,
                                     .env = {.attack = 0.004f, .decay = 0.08f, .sustain = 0.25f, .release = 0.05f},
                                     .lowpassHz = 1800});
    }
    // The quick drop from 150 to 45 Hz makes the punch; a steady low tone would only hum.
    void Kick(float at, float gain) const {
        out->AddTone(at * beat, {.hz = 150, .endHz = 45, .seconds = 0.12f, .gain = gain,
                                 .env = {.attack = 0.001f, .decay = 0.06f, .release = 0.04f}});
    }
    // Filtered noise forms the rattle, and a brief falling tone at half the gain gives the drum
    // its body. Callers pass a different seed for each hit so that the noise varies.
    void Snare(float at, float gain, uint32_t seed) const {
        out->AddNoise(at * beat, {.seconds = 0.09f, .gain = gain, .env = {.attack = 0.001f, .decay = 0.05f, .release = 0.05f},
                                  .lowpassHz = 7000, .highpassHz = 900, .seed = seed});
        out->AddTone(at * beat, {.hz = 210, .endHz = 160, .seconds = 0.05f, .wave = Wave::Triangle, .gain = gain * 0.5f,
                                 .env = {.attack = 0.001f, .decay = 0.03f, .release = 0.02f}});
    }
    void Hat(float at, float gain, uint32_t seed) const {
        out->AddNoise(at * beat, {.seconds = 0.02f, .gain = gain, .env = {.attack = 0.0005f, .decay = 0.012f, .release = 0.02f},
                                  .highpassHz = 7000, .seed = seed});
    }
};

// Eight bars of C major at 128 beats a minute, I-V-vi-IV twice with a turn back home: a bouncy
// square-wave tune over off-beat chords, a walking triangle bass and a light kit.
AudioClipPtr Bg1() {
    const float beat = 60.0f / 128.0f;
    // 32 beats of 0.46875 s make exactly 15 s. The length must stay a whole number of four-beat
    // bars that matches the tables below, or the loop will stumble where it restarts.
    SynthBuffer b(32 * beat, true);
    Band band{&b, beat};
    // One row per bar, all in the same rhythm: two half beats, one beat, two half beats, one beat.
    // Each row must fill its four beats; the last note runs from beat 31 to 32.
    const Note melody[] = {
        {0, 0.5f, 76},  {0.5f, 0.5f, 79},  {1, 1, 84},  {2, 0.5f, 83},  {2.5f, 0.5f, 84},  {3, 1, 79},
        {4, 0.5f, 74},  {4.5f, 0.5f, 79},  {5, 1, 83},  {6, 0.5f, 81},  {6.5f, 0.5f, 83},  {7, 1, 79},
        {8, 0.5f, 84},  {8.5f, 0.5f, 83},  {9, 1, 81},  {10, 0.5f, 76}, {10.5f, 0.5f, 81}, {11, 1, 84},
        {12, 0.5f, 81}, {12.5f, 0.5f, 79}, {13, 1, 77}, {14, 0.5f, 81}, {14.5f, 0.5f, 84}, {15, 1, 79},
        {16, 0.5f, 76}, {16.5f, 0.5f, 79}, {17, 1, 84}, {18, 0.5f, 86}, {18.5f, 0.5f, 88}, {19, 1, 84},
        {20, 0.5f, 83}, {20.5f, 0.5f, 86}, {21, 1, 91}, {22, 0.5f, 88}, {22.5f, 0.5f, 86}, {23, 1, 83},
        {24, 0.5f, 81}, {24.5f, 0.5f, 84}, {25, 1, 89}, {26, 0.5f, 88}, {26.5f, 0.5f, 86}, {27, 1, 84},
        {28, 0.5f, 83}, {28.5f, 0.5f, 81}, {29, 1, 79}, {30, 0.5f, 74}, {30.5f, 0.5f, 77}, {31, 1, 79},
    };
    for (const Note& n : melody) band.Lead(n, 0.22f);
    // Chords per bar (C G Am F C G F G) and their bass roots.
    const int chords[8][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69},
                              {60, 64, 67}, {59, 62, 67}, {60, 65, 69}, {59, 62, 65}};
    // Indexed by bar together with the chords, so the two tables must keep the same order. In the
    // last bar the bass G (43) under 59, 62 and 65 makes a G seventh, which pulls back to the
    // opening C.
    const int roots[8] = {48, 43, 45, 41, 48, 43, 41, 43};
    for (int bar = 0; bar < 8; ++bar) {
        float at = 4.0f * float(bar);
        // The half-beat offsets put the chords between the kicks and snares. Each lasts 0.3 beats,
        // about 0.14 s, so it is gone before the next drum.
        for (float off : {0.5f, 1.5f, 2.5f, 3.5f}) band.Chord(at + off, chords[bar], 0.3f, 0.05f);
        // Semitones above the root: root, octave, fifth, octave. The first bar, with root 48,
        // plays 48, 60, 55, 60.
        const int walk[4] = {0, 12, 7, 12};
        for (int q = 0; q < 4; ++q) band.Bass(at + float(q), roots[bar] + walk[q], 0.9f, 0.32f);
        band.Kick(at, 0.55f);
        band.Kick(at + 2, 0.55f);
        band.Snare(at + 1, 0.22f, 101 + uint32_t(bar));
        band.Snare(at + 3, 0.22f, 201 + uint32_t(bar));
        // Two hats to a beat, the even ones on the beat and louder. The seeds run from 301 to 364
        // over the eight bars, clear of those used by the snares and the fill.
        for (int e = 0; e < 8; ++e) band.Hat(at + 0.5f * float(e), e % 2 ? 0.05f : 0.08f, 301 + uint32_t(bar * 8 + e));
    }
    // The last bar's regular snare falls on beat 31, so these two continue it at half and three
    // quarters of that beat, still inside the 32.
    band.Snare(31.5f, 0.16f, 401);  // a little fill into the top of the loop
    band.Snare(31.75f, 0.18f, 402);
    return b.ToClip("Bg1", 0.75f);
}

// Four bars of a brassy victory fanfare over sustained chords, C F G C at 112 beats a minute.
AudioClipPtr FinishBGM() {
    const float beat = 60.0f / 112.0f;
    // 16 beats of about 0.536 s, roughly 8.57 s, in a circular buffer like the other loop.
    SynthBuffer b(16 * beat, true);
    Band band{&b, beat};
    const Note melody[] = {
        {0, 0.5f, 67},   {0.5f, 0.5f, 72}, {1, 0.5f, 76},  {1.5f, 1.5f, 79}, {3, 1, 76},
        {4, 0.5f, 77},   {4.5f, 0.5f, 76}, {5, 0.5f, 77},  {5.5f, 1.5f, 81}, {7, 1, 77},
        {8, 0.5f, 79},   {8.5f, 0.5f, 77}, {9, 0.5f, 76},  {9.5f, 0.5f, 74}, {10, 2, 79},
        {12, 0.5f, 72},  {12.5f, 0.5f, 76}, {13, 0.5f, 79}, {13.5f, 1.5f, 84}, {15, 1, 79},
    };
    for (const Note& n : melody) {
        // Written out instead of using Band::Lead because the brass needs its own tone: a saw
        // wave, a slower 0.02 s attack and 90% of the written length.
        b.AddTone(n.beat * beat, {.hz = NoteHz(float(n.midi)), .seconds = n.beats * beat * 0.9f, .wave = Wave::Saw,
                                  .gain = 0.2f, .env = {.attack = 0.02f, .decay = 0.3f, .sustain = 0.7f, .release = 0.08f},
                                  .vibratoHz = 5, .vibratoSemitones = 0.1f, .lowpassHz = 2600});
    }
    // Neighbouring chords share at least one note and stay between 59 and 69, so the harmony
    // shifts smoothly under the tune. Each is held for 3.8 of the bar's 4 beats.
    const int chords[4][3] = {{60, 64, 67}, {60, 65, 69}, {59, 62, 67}, {60, 64, 67}};
    const int roots[4] = {36, 41, 43, 36};
    for (int bar = 0; bar < 4; ++bar) {
        float at = 4.0f * float(bar);
        for (int m : chords[bar])
            b.AddTone(at * beat, {.hz = NoteHz(float(m)), .seconds = 3.8f * beat, .wave = Wave::Triangle, .gain = 0.08f,
                                  .env = {.attack = 0.08f, .decay = 0.8f, .sustain = 0.6f, .release = 0.15f}});
        // The bass plays the root on the first beat and the fifth, seven semitones up, on the
        // third. In the second bar that is 41, then 48.
        band.Bass(at, roots[bar], 1.5f, 0.35f);
        band.Bass(at + 2, roots[bar] + 7, 1.5f, 0.3f);
        band.Kick(at, 0.5f);
        band.Kick(at + 2, 0.4f);
        band.Snare(at + 1, 0.15f, 501 + uint32_t(bar));
        band.Snare(at + 3, 0.15f, 601 + uint32_t(bar));
    }
    return b.ToClip("FinishBGM", 0.75f);
}

}  // namespace

const std::vector<SoundClip>& SoundClips() {
    // A local static is built once, on the first call, which therefore pays for rendering all
    // fifteen clips; call it where a delay does no harm. Only the two music entries set the loop
    // flag, as only they are rendered in circular buffers.
    static const std::vector<SoundClip> clips = {
        {"Sfx/Coin", Coin()},
        {"Sfx/Perfect", Perfect()},
        {"Sfx/Crash", Crash()},
        {"Sfx/UiFlash", UiFlash()},
        {"Sfx/Stamp", Stamp()},
        {"Sfx/StarShot", StarShot()},
        {"Sfx/Blast", Blast()},
        {"Sfx/Laser", Laser()},
        {"Sfx/EnemyDie", EnemyDie()},
        {"Sfx/Shoot", Shoot()},
        {"Sfx/Helicopter", Helicopter()},
        {"Sfx/Button", Button()},
        {"Sfx/LevelCompleteFlash", LevelCompleteFlash()},
        {"Music/Bg1", Bg1(), true},
        {"Music/FinishBGM", FinishBGM(), true},
    };
    return clips;
}

// Repeating this is cheap, since it hands over the stored clips without rendering them again. The
// loop flag is not passed on; it can be read only from the table.
void RegisterSoundClips() {
    for (const SoundClip& c : SoundClips()) Resources::RegisterAudioClip(c.path, c.clip);
}

}  // namespace hr::game
