// The surfaceless EGL context and its framebuffer object, and PNG output.
#include "render/native/EglOffscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace hr {
namespace {

// Has to be called straight after the failing EGL call, as eglGetError reports the latest call on
// this thread and resets the error.
std::string EglError(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, eglGetError());
    return buf;
}

}  // namespace

// The order matters: deleting the target needs the context still current, the context is released
// before it is destroyed, and the display goes last. After a Create that failed before the context
// was made, just the display is closed.
EglOffscreen::~EglOffscreen() {
    if (!display_) return;
    auto dpy = static_cast<EGLDisplay>(display_);
    if (context_) {
        DestroyTarget();
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(dpy, static_cast<EGLContext>(context_));
    }
    eglTerminate(dpy);
}

// The display and the context are stored as soon as each exists, so the destructor can clean up
// after a failure at any later step.
Status EglOffscreen::Create(int width, int height) {
    // Without a display this asks for the client extensions; the result is null where EGL does not
    // support that query.
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExts || !std::strstr(clientExts, "EGL_MESA_platform_surfaceless")) 
        return Status::Fail("", "", "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); install Mesa's libegl-mesa0");
    // An extension function has to be looked up at run time.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) 
        return Status::Fail("", "", "EGL lacks eglGetPlatformDisplayEXT");
    EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) 
        return Status::Fail("", "", EglError("eglInitialize on the surfaceless platform"));
    display_ = dpy;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) 
        return Status::Fail("", "", EglError("eglBindAPI(GLES)"));
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                    EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // A surfaceless context needs no surface type; without any matching config take none at all.
    EGLConfig chosen = nullptr;
    // eglChooseConfig can succeed and still find nothing, so the count is checked as well.
    if (eglChooseConfig(dpy, configAttribs, &config, 1, &count) && count > 0) chosen = config;
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, chosen, EGL_NO_CONTEXT, contextAttribs);
    if (ctx == EGL_NO_CONTEXT) 
        return Status::Fail("", "", EglError("eglCreateContext(GLES 3.0)"));
    context_ = ctx;
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) 
        return Status::Fail("", "", EglError("eglMakeCurrent without a surface"));
    // Comes last because GL objects can be made only with a context current.
    return Resize(width, height);
}

void EglOffscreen::DestroyTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second call harmless and tell the next one that there is nothing to
    // delete.
    fbo_ = color_ = depth_ = 0;
}

Status EglOffscreen::Resize(int width, int height) {
    // Checked before anything is released, so a refused size leaves the present target as it was.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) 
        return Status::Fail("", "", "picture size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range (1..8192)");
    DestroyTarget();
    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    // Depth and stencil share one packed renderbuffer, attached to both points at once.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // On failure the new objects stay recorded, and the next Resize or the destructor deletes
    // them.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) 
        return Status::Fail("", "", "the offscreen framebuffer is incomplete");
    return {};
}

void EglOffscreen::Bind() { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

std::vector<uint8_t> EglOffscreen::ReadPixels() {
    // The cast comes first so that the whole product is worked out in size_t.
    std::vector<uint8_t> bottomUp(size_t(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL reads from the bottom row up; pictures go top down.
    std::vector<uint8_t> out(bottomUp.size());
    const size_t row = size_t(width_) * 4;
    // In a picture 4 rows high, output row 0 comes from GL's row 3 and row 3 from GL's row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&out[size_t(y) * row], &bottomUp[size_t(height_ - 1 - y) * row], row);
    // The window shows the picture opaque whatever alpha blending left behind; so does the file.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

// glGetString gives null when no context is current, which becomes an empty name here.
std::string EglOffscreen::rendererName() const {
    const GLubyte* s = glGetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}

Status WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The size check comes first so that the writer never reads past the end of a short buffer;
    // bytes beyond the picture are ignored.
    if (rgba.size() < size_t(width) * height * 4 || !stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) 
        return Status::Fail(path, "", "the picture cannot be written");
    return {};
}

}  // namespace hr
