// Our GIF decoder (stb_image keeps the stills): a walk over the file's blocks that checks the whole
// file before any pixel is decoded, an LZW decoder that copies each code's string from the output
// it already wrote, and the composition of every frame on the canvas.
//
// How frames compose:
// - The canvas starts transparent. Pixels the first frame does not cover take the file's background
//   colour when its background index is above 0.
// - A frame's transparent index, and any index past the end of its palette, leaves what was under it.
// - Disposal 2 ("background") and 3 ("previous") return the pixels the frame drew to what was under
//   them before the next frame is drawn; 0, 1 and the unassigned values keep the frame on the canvas.
//   Restoring rather than clearing keeps a partial frame from punching a see-through hole in the
//   advert.
// - A graphic control extension (delay, disposal, transparency) belongs to the next frame only.
//
// [SECTION] Block walk    the blocks, each frame's descriptor and control extension
// [SECTION] LZW           image data to palette indices
// [SECTION] Composition   indices onto the RGBA canvas, disposal between frames
// [SECTION] Entry points
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/PictureDecodeInternal.h"

namespace hr {
namespace {

constexpr int kMinDelayMs = 20;
constexpr int kDefaultDelayMs = 100;

Problem Bad(const std::string& source, std::string message) { return Problem{source, "", std::move(message)}; }

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

std::string FrameText(size_t i) { return "GIF frame " + std::to_string(i); }

// ---------------------------------------------------------------------------------------------
// [SECTION] Block walk
// ---------------------------------------------------------------------------------------------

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
    // A chain of data sub-blocks, ended by a zero-length one; returns the bytes the chain carries.
    size_t SkipSubBlocks() {
        size_t total = 0;
        for (int len = U8(); len != 0 && !truncated; len = U8()) {
            Skip(size_t(len));
            total += size_t(len);
        }
        return total;
    }
};

// What a graphic control extension says about the frame after it.
struct FrameControl {
    int disposal = 0;
    int delayCentis = 0;
    int transparent = -1;
};

// One frame as the file describes it; the palette and the data point into the file's bytes.
struct ImageBlock {
    int x = 0, y = 0, w = 0, h = 0;
    bool interlaced = false;
    const uint8_t* palette = nullptr;  // RGB triples
    int paletteSize = 0;
    FrameControl control;
    int codeSize = 0;       // LZW minimum code size
    size_t dataAt = 0;      // the first sub-block's length byte
    size_t dataBytes = 0;   // what the sub-blocks carry together
};

struct GifFile {
    int width = 0, height = 0;
    int background = 0;  // index into the global palette
    const uint8_t* palette = nullptr;
    int paletteSize = 0;
    std::vector<ImageBlock> images;
};

// The first sub-block of a control extension (its size byte already read): flags, delay, index.
FrameControl ReadControl(Reader& r) {
    FrameControl c;
    int flags = r.U8();
    c.disposal = (flags >> 2) & 7;
    c.delayCentis = r.U16();
    int index = r.U8();
    if (flags & 1) c.transparent = index;
    return c;
}

Status ReadImage(Reader& r, const GifFile& file, const FrameControl& control, ImageBlock* image) {
    const size_t n = file.images.size();
    image->x = r.U16();
    image->y = r.U16();
    image->w = r.U16();
    image->h = r.U16();
    int flags = r.U8();
    if (r.truncated) return Status();  // reported by the caller
    if (image->w == 0 || image->h == 0)
        return Status::Fail("", "", FrameText(n) + " has no pixels (" + SizeText(image->w, image->h) + ")");
    if (image->x + image->w > file.width || image->y + image->h > file.height)
        return Status::Fail("", "", FrameText(n) + " lies outside the picture");
    image->interlaced = (flags & 0x40) != 0;
    if (flags & 0x80) {
        image->paletteSize = 2 << (flags & 7);
        image->palette = r.Has(size_t(3) * size_t(image->paletteSize)) ? r.p + r.at : nullptr;
        r.Skip(size_t(3) * size_t(image->paletteSize));
    } else if (file.palette) {
        image->palette = file.palette;
        image->paletteSize = file.paletteSize;
    } else {
        return Status::Fail("", "", FrameText(n) + " has no colour table");
    }
    image->codeSize = r.U8();
    if (!r.truncated && (image->codeSize < 1 || image->codeSize > 11))
        return Status::Fail("", "", FrameText(n) + " has a bad code size");
    image->control = control;
    image->dataAt = r.at;
    image->dataBytes = r.SkipSubBlocks();
    return Status();
}

// Walks every block up to the trailer (or up to the `stopAfter`th frame, when it is not 0). Fails on
// anything that is not a complete, well-formed block sequence, or once the frames pass `maxFrames`.
Result<GifFile> WalkGif(std::string_view bytes, const std::string& source, int maxFrames, int stopAfter) {
    Reader r{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    if (bytes.size() < 13 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a"))
        return Bad(source, "not a GIF");
    r.Skip(6);
    GifFile file;
    file.width = r.U16();
    file.height = r.U16();
    int flags = r.U8();
    file.background = r.U8();
    r.Skip(1);  // aspect
    if (flags & 0x80) {
        file.paletteSize = 2 << (flags & 7);
        file.palette = r.Has(size_t(3) * size_t(file.paletteSize)) ? r.p + r.at : nullptr;
        r.Skip(size_t(3) * size_t(file.paletteSize));
    }
    FrameControl control;
    for (;;) {
        const size_t frames = file.images.size();
        int tag = r.U8();
        if (r.truncated) return Bad(source, "GIF is cut short after " + std::to_string(frames) + " frames");
        if (tag == 0x3B) break;
        if (tag == 0x21) {
            int label = r.U8();
            if (label == 0xF9 && r.Has(1) && r.p[r.at] == 4) {
                r.Skip(1);
                control = ReadControl(r);
            }
            r.SkipSubBlocks();
        } else if (tag == 0x2C) {
            ImageBlock image;
            Status read = ReadImage(r, file, control, &image);
            if (!read) return Bad(source, read.problem().message);
            if (r.truncated) continue;  // reported at the next tag
            if (int(frames) + 1 > maxFrames)
                return Bad(source, "GIF has more than " + std::to_string(maxFrames) + " frames");
            file.images.push_back(image);
            control = FrameControl();
            if (stopAfter > 0 && int(file.images.size()) == stopAfter) break;
        } else {
            return Bad(source, "GIF has an unknown block " + std::to_string(tag) + " at byte " + std::to_string(r.at - 1));
        }
    }
    if (file.images.empty()) return Bad(source, "GIF has no frames");
    return file;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] LZW
// ---------------------------------------------------------------------------------------------
//
// Every code stands for a string that already lies, whole, in the output written so far: a literal
// in the run of literal bytes before the output, any other code where it was first written. So the
// table holds (offset, length) per code, and a code is decoded by copying its bytes from there (plus
// one byte, for the code being defined by the very code that reads it). Codes are read from a 64-bit
// buffer refilled eight bytes at a time from the frame's sub-blocks gathered into one run.

constexpr int kMaxCodes = 4096;
constexpr size_t kLiteralBytes = 4096;     // the literal run (2048 codes at most) and a chunk's reach
constexpr size_t kInputPadding = 8;        // zero bytes after the gathered data, for the 8-byte refill
constexpr size_t kOutputSlack = kMaxCodes + 64;  // the longest string and a chunk's overrun

struct LzwTable {
    uint32_t offset[kMaxCodes];  // from the start of the literal run
    uint16_t length[kMaxCodes];
};

struct LzwResult {
    size_t pixels = 0;     // indices written (at most those asked for)
    int badCode = -1;      // the code that has no string yet, or -1
    int tableSize = 0;     // codes defined when it came
};

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// Copies `len` bytes that end at or before `dst`, sixteen at a time. A chunk may read past the
// string and write past `dst + len` (into output not yet written, or the slack), never into a byte
// it still has to read.
inline void CopyString(uint8_t* dst, const uint8_t* src, uint32_t len) {
    uint32_t i = 0;
    do {
        uint8_t chunk[16];
        std::memcpy(chunk, src + i, 16);
        std::memcpy(dst + i, chunk, 16);
        i += 16;
    } while (i < len);
}

// Decodes `size` bytes of image data (followed by kInputPadding readable bytes) into up to `pixels`
// indices after the literal run at `base` (which has room for kLiteralBytes + pixels + kOutputSlack).
// Stops at the end code, at the end of the data, or once the frame is full.
LzwResult DecodeLzw(const uint8_t* in, size_t size, int minCodeSize, uint8_t* base, size_t pixels, LzwTable& t) {
    const uint32_t clear = 1u << minCodeSize, end = clear + 1;
    for (uint32_t i = 0; i < clear; ++i) {
        base[i] = static_cast<uint8_t>(i);  // a code size over 8 leaves literals past 255: their low byte
        t.offset[i] = i;
        t.length[i] = 1;
    }
    uint8_t* const out = base + kLiteralBytes;
    uint8_t* dst = out;
    uint8_t* const full = out + pixels;
    int codeSize = minCodeSize + 1;
    uint32_t mask = (1u << codeSize) - 1;
    uint32_t next = clear + 2;  // the next code to define
    uint32_t prevOffset = 0, prevLength = 0;
    bool havePrev = false;  // false at the start and after a clear code
    uint64_t bits = 0;
    int count = 0;
    const uint8_t* p = in;
    const uint64_t totalBits = uint64_t(size) * 8;
    uint64_t usedBits = 0;
    LzwResult result;
    while (dst < full) {
        if (usedBits + uint64_t(codeSize) > totalBits) break;  // no end code: keep what came
        if (count < codeSize) {
            bits |= Load64(p) << count;
            p += (63 - count) >> 3;
            count |= 56;
        }
        const uint32_t code = uint32_t(bits) & mask;
        bits >>= codeSize;
        count -= codeSize;
        usedBits += uint64_t(codeSize);
        if (code == clear) {
            codeSize = minCodeSize + 1;
            mask = (1u << codeSize) - 1;
            next = clear + 2;
            havePrev = false;
            continue;
        }
        if (code == end) break;
        uint32_t length;
        if (code < next) {  // after a clear only literals are below `next`
            length = t.length[code];
            CopyString(dst, base + t.offset[code], length);
        } else if (code == next && havePrev) {  // the previous string and its own first byte
            length = prevLength + 1;
            CopyString(dst, base + prevOffset, prevLength);
            dst[prevLength] = base[prevOffset];
        } else {
            result.badCode = int(code);
            result.tableSize = int(next);
            break;
        }
        // The new code is the previous string and this one's first byte, which follow each other
        // in the output. A full table takes no more codes until a clear (a "deferred clear").
        if (havePrev && next < uint32_t(kMaxCodes)) {
            t.offset[next] = prevOffset;
            t.length[next] = static_cast<uint16_t>(prevLength + 1);
            ++next;
        }
        if (next == (1u << codeSize) && codeSize < 12) {
            ++codeSize;
            mask = (1u << codeSize) - 1;
        }
        prevOffset = uint32_t(dst - base);
        prevLength = length;
        havePrev = true;
        dst += length;
    }
    result.pixels = std::min(size_t(dst - out), pixels);
    return result;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Composition
// ---------------------------------------------------------------------------------------------

inline uint32_t PackRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t px[4] = {r, g, b, a};
    uint32_t v;
    std::memcpy(&v, px, 4);
    return v;
}

// The frame's palette as 256 RGBA words: see-through entries (its transparent index, and every
// index past the palette's end) are 0, the others opaque.
struct ColourTable {
    uint32_t rgba[256];
    bool opaque;  // every index the frame's codes can name is opaque
};

void BuildColourTable(const ImageBlock& image, ColourTable* table) {
    std::memset(table->rgba, 0, sizeof table->rgba);
    const int n = std::min(image.paletteSize, 256);
    for (int i = 0; i < n; ++i) {
        const uint8_t* c = image.palette + 3 * i;
        table->rgba[i] = PackRgba(c[0], c[1], c[2], 255);
    }
    if (image.control.transparent >= 0 && image.control.transparent < 256) table->rgba[image.control.transparent] = 0;
    const int reachable = std::min(1 << image.codeSize, 256);
    table->opaque = true;
    for (int i = 0; i < reachable; ++i) table->opaque = table->opaque && table->rgba[i] != 0;
}

// The canvas row of each row of the frame's data: top to bottom, or the four interlaced passes
// (every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1).
void DataRows(const ImageBlock& image, std::vector<int>* rows) {
    rows->clear();
    if (!image.interlaced) {
        for (int y = 0; y < image.h; ++y) rows->push_back(y);
        return;
    }
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < image.h; y += kStep[pass]) rows->push_back(y);
}

// Draws one row of indices: opaque colours replace the canvas, see-through ones leave it (or, with
// `overwrite`, make it see-through too).
void DrawRow(uint8_t* dst, const uint8_t* indices, int n, const ColourTable& table, bool overwrite) {
    if (table.opaque || overwrite) {
        for (int i = 0; i < n; ++i) std::memcpy(dst + 4 * i, &table.rgba[indices[i]], 4);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const uint32_t c = table.rgba[indices[i]];
        if (c != 0) std::memcpy(dst + 4 * i, &c, 4);
    }
}

// Decodes the frames of a walked file one after another onto their slots of a Picture (whose buffer
// has room reserved for them all), each slot starting as a copy of the one before with that frame's
// disposal applied.
class FrameComposer {
public:
    FrameComposer(std::string_view bytes, const GifFile& file, Picture* picture)
        : bytes_(reinterpret_cast<const uint8_t*>(bytes.data())), file_(file), pic_(picture),
          table_(std::make_unique<LzwTable>()) {}

    Status Frame(size_t i) {
        const ImageBlock& image = file_.images[i];
        const size_t pixels = size_t(image.w) * size_t(image.h);
        GatherData(image);
        indices_.resize(kLiteralBytes + pixels + kOutputSlack);
        LzwResult lzw = DecodeLzw(data_.data(), image.dataBytes, image.codeSize, indices_.data(), pixels, *table_);
        if (lzw.badCode >= 0)
            return Status::Fail("", "", FrameText(i) + " has LZW code " + std::to_string(lzw.badCode) +
                                            " beyond its table of " + std::to_string(lzw.tableSize) + " codes");
        ColourTable colours;
        BuildColourTable(image, &colours);
        // A frame that paints every pixel of the canvas opaquely needs nothing of the one before.
        const bool paintsAll = colours.opaque && lzw.pixels == size_t(pic_->width) * size_t(pic_->height);
        // The slots grow frame by frame within the capacity reserved for all, so the fresh memory a
        // frame takes is first written (zeroed) just before the frame is drawn on it, while in cache.
        pic_->rgba.resize(pic_->frameBytes() * (i + 1));
        uint8_t* canvas = pic_->rgba.data() + pic_->frameBytes() * i;
        if (i > 0 && !(paintsAll && !Restores(image))) {
            std::memcpy(canvas, canvas - pic_->frameBytes(), pic_->frameBytes());
            const ImageBlock& before = file_.images[i - 1];
            if (Restores(before)) Restore(before, canvas);  // still with the frame before's rows
        }
        drawn_ = lzw.pixels;
        DataRows(image, &rows_);
        if (Restores(image)) Save(image, canvas);
        if (i == 0) FillBackground(canvas);
        const uint8_t* indices = indices_.data() + kLiteralBytes;
        ForDrawnRows(image, [&](size_t row, size_t at, int n) {
            DrawRow(canvas + row, indices + at, n, colours, /*overwrite=*/i == 0);
        });
        const int delayMs = image.control.delayCentis * 10;
        pic_->delaysMs[i] = delayMs < kMinDelayMs ? kDefaultDelayMs : delayMs;
        return Status();
    }

private:
    static bool Restores(const ImageBlock& image) { return image.control.disposal == 2 || image.control.disposal == 3; }

    // The sub-blocks' bytes in one run, followed by zeros for the bit reader's 8-byte loads.
    void GatherData(const ImageBlock& image) {
        data_.resize(image.dataBytes + kInputPadding);
        size_t at = image.dataAt, out = 0;
        for (size_t len = bytes_[at++]; len != 0; len = bytes_[at++]) {
            std::memcpy(data_.data() + out, bytes_ + at, len);
            out += len;
            at += len;
        }
        std::memset(data_.data() + out, 0, kInputPadding);
    }

    // Calls `draw(canvasByte, dataOffset, count)` for each run of pixels the frame's data reached,
    // in the data's row order (the last run may stop mid-row when the data ended early). It works on
    // the frame decoded last, whose rows and count are still held.
    template <class Draw>
    void ForDrawnRows(const ImageBlock& image, Draw draw) const {
        const size_t w = size_t(image.w);
        for (size_t r = 0; r < rows_.size() && r * w < drawn_; ++r) {
            const int n = int(std::min(w, drawn_ - r * w));
            draw(((size_t(image.y) + size_t(rows_[r])) * size_t(pic_->width) + size_t(image.x)) * 4, r * w, n);
        }
    }

    // What lies under the pixels this frame draws, kept for its disposal.
    void Save(const ImageBlock& image, const uint8_t* canvas) {
        saved_.resize(size_t(image.w) * size_t(image.h) * 4);
        ForDrawnRows(image, [&](size_t row, size_t at, int n) {
            std::memcpy(saved_.data() + at * 4, canvas + row, size_t(n) * 4);
        });
    }
    // Disposal of the frame before (called while its rows and count are still held): its pixels go
    // back to what was under them.
    void Restore(const ImageBlock& before, uint8_t* canvas) {
        ForDrawnRows(before, [&](size_t row, size_t at, int n) {
            std::memcpy(canvas + row, saved_.data() + at * 4, size_t(n) * 4);
        });
    }

    // The first frame: what it does not cover takes the background colour, when the file names one.
    void FillBackground(uint8_t* canvas) {
        if (file_.background <= 0) return;
        uint32_t colour = PackRgba(0, 0, 0, 255);
        if (file_.palette && file_.background < file_.paletteSize) {
            const uint8_t* c = file_.palette + 3 * file_.background;
            colour = PackRgba(c[0], c[1], c[2], 255);
        }
        const size_t n = size_t(pic_->width) * size_t(pic_->height);
        for (size_t i = 0; i < n; ++i) std::memcpy(canvas + 4 * i, &colour, 4);
    }

    const uint8_t* bytes_;
    const GifFile& file_;
    Picture* pic_;
    std::unique_ptr<LzwTable> table_;
    std::vector<uint8_t> data_;     // the frame's image data in one run
    std::vector<uint8_t> indices_;  // the literal run, then the frame's indices
    std::vector<uint8_t> saved_;    // under the last frame that restores, in its data order
    std::vector<int> rows_;         // canvas row of each data row of the frame being drawn
    size_t drawn_ = 0;              // indices the frame's data gave
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Entry points
// ---------------------------------------------------------------------------------------------

Result<GifLayout> ReadGifLayout(std::string_view bytes, const std::string& source, int maxFrames) {
    Result<GifFile> file = WalkGif(bytes, source, maxFrames, 0);
    if (!file) return file.status();
    return GifLayout{file->width, file->height, int(file->images.size())};
}

Result<Picture> DecodeGif(std::string_view bytes, const std::string& source, const PictureLimits& limits) {
    return gif::Decode(bytes, source, limits, false);
}

Result<Picture> gif::Decode(std::string_view bytes, const std::string& source, const PictureLimits& limits,
                            bool firstFrameOnly) {
    Result<GifFile> file = WalkGif(bytes, source, firstFrameOnly ? 1 : limits.maxFrames, firstFrameOnly ? 1 : 0);
    if (!file) return file.status();
    Problem problem;
    if (!CheckPictureSize(file->width, file->height, limits, source, &problem)) return problem;
    Picture pic;
    pic.width = file->width;
    pic.height = file->height;
    const size_t frames = file->images.size();
    if (pic.frameBytes() * frames > limits.maxDecodedBytes)
        return Bad(source, "GIF of " + std::to_string(frames) + " frames at " + SizeText(pic.width, pic.height) +
                               " is too large to decode");
    pic.rgba.reserve(pic.frameBytes() * frames);
    pic.delaysMs.resize(frames);
    FrameComposer composer(bytes, *file, &pic);
    for (size_t i = 0; i < frames; ++i) {
        Status frame = composer.Frame(i);
        if (!frame) return Bad(source, frame.problem().message);
    }
    if (firstFrameOnly) pic.delaysMs = {0};  // a still, as the other still pictures
    return pic;
}

}  // namespace hr
