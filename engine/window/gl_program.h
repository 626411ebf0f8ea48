#pragma once
// A linked GLSL program made from a vertex and a fragment shader. Needs a
// current GL context for its whole life.
//
// Shader sources carry no #version line: build() puts the header of the
// context's language in front ("#version 330 core" on desktop GL,
// "#version 300 es" with high float precision on GLES 3 / WebGL 2), then one
// "#define NAME" line per entry of `defines`, so one source makes variants
// (a skinned vertex stage, a shadow-only pass) without copies. Sources use
// only what both languages share.
#include <initializer_list>
#include <string>

namespace Kelvane::Engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // The version line and precision statements every shader starts with.
    static const char* languageHeader();

    // False with the compiler's or linker's log in `error`.
    bool build(const std::string& vertexSource, const std::string& fragmentSource, std::string& error,
               std::initializer_list<const char*> defines = {});
    unsigned id() const { return program_; }
    int uniform(const char* name) const;
    void use() const;

private:
    unsigned program_ = 0;
};

}  // namespace Kelvane::Engine
