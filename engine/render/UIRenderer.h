#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/Result.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/UIBatchBuilder.h"

namespace engine {

// Draws the UI draw list over the scene through one 2D batch: shapes from
// distance functions, bitmaps, distance-field and colour glyphs from the UI
// text engine's atlases, scratch masks. Needs a current GL context.
class UIRenderer {
public:
    static Result<std::unique_ptr<UIRenderer>> Create(GlslDialect dialect);
    ~UIRenderer();

    // Brings the draw list up to date and draws it into the current viewport,
    // which shows `screenSize` pixels.
    void Render(glm::vec2 screenSize, RenderStats& stats);

    const UIBatchBuilder& builder() const { return builder_; }

private:
    struct Gpu;
    UIRenderer();
    Status Init(GlslDialect dialect);

    std::unique_ptr<Gpu> gpu_;
    UIBatchBuilder builder_;
    uint64_t builtVersion_ = static_cast<uint64_t>(-1);
};

}  // namespace engine
