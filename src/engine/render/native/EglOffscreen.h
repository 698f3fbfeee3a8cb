// Drawing without a display: an EGL surfaceless context (Mesa's EGL_PLATFORM_SURFACELESS_MESA)
// with OpenGL ES 3 and a framebuffer object to draw into and read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Status.h"

namespace hr {

class EglOffscreen {
public:
    EglOffscreen() = default;
    ~EglOffscreen();
    EglOffscreen(const EglOffscreen&) = delete;
    EglOffscreen& operator=(const EglOffscreen&) = delete;

    /// Makes the context current and a `width` x `height` colour and depth target bound; a problem
    /// when EGL or GLES 3 is not to be had.
    Status Create(int width, int height);
    /// Re-sizes the target (keeps the context).
    Status Resize(int width, int height);
    /// Binds the target as the draw framebuffer.
    void Bind();
    /// Waits for the drawing and reads the target: RGBA8, rows from the top.
    std::vector<uint8_t> ReadPixels();
    int width() const { return width_; }
    int height() const { return height_; }
    /// The GL renderer's name ("llvmpipe (LLVM ...)").
    std::string rendererName() const;

private:
    void DestroyTarget();
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

/// Writes RGBA8 pixels (rows from the top) as a PNG; a problem when it cannot.
Status WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace hr
