#pragma once

#include <glm/vec4.hpp>

#include "engine/ui/UIDrawCommand.h"
#include "engine/ui/text/Image.h"

namespace engine::ui {

class Sprite;

struct SpriteRasterOptions {
    // Multiplies every pixel (straight alpha).
    glm::vec4 tint{1.f};
    // Image pixels per canvas unit: the box is width / ppu by height / ppu
    // canvas units, so corner radii and thicknesses scale with it.
    float pixelsPerUnit = 1.f;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.f;
    bool fillClockwise = true;
};

// Draws sprites on the CPU the way the renderer's shader does, for headless
// screenshots and tests.
class SpriteRasterizer {
public:
    static constexpr int kMaxSide = 8192;

    // A width x height RGBA image of the sprite filling it (null sprite: a
    // plain rectangle). Sides are clamped to 1..kMaxSide.
    static text::Image Rasterize(const Sprite* sprite, int width, int height,
                                 const SpriteRasterOptions& options = {});
};

}  // namespace engine::ui
