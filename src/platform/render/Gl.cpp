/*
 * Compiles and links shader programs and streams vertex data into a buffer. build_program() runs
 * compile() for each stage and returns 0 with the log in `error` at the first failure, deleting
 * what it had made. StreamBuffer creates its buffer on the first upload, so id() is 0 until then.
 */
#include "platform/render/Gl.h"

#include <string>
#include <vector>

namespace render {

namespace {

GLuint compile(GLenum stage, const char* name, const char* source, const std::string& defines,
               std::string& error) {
    const GLuint s = glCreateShader(stage);
    // The #version line must come first in GLSL, so the defines go after it.
    const char* parts[] = {shader_header(), defines.c_str(), source};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte, so data() is a valid empty string when there is no log.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(s, length, nullptr, log.data());
    error = std::string("shader \"") + name + "\" (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            ") does not compile:\n" + log.data();
    glDeleteShader(s);
    return 0;
}

}  // namespace

const char* shader_header() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n";
}

GLuint build_program(const char* name, const char* vertex, const char* fragment, std::string& error,
                     const std::string& defines) {
    const GLuint vs = compile(GL_VERTEX_SHADER, name, vertex, defines, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, name, fragment, defines, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked here and goes away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    GLint length = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetProgramInfoLog(p, length, nullptr, log.data());
    error = std::string("shader \"") + name + "\" does not link:\n" + log.data();
    glDeleteProgram(p);
    return 0;
}

StreamBuffer::~StreamBuffer() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

void StreamBuffer::upload(const void* data, std::size_t bytes) {
    if (!buffer_) glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Grows with room to spare: 10000 bytes reserve 10000 + 5000 + 1024 = 16024, so small
    // increases keep the same size.
    if (bytes > capacity_) capacity_ = bytes + bytes / 2 + 1024;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace render
