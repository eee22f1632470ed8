#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Result.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

// Steps and draws every active ParticleEmitter: camera-facing quads with
// procedural sprites, depth-tested against the scene without writing depth,
// one instanced draw call per blend mode in use (alpha first, then additive).
// Needs a current GL 3.3 (or ES 3.0) context for its whole life.
class ParticleRenderer {
public:
    // Fails when the shader does not build.
    static Result<std::unique_ptr<ParticleRenderer>> Create(GlslDialect dialect);
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    // Steps the emitters by this frame's game time (once per frame however
    // often the frame is drawn, so a paused game holds them still), then
    // draws them into framebuffer 0's viewport (x, y, w, h) over a scene
    // already drawn from `view`. Counts its draws in stats.particleDrawCalls
    // and stats.sceneDrawCalls.
    void Render(const SceneView& view, const int viewport[4], RenderStats& stats);

    // Render with the process's particle renderer for the current context,
    // made on first use and made again when the context has changed. A shader
    // that does not build is logged once; particles are then never drawn.
    static void RenderCurrent(GlslDialect dialect, const SceneView& view, const int viewport[4],
                              RenderStats& stats);

    // Steps every active emitter by `dt` seconds. Only the renderer steps
    // emitters, right before it draws them.
    static void StepAll(float dt);

private:
    struct Gpu;
    ParticleRenderer();
    Status Init(GlslDialect dialect);
    // Whether this renderer's GL objects belong to the current context.
    bool OwnsCurrentContext() const;

    std::unique_ptr<Gpu> gpu_;
};

}  // namespace engine
