// Shader program building and GL error reporting.
#include "render/gl/GlApi.h"

#include <vector>

namespace hr::gl {
namespace {

// The driver's message about a shader or a program that failed.
template <class GetIv, class GetLog>
std::string InfoLog(GLuint object, GetIv getiv, GetLog getlog) {
    GLint length = 0;
    getiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing NUL. An object with no log reports 0, and the minimum
    // of one byte then leaves a valid empty C string to return.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    getlog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// Returns a shader the caller must delete, or 0 after deleting it here. The log is written only on
// failure, and has to be read before the shader is deleted.
GLuint Compile(GLenum kind, const char* source, std::string* log) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    *log = InfoLog(s, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(s);
    return 0;
}

}  // namespace

// The caller owns the returned program. Each failure path first deletes the GL objects made so
// far, so a failed build leaves none behind.
Result<GLuint> BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, &log);
    if (!vs) return Status::Fail("", std::string(name) + " vertex shader", log);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, &log);
    if (!fs) {
        glDeleteShader(vs);
        return Status::Fail("", std::string(name) + " fragment shader", log);
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A deleted shader that is still attached is only marked, and goes away with the program.
    // Doing it here covers both the linked and the failed case.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    Status failed = Status::Fail("", std::string(name) + " program", InfoLog(p, glGetProgramiv, glGetProgramInfoLog));
    glDeleteProgram(p);
    return failed;
}

std::string TakeErrors() {
    std::string out;
    // Each glGetError call hands back one flag and clears it, so several may be waiting. The cap
    // of 16 ends the loop even if the context reports an error on every call.
    for (int i = 0; i < 16; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        const char* n = e == GL_INVALID_ENUM ? "GL_INVALID_ENUM"
                        : e == GL_INVALID_VALUE ? "GL_INVALID_VALUE"
                        : e == GL_INVALID_OPERATION ? "GL_INVALID_OPERATION"
                        : e == GL_OUT_OF_MEMORY ? "GL_OUT_OF_MEMORY"
                        : e == GL_INVALID_FRAMEBUFFER_OPERATION ? "GL_INVALID_FRAMEBUFFER_OPERATION"
                                                                : "GL error";
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

}  // namespace hr::gl
