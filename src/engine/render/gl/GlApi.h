// The one place the GLES3 headers come in (WebGL2 in the browser is the same API), and small
// helpers for shader programs and GL errors.
#pragma once

#include <GLES3/gl3.h>

#include <string>

#include "core/Status.h"

namespace hr::gl {

/// Compiles and links a program, or the problem with the compiler's log.
Result<GLuint> BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

/// The GL error names of everything raised since the last call, "" when none.
std::string TakeErrors();

}  // namespace hr::gl
