// Where the sound goes. Every playing voice and one-shot of every audio source becomes an OpenAL
// source, so OpenAL mixes; after each frame's updates the output mirrors the sources' state into
// them (clip, volume, mute, pitch, loop, position; the listener's volume and pause).
//
// Two kinds of output, at most one open at a time:
// - the sound device (the window and the browser): plays on the device's own clock. When no device
//   opens, the game runs silent and one line says so.
// - capture (`holdrun sim --audio-out`, tests): OpenAL Soft's loopback device renders exactly one
//   frame's worth of samples per frame, on the game's real-time clock rather than the wall clock, and
//   appends them to a WAV file (mono, 16-bit). The file holds what a player would hear, in step with
//   the frames, at any simulation speed. Native builds only; the browser has no loopback device.
// With no output open the sources keep their state and nothing is heard.
#pragma once

#include <string>

namespace hr {

class AudioOutput {
public:
    /// Opens the system's sound device (`device` names one; "" is the default). False when none
    /// opens: the game then runs silent and the log gets one line.
    static bool OpenDevice(const std::string& device = "");
    /// Renders the mix into `wavPath` from now on, `frequency` samples per second. False with `error`
    /// when the loopback device or the file cannot be had.
    static bool OpenCapture(const std::string& wavPath, std::string* error, int frequency = 44100);
    /// Closes the output; a capture's WAV file is completed.
    static void Close();

    static bool IsOpen();
    static bool IsCapturing();
    /// Samples written to the capture so far (per channel).
    static long long CapturedSamples();
    /// OpenAL sources sounding now.
    static int ActiveVoices();

    /// One frame's audio work (the frame loop calls it last): a capture first renders the time since
    /// the last frame from the state it had then, then the sources' new state is mirrored.
    static void EndFrame();
};

}  // namespace hr
