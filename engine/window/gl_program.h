#pragma once
// A linked GLSL program made from a vertex and a fragment shader. Needs a
// current GL context for its whole life.
#include <string>

namespace Kelvane::Engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with the compiler's or linker's log in `error`.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
    unsigned id() const { return program_; }
    int uniform(const char* name) const;
    void use() const;

private:
    unsigned program_ = 0;
};

}  // namespace Kelvane::Engine
