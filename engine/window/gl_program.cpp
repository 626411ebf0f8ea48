/*
 * Compiles a vertex and a fragment shader from source, links them and owns the resulting program.
 * build() puts the language header and the defines in front of both sources, and passes on the
 * first log it meets as the error. uniform() and use() work on the program of the last successful
 * build().
 */
#include "engine/window/gl_program.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace Kelvane::Engine {

namespace {

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so an empty log still reads as a terminated string.
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return text.data();
}

// Returns 0 on failure, a name glCreateShader does not give to a shader it made.
GLuint compile(GLenum kind, const std::string& text, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + shaderLog(shader);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

const char* GlProgram::languageHeader() {
#if defined(__EMSCRIPTEN__) || defined(KELVANE_GLES)
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
    return "#version 330 core\n";
#endif
}

bool GlProgram::build(const std::string& vertexSource, const std::string& fragmentSource, std::string& error,
                      std::initializer_list<const char*> defines) {
    std::string prefix = languageHeader();
    // Defines follow the header because GLSL wants #version before other code.
    for (const char* d : defines) prefix += std::string("#define ") + d + "\n";
    GLuint vs = compile(GL_VERTEX_SHADER, prefix + vertexSource, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, prefix + fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are just marked here and go away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
        glGetProgramInfoLog(p, length, nullptr, text.data());
        error = std::string("link: ") + text.data();
        glDeleteProgram(p);
        return false;
    }
    // The old program is dropped after the new one has linked, so a failed rebuild leaves it
    // usable.
    if (program_) glDeleteProgram(program_);
    program_ = p;
    return true;
}

int GlProgram::uniform(const char* name) const { return glGetUniformLocation(program_, name); }

void GlProgram::use() const { glUseProgram(program_); }

}  // namespace Kelvane::Engine
