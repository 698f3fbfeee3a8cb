// PNG encoding through stb_image_write into memory.
#include "PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace hr::tools {

// Encodes pixels by handing stb a callback that appends each block it produces to `out`; the
// stride is width * 4, so rows must be packed without padding.
std::string EncodePng(const std::vector<uint8_t>& rgba, int width, int height) {
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

}  // namespace hr::tools
