// An animated GIF played frame by frame: the stream keeps the file's bytes and what its blocks say
// (where each frame's data lies, its delay, disposal and palette), and composes each frame onto one
// canvas when it is due, as the file's disposal modes say. An animation of any length holds one
// canvas, the one buffer its disposals restore from, the frame's palette indices and its file.
// Opening checks the whole file (its blocks, its size against the limits, and every frame's LZW
// codes), so every frame of a stream that opened decodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/PictureDecode.h"

namespace hr {
namespace gif {
class Animation;  // the walked file and the composer's buffers (GifStream.cpp)
}

class GifStream {
public:
    /// Walks and checks `bytes`, which the stream keeps. The problem names `source` (the address).
    static Result<GifStream> Open(std::string bytes, const std::string& source, const PictureLimits& limits = {});

    GifStream(GifStream&&) noexcept;
    GifStream& operator=(GifStream&&) noexcept;
    ~GifStream();

    int width() const;
    int height() const;
    int frameCount() const;
    /// Per frame, in ms; delays under 20 ms (many files say 0) are shown as 100 ms, as browsers do.
    const std::vector<int>& delaysMs() const;
    /// The frame on the canvas; -1 until the first is composed.
    int frameIndex() const;

    /// Composes the next frame: frame 0 after opening, and frame 0 again, on a cleared canvas, after
    /// the last.
    void Next();
    /// Composes frames in order up to `index` (0 <= index < frameCount()), starting again from a
    /// cleared canvas when `index` lies before the frame shown. The frame shown costs nothing.
    void Frame(int index);

    /// The composed frame: width * height RGBA8 pixels, rows from the top (null before the first).
    const uint8_t* canvas() const;
    size_t frameBytes() const { return size_t(width()) * size_t(height()) * 4; }
    /// What the stream keeps while it plays: its file, canvas, restore buffer and decoding buffers.
    size_t heldBytes() const;

private:
    explicit GifStream(std::unique_ptr<gif::Animation> animation);
    std::unique_ptr<gif::Animation> a_;
};

}  // namespace hr
