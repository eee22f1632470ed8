#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// Which GLSL the shaders are compiled as. Shader bodies are written once in
// the common subset of GLSL 3.30 core and GLSL ES 3.00; only the first lines
// differ.
enum class GlslDialect : uint8_t { Desktop330, Es300 };

// A linked GL program. Needs a current GL context for every call; move-only.
class ShaderProgram {
public:
    // The version line and precision statements put before a body.
    static std::string Prefix(GlslDialect dialect);

    // Compiles and links; the error names the stage and carries the GL log.
    static Result<ShaderProgram> Build(std::string_view name, std::string_view vertexBody,
                                       std::string_view fragmentBody, GlslDialect dialect);

    ShaderProgram() = default;
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

    uint32_t id() const { return id_; }
    // -1 when the program has no active uniform of that name.
    int Uniform(const char* name) const;
    void Use() const;

private:
    explicit ShaderProgram(uint32_t id) : id_(id) {}
    uint32_t id_ = 0;
};

}  // namespace engine
