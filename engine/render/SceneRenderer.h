#pragma once

#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Result.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

// The view the scene is drawn from.
struct SceneView {
    glm::mat4 view{1.f};
    glm::mat4 projection{1.f};
    glm::vec3 eye{0.f};
};

// Draws the active Renderables: a shadow map from the one warm key light,
// then the lit pass, each mesh's instances in one instanced draw call.
// Needs a current GL 3.3 (or ES 3.0) context for its whole life.
class SceneRenderer {
public:
    // Fails when a shader does not build or the shadow target is incomplete.
    static Result<std::unique_ptr<SceneRenderer>> Create(GlslDialect dialect);
    ~SceneRenderer();

    // Draws into the bound framebuffer's current viewport (x, y, w, h).
    void Render(const SceneView& view, const int viewport[4], RenderStats& stats);

    const InstanceBatcher& batcher() const { return batcher_; }

private:
    struct Gpu;
    SceneRenderer();
    Status Init(GlslDialect dialect);

    std::unique_ptr<Gpu> gpu_;
    InstanceBatcher batcher_;
};

}  // namespace engine
