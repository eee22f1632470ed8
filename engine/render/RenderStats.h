#pragma once

#include <cstdint>

namespace engine {

// What one rendered frame cost the GL.
struct RenderStats {
    int drawCalls = 0;  // every glDraw* call of the frame
    int shadowDrawCalls = 0;
    int sceneDrawCalls = 0;
    int uiDrawCalls = 0;
    int instances = 0;
    int64_t triangles = 0;
    int uiQuads = 0;
    // Particle sprites drawn, and their draw calls (counted in sceneDrawCalls
    // too).
    int particles = 0;
    int particleDrawCalls = 0;
};

}  // namespace engine
