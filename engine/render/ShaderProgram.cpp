/*
 * Turns two GLSL bodies into a linked GL program and owns its handle. Build puts the dialect's
 * prefix before both bodies, compiles vertex then fragment, links, and on failure deletes the GL
 * objects made so far before returning the log as an error. The handle then moves with the object,
 * 0 meaning no program.
 */
#include "engine/render/ShaderProgram.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <epoxy/gl.h>

namespace engine {
namespace {

// Returns a shader the caller must delete; on failure it is deleted here, after its log has been
// read.
Result<GLuint> Compile(GLenum stage, const std::string& source, std::string_view name) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so log.data() is a valid empty string even when GL reports a log
    // length of 0.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteShader(shader);
    return Error{std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                 " shader does not compile: " + log.data()};
}

}  // namespace

// GLSL wants #version ahead of any other statement, so bodies must not carry their own. ES has no
// default precision for fragment floats or for these two sampler types.
std::string ShaderProgram::Prefix(GlslDialect dialect) {
    if (dialect == GlslDialect::Es300)
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision mediump sampler2DArray;\n"
               "precision mediump sampler2DShadow;\n";
    return "#version 330 core\n";
}

Result<ShaderProgram> ShaderProgram::Build(std::string_view name, std::string_view vertexBody,
                                           std::string_view fragmentBody, GlslDialect dialect) {
    const std::string prefix = Prefix(dialect);
    auto vs = Compile(GL_VERTEX_SHADER, prefix + std::string(vertexBody), name);
    if (!vs)
        return vs.error();
    auto fs = Compile(GL_FRAGMENT_SHADER, prefix + std::string(fragmentBody), name);
    if (!fs) {
        glDeleteShader(vs.value());
        return fs.error();
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs.value());
    glAttachShader(program, fs.value());
    glLinkProgram(program);
    // Attached shaders are only flagged for deletion; GL frees them with the program, so this is
    // right whether or not linking worked.
    glDeleteShader(vs.value());
    glDeleteShader(fs.value());
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteProgram(program);
        return Error{std::string(name) + " program does not link: " + log.data()};
    }
    return ShaderProgram(program);
}

// The source is left at 0, so its destructor deletes nothing.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    if (this != &other) {
        if (id_)
            glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

ShaderProgram::~ShaderProgram() {
    if (id_)
        glDeleteProgram(id_);
}

int ShaderProgram::Uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

void ShaderProgram::Use() const {
    glUseProgram(id_);
}

}  // namespace engine
