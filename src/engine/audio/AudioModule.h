// The audio module's entry points.
#pragma once

namespace hr {

/// Registers audio sources, the listener and the clip asset kind.
void RegisterAudioTypes();
/// Resets the clip cache and the listener's switches with the engine; plugs the output into the frame.
void InstallAudio();

}  // namespace hr
