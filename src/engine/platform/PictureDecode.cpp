// Picture decoding with stb_image. Animated GIFs are decoded frame by frame through stb's own GIF
// reader into one buffer sized up front from the walked layout (stb's whole-file GIF call grows its
// buffer frame by frame and reads the "two frames back" picture from outside it), so memory is
// bounded and every frame composes on the right predecessor.
#include "platform/PictureDecode.h"

#include <cstring>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#include <stb/stb_image.h>

namespace hr {
namespace {

constexpr int kMinDelayMs = 20;
constexpr int kDefaultDelayMs = 100;

Problem Bad(const std::string& source, std::string message) { return Problem{source, "", std::move(message)}; }

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Reading a GIF's bytes with bounds checks: every read past the end marks the walk as truncated.
struct Reader {
    const uint8_t* p;
    size_t size;
    size_t at = 0;
    bool truncated = false;

    bool Has(size_t n) const { return !truncated && size - at >= n; }
    int U8() {
        if (!Has(1)) {
            truncated = true;
            return 0;
        }
        return p[at++];
    }
    int U16() {
        int lo = U8();
        return lo | (U8() << 8);
    }
    void Skip(size_t n) {
        if (Has(n)) {
            at += n;
        } else {
            truncated = true;
            at = size;
        }
    }
    // A chain of data sub-blocks, ended by a zero-length one.
    void SkipSubBlocks() {
        for (int len = U8(); len != 0 && !truncated; len = U8()) Skip(size_t(len));
    }
};

bool CheckSize(int w, int h, const PictureLimits& limits, const std::string& source, Problem* problem) {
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

}  // namespace

Result<GifLayout> ReadGifLayout(std::string_view bytes, const std::string& source, int maxFrames) {
    Reader r{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    if (bytes.size() < 13 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a"))
        return Bad(source, "not a GIF");
    r.Skip(6);
    GifLayout layout;
    layout.width = r.U16();
    layout.height = r.U16();
    int flags = r.U8();
    r.Skip(2);  // background colour, aspect
    if (flags & 0x80) r.Skip(size_t(3) << ((flags & 7) + 1));
    for (;;) {
        int tag = r.U8();
        if (r.truncated) return Bad(source, "GIF is cut short after " + std::to_string(layout.frames) + " frames");
        if (tag == 0x3B) break;
        if (tag == 0x21) {
            r.U8();  // extension label
            r.SkipSubBlocks();
        } else if (tag == 0x2C) {
            int x = r.U16(), y = r.U16(), w = r.U16(), h = r.U16();
            int local = r.U8();
            if (!r.truncated && (x + w > layout.width || y + h > layout.height))
                return Bad(source, "GIF frame " + std::to_string(layout.frames) + " lies outside the picture");
            if (local & 0x80) r.Skip(size_t(3) << ((local & 7) + 1));
            int codeSize = r.U8();
            if (!r.truncated && (codeSize < 1 || codeSize > 11))
                return Bad(source, "GIF frame " + std::to_string(layout.frames) + " has a bad code size");
            r.SkipSubBlocks();
            if (r.truncated) continue;  // reported at the next tag
            if (++layout.frames > maxFrames)
                return Bad(source, "GIF has more than " + std::to_string(maxFrames) + " frames");
        } else {
            return Bad(source, "GIF has an unknown block " + std::to_string(tag) + " at byte " + std::to_string(r.at - 1));
        }
    }
    if (layout.frames == 0) return Bad(source, "GIF has no frames");
    return layout;
}

Result<Picture> DecodeStill(std::string_view bytes, const std::string& source, const PictureLimits& limits) {
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return Bad(source, "picture is empty");
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &comp))
        return Bad(source, std::string("not a picture (") + stbi_failure_reason() + ")");
    Problem problem;
    if (!CheckSize(w, h, limits, source, &problem)) return problem;
    if (size_t(w) * size_t(h) * 4 > limits.maxDecodedBytes) return Bad(source, "picture is too large to decode");
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!pixels) return Bad(source, std::string("picture cannot be decoded (") + stbi_failure_reason() + ")");
    Picture pic;
    pic.width = w;
    pic.height = h;
    pic.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    pic.delaysMs = {0};
    stbi_image_free(pixels);
    return pic;
}

namespace {

// stb's GIF state, freed however decoding ends.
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

Result<Picture> DecodeGif(std::string_view bytes, const std::string& source, const PictureLimits& limits) {
    Result<GifLayout> layout = ReadGifLayout(bytes, source, limits.maxFrames);
    if (!layout) return layout.status();
    Problem problem;
    if (!CheckSize(layout->width, layout->height, limits, source, &problem)) return problem;
    Picture pic;
    pic.width = layout->width;
    pic.height = layout->height;
    size_t stride = pic.frameBytes();
    if (stride * size_t(layout->frames) > limits.maxDecodedBytes)
        return Bad(source, "GIF of " + std::to_string(layout->frames) + " frames at " + SizeText(pic.width, pic.height) +
                               " is too large to decode");
    pic.rgba.resize(stride * size_t(layout->frames));
    pic.delaysMs.resize(size_t(layout->frames));

    stbi__context ctx;
    stbi__start_mem(&ctx, reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()));
    auto state = std::make_unique<GifState>();
    int comp = 0;
    for (int i = 0; i < layout->frames; ++i) {
        stbi_uc* twoBack = i >= 2 ? pic.rgba.data() + stride * size_t(i - 2) : nullptr;
        stbi_uc* frame = stbi__gif_load_next(&ctx, &state->g, &comp, 4, twoBack);
        if (!frame || frame == reinterpret_cast<stbi_uc*>(&ctx))
            return Bad(source, "GIF frame " + std::to_string(i) + " cannot be decoded (" +
                                   (frame ? "missing" : stbi_failure_reason()) + ")");
        if (state->g.w != pic.width || state->g.h != pic.height) return Bad(source, "GIF changed its size");
        std::memcpy(pic.rgba.data() + stride * size_t(i), frame, stride);
        int delay = state->g.delay;
        pic.delaysMs[size_t(i)] = delay < kMinDelayMs ? kDefaultDelayMs : delay;
    }
    return pic;
}

}  // namespace hr
