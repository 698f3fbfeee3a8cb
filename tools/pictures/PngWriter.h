// PNG files from RGBA pixels (stb_image_write), for the promotion test server's still pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hr::tools {

/// The bytes of a PNG of `rgba` (width * height * 4, rows from the top).
std::string EncodePng(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace hr::tools
