#pragma once

#include <cstdint>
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

    // Draws into framebuffer 0's viewport (x, y, w, h).
    void Render(const SceneView& view, const int viewport[4], RenderStats& stats);
    // Only the first half of Render: batches the active Renderables for
    // `view` and a viewport `viewportHeight` pixels high (nearest first, each
    // at its level of detail) and draws the shadow map. Framebuffer 0 is
    // bound again afterwards.
    void RenderShadowMap(const SceneView& view, int viewportHeight, RenderStats& stats);

    const InstanceBatcher& batcher() const { return batcher_; }
    // Triangles the last shadow map was drawn with, proxies counted.
    int64_t lastShadowTriangles() const { return shadowTriangles_; }

private:
    struct Gpu;
    SceneRenderer();
    Status Init(GlslDialect dialect);
    static glm::mat4 LightViewProj();

    std::unique_ptr<Gpu> gpu_;
    InstanceBatcher batcher_;
    int64_t shadowTriangles_ = 0;
};

}  // namespace engine
