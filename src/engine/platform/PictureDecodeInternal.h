// What the picture decoders share inside the platform layer: the size check every picture passes
// before its pixels are decoded, and the GIF decoder's entry (the whole animation, or only its first
// frame for a GIF that arrives where a still picture is expected).
#pragma once

#include <string>
#include <string_view>

#include "platform/PictureDecode.h"

namespace hr {

/// False, with the problem naming `source`, when w x h has no pixels or passes the limits.
bool CheckPictureSize(int w, int h, const PictureLimits& limits, const std::string& source, Problem* problem);

namespace gif {

/// Walks the file, checks it against `limits` and decodes its frames (all of them, or the first).
Result<Picture> Decode(std::string_view bytes, const std::string& source, const PictureLimits& limits,
                       bool firstFrameOnly);

}  // namespace gif
}  // namespace hr
