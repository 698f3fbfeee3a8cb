// A copy of stb_image of the tests' own (GIF only, all of it static), driven frame by frame: each
// frame is given the frame two back, which stb restores from for disposal 3.
#include "StbGif.h"

#include <cstring>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_GIF
#include <stb/stb_image.h>

namespace hr::test {
namespace {

struct GifState {
    stbi__gif g;
    GifState() { std::memset(&g, 0, sizeof g); }
    ~GifState() {
        STBI_FREE(g.out);
        STBI_FREE(g.history);
        STBI_FREE(g.background);
    }
};

}  // namespace

Result<Picture> DecodeGifWithStb(const std::string& bytes) {
    stbi__context ctx;
    stbi__start_mem(&ctx, reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()));
    auto state = std::make_unique<GifState>();
    Picture pic;
    int comp = 0;
    for (;;) {
        const int i = pic.frameCount();
        stbi_uc* twoBack = i >= 2 ? pic.rgba.data() + pic.frameBytes() * size_t(i - 2) : nullptr;
        stbi_uc* frame = stbi__gif_load_next(&ctx, &state->g, &comp, 4, twoBack);
        if (frame == reinterpret_cast<stbi_uc*>(&ctx)) break;  // the trailer
        if (!frame) return Problem{"stb", "frame " + std::to_string(i), stbi_failure_reason()};
        pic.width = state->g.w;
        pic.height = state->g.h;
        pic.rgba.insert(pic.rgba.end(), frame, frame + pic.frameBytes());
        pic.delaysMs.push_back(state->g.delay);
    }
    return pic;
}

}  // namespace hr::test
