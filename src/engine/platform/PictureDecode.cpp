// Still pictures (PNG, JPEG) with stb_image. GIFs, stills among them, go to our own decoder
// (GifDecode.cpp), so one GIF reader faces the network.
#include "platform/PictureDecode.h"

#include "platform/PictureDecodeInternal.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace hr {
namespace {

Problem Bad(const std::string& source, std::string message) { return Problem{source, "", std::move(message)}; }

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

// The limits themselves are allowed: with the defaults 2048x2048 passes and 2049x1 is refused.
// `problem` is written only when the result is false.
bool CheckPictureSize(int w, int h, const PictureLimits& limits, const std::string& source, Problem* problem) {
    if (w <= 0 || h <= 0) {
        *problem = Bad(source, "picture has no pixels (" + SizeText(w, h) + ")");
        return false;
    }
    if (w > limits.maxWidth || h > limits.maxHeight) {
        *problem = Bad(source, "picture is " + SizeText(w, h) + ", larger than " +
                                   SizeText(limits.maxWidth, limits.maxHeight));
        return false;
    }
    return true;
}

Result<Picture> DecodeStill(std::string_view bytes, const std::string& source, const PictureLimits& limits) {
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return Bad(source, "picture is empty");
    // GIF87a and GIF89a both begin with these four bytes. The test comes before stb_image, which
    // is built here for PNG and JPEG only and would refuse a GIF.
    if (bytes.substr(0, 4) == "GIF8") return gif::Decode(bytes, source, limits, /*firstFrameOnly=*/true);
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &comp))
        return Bad(source, std::string("not a picture (") + stbi_failure_reason() + ")");
    Problem problem;
    if (!CheckPictureSize(w, h, limits, source, &problem)) return problem;
    // Each side is widened to size_t before multiplying, so the product is not computed in int.
    // 2048 x 2048 x 4 is 16 MiB, well under the default cap of 256 MiB.
    if (size_t(w) * size_t(h) * 4 > limits.maxDecodedBytes) return Bad(source, "picture is too large to decode");
    // The last argument asks for RGBA whatever the file holds; comp still receives the file's own
    // channel count, so the copy below multiplies by 4, not comp.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!pixels) return Bad(source, std::string("picture cannot be decoded (") + stbi_failure_reason() + ")");
    Picture pic;
    pic.width = w;
    pic.height = h;
    pic.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    // frameCount() is the length of this list, so the single entry is what makes the picture one
    // frame long.
    pic.delaysMs = {0};
    stbi_image_free(pixels);
    return pic;
}

}  // namespace hr
