// The GIF coder. LZW with variable code sizes, as GIF decoders read it: the code size grows when the
// next free code reaches a power of two, and a clear code restarts the table once it holds 4096
// (at once, or after a number of codes written with the full table: a "deferred clear").
#include "GifWriter.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace hr::tools {
namespace {

void U16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// Packs codes LSB first and cuts them into sub-blocks of at most 255 bytes.
struct BitSink {
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    void Put(int code, int size) {
        bits |= static_cast<uint32_t>(code) << count;
        count += size;
        while (count >= 8) {
            bytes += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    }
    std::string Blocks() {
        if (count > 0) bytes += static_cast<char>(bits & 0xFF);
        return GifWriter::SubBlocks(bytes);
    }
};

int TableBits(size_t colours) {
    int bits = 1;
    while ((size_t(1) << bits) < colours) ++bits;
    return bits;
}

void Palette(std::string& out, std::vector<Rgb> palette, int bits) {
    palette.resize(size_t(1) << bits);
    for (const Rgb& c : palette) out += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
}

}  // namespace

GifWriter::GifWriter(int width, int height, std::vector<Rgb> palette)
    : width_(width), height_(height), palette_(std::move(palette)) {
    if (width < 1 || height < 1 || width > 65535 || height > 65535) throw std::invalid_argument("GIF size");
    if (palette_.size() < 2 || palette_.size() > 256) throw std::invalid_argument("GIF palette size");
    tableBits_ = TableBits(palette_.size());
    out_ = "GIF89a";
    U16(out_, width_);
    U16(out_, height_);
    out_ += static_cast<char>(0x80 | ((tableBits_ - 1) << 4) | (tableBits_ - 1));
    out_ += '\0';  // background colour
    out_ += '\0';  // aspect
    Palette(out_, palette_, tableBits_);
    // Loop for ever (the NETSCAPE2.0 application extension).
    out_ += "\x21\xFF\x0BNETSCAPE2.0";
    out_ += {'\x03', '\x01', '\0', '\0', '\0'};
}

void GifWriter::AddFrame(const std::vector<uint8_t>& indices, int delayCentis) {
    GifFrame f;
    f.indices = indices;
    f.w = width_;
    f.h = height_;
    f.delayCentis = delayCentis;
    AddFrame(f);
}

void GifWriter::AddFrame(const GifFrame& f) {
    if (f.w < 1 || f.h < 1 || size_t(f.w) * size_t(f.h) != f.indices.size()) throw std::invalid_argument("GIF frame");
    WriteHeaders(f);
    int bits = f.palette.empty() ? tableBits_ : TableBits(f.palette.size());
    out_ += EncodeImageData(f.interlaced ? Interlace(f.indices, f.w, f.h) : f.indices, std::max(2, bits),
                            f.deferredCodes);
}

void GifWriter::AddRawFrame(const GifFrame& f, const std::string& imageData) {
    WriteHeaders(f);
    out_ += imageData;
}

void GifWriter::SetBackground(int index) { out_[11] = static_cast<char>(index); }

void GifWriter::WriteHeaders(const GifFrame& f) {
    if (f.control) {
        out_ += "\x21\xF9\x04";
        int flags = ((f.disposal & 7) << 2) | (f.transparentIndex >= 0 ? 1 : 0);
        out_ += static_cast<char>(flags);
        U16(out_, f.delayCentis);
        out_ += static_cast<char>(f.transparentIndex >= 0 ? f.transparentIndex : 0);
        out_ += '\0';
    }
    out_ += '\x2C';
    U16(out_, f.x);
    U16(out_, f.y);
    U16(out_, f.w);
    U16(out_, f.h);
    if (!f.palette.empty() && (f.palette.size() < 2 || f.palette.size() > 256))
        throw std::invalid_argument("GIF local palette size");
    int bits = f.palette.empty() ? 0 : TableBits(f.palette.size());
    out_ += static_cast<char>((bits ? 0x80 | (bits - 1) : 0) | (f.interlaced ? 0x40 : 0));
    if (bits) Palette(out_, f.palette, bits);
}

std::vector<uint8_t> GifWriter::Interlace(const std::vector<uint8_t>& indices, int w, int h) {
    std::vector<uint8_t> out;
    out.reserve(indices.size());
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < h; y += step[pass])
            out.insert(out.end(), indices.begin() + long(y) * w, indices.begin() + long(y + 1) * w);
    return out;
}

std::string GifWriter::SubBlocks(const std::string& bytes) {
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += 255) {
        size_t n = std::min<size_t>(255, bytes.size() - at);
        out += static_cast<char>(n);
        out.append(bytes, at, n);
    }
    out += '\0';
    return out;
}

std::string GifWriter::Finish() {
    std::string out = out_;
    out += '\x3B';
    return out;
}

std::string GifWriter::EncodeImageData(const std::vector<uint8_t>& indices, int minCodeSize, int deferredCodes) {
    const int clear = 1 << minCodeSize, end = clear + 1;
    BitSink sink;
    std::unordered_map<uint32_t, int> table;  // (prefix code << 8 | next index) -> code
    int codeSize = minCodeSize + 1, next = end + 1;
    int codesSinceFull = 0;  // codes written while the table is full
    sink.Put(clear, codeSize);
    if (indices.empty()) {
        sink.Put(end, codeSize);
        return std::string(1, static_cast<char>(minCodeSize)) + sink.Blocks();
    }
    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        uint32_t key = (static_cast<uint32_t>(prefix) << 8) | indices[i];
        auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        sink.Put(prefix, codeSize);
        // The reader widens its codes once its next free code reaches a power of two.
        if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
        if (next < 4096) {
            table[key] = next++;
        } else if (deferredCodes < 0 || codesSinceFull++ < deferredCodes) {
            // A full table: the codes go on at 12 bits with no new strings until the clear.
        } else {
            sink.Put(clear, codeSize);
            table.clear();
            codeSize = minCodeSize + 1;
            next = end + 1;
            codesSinceFull = 0;
        }
        prefix = indices[i];
    }
    sink.Put(prefix, codeSize);
    if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
    sink.Put(end, codeSize);
    return std::string(1, static_cast<char>(minCodeSize)) + sink.Blocks();
}

}  // namespace hr::tools
