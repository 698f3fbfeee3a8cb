// stb_image's GIF reader as the reference our decoder is compared with, pixel for pixel: every frame
// of a file through stb's frame-by-frame reader, composed as stb composes them.
#pragma once

#include <string>

#include "platform/PictureDecode.h"

namespace hr::test {

/// The file's frames as stb_image decodes them (delays in stb's milliseconds, unchanged), or its
/// failure reason.
Result<Picture> DecodeGifWithStb(const std::string& bytes);

}  // namespace hr::test
