// The ears of the scene, and the global volume and pause switch of all sound.
#pragma once

#include "core/Component.h"

namespace hr {

template <class T>
class TypeBuilder;

class AudioListener : public Behaviour {
public:
    /// Master volume, 0..1.
    static float volume();
    static void SetVolume(float v);
    /// Pauses every source (but those ignoring the listener's pause): their playback clock stops.
    static bool pause();
    static void SetPause(bool paused);

    /// The clock sources play on: real seconds, not counting time spent paused.
    static double PlaybackClock();
    /// Real seconds.
    static double RealClock();

    static void Bind(TypeBuilder<AudioListener>& b);
    static void ResetState();
};

}  // namespace hr
