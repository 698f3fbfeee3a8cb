// The listener's global switches and the clock sources play on.
#include "audio/AudioListener.h"

#include <algorithm>

#include "core/Time.h"
#include "reflect/Registry.h"

namespace hr {
namespace {
// Derives a pausable clock from real time: SetPause notes when a pause starts and adds its length
// to pausedTotal on resume, and PlaybackClock subtracts that total.
struct ListenerState {
    float volume = 1;
    bool paused = false;
    double pauseStart = 0;
    double pausedTotal = 0;
};
ListenerState& state() {
    static ListenerState s;
    return s;
}
}  // namespace

float AudioListener::volume() { return state().volume; }
void AudioListener::SetVolume(float v) { state().volume = std::clamp(v, 0.0f, 1.0f); }
bool AudioListener::pause() { return state().paused; }

void AudioListener::SetPause(bool paused) {
    ListenerState& s = state();
    // A repeated pause must not move pauseStart, or the stopped clock would jump forward.
    if (paused == s.paused) return;
    if (paused) s.pauseStart = RealClock();
    else s.pausedTotal += RealClock() - s.pauseStart;
    s.paused = paused;
}

double AudioListener::RealClock() { return Time::realtimeSinceStartup; }

double AudioListener::PlaybackClock() {
    const ListenerState& s = state();
    // Paused at 10 and resumed at 14, the clock holds 10 throughout and reads 11 at real time 15.
    double now = s.paused ? s.pauseStart : RealClock();
    return now - s.pausedTotal;
}

// Overwrites the state in place, so the addresses given out by Bind stay valid.
void AudioListener::ResetState() { state() = ListenerState{}; }

void AudioListener::Bind(TypeBuilder<AudioListener>& b) {
    b.Static("volume", &state().volume).Static("pause", &state().paused);
}

}  // namespace hr
