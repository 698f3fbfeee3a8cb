// The game's own sounds, synthesised at start-up and registered as clip resources, so scenes and
// prefabs name them by path ("Sfx/Coin", "Music/Bg1"). Voice lines are not made here: the build
// renders them from content/text/voices.json into the build tree, found under "Voice/...".
#pragma once

#include <string>
#include <vector>

#include "audio/AudioClip.h"

namespace hr::game {

struct SoundClip {
    std::string path;   ///< resource path
    AudioClipPtr clip;
    bool loop = false;  ///< made to loop without a seam
};

/// Every synthesised clip, made on the first call (the same clips after that).
const std::vector<SoundClip>& SoundClips();
/// Registers every synthesised clip with the resources (again after each engine reset, which
/// forgets registered clips).
void RegisterSoundClips();

}  // namespace hr::game
