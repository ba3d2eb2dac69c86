#pragma once
// OpenGL helpers shared by the renderer's parts. The shaders are written in a dialect that
// compiles as GLSL 3.30 core and as GLSL ES 3.00: only the #version line differs.

#include <epoxy/gl.h>

#include <string>

namespace render {

// A linked program, or 0 with `error` holding the stage's compile or link log. `defines`
// (lines of "#define NAME") go between the #version line and both stages' sources.
GLuint build_program(const char* name, const char* vertex, const char* fragment, std::string& error,
                     const std::string& defines = {});
// The #version line for this context.
const char* shader_header();

// A growable vertex buffer written once a frame. Each upload takes fresh storage, so writing it
// never waits for the driver to finish drawing from the previous contents.
class StreamBuffer {
public:
    ~StreamBuffer();
    void upload(const void* data, std::size_t bytes);
    GLuint id() const { return buffer_; }

private:
    GLuint buffer_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace render
