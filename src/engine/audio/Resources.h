// Clips by resource path: "IntroConv/Conv3" is content/audio/IntroConv/Conv3.wav, unless a clip
// was registered under that path in code (sounds synthesised at start-up). Folders added with
// AddAudioFolder (sounds rendered at build time into the build tree) are searched after
// content/audio/, in the order they were added.
#pragma once

#include <string>

#include "audio/AudioClip.h"

namespace hr {

class Resources {
public:
    /// The clip at `path`, loaded once; null when there is none (a bad file is logged too).
    static AudioClipPtr LoadAudioClip(const std::string& path);
    /// Makes a clip available under `path` (replacing a loaded one).
    static void RegisterAudioClip(const std::string& path, AudioClipPtr clip);
    /// The path a clip was loaded or registered under, or "" for other clips.
    static std::string PathOf(const AudioClip* clip);
    /// Forgets loaded and registered clips (engine reset). The added folders stay.
    static void ClearAudio();
    /// Also looks for `<dir>/<path>.wav` when the content folder has no such file.
    static void AddAudioFolder(const std::string& dir);
};

}  // namespace hr
