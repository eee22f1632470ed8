#pragma once

#include "engine/ui/text/GlyphCache.h"
#include "engine/ui/text/Image.h"
#include "engine/ui/text/TextLayout.h"

namespace engine::text {

struct RasterizeOptions {
    // Image size; 0 takes the layout box plus `padding` on every side.
    int width = 0;
    int height = 0;
    int padding = 2;
    // Where the layout box's top-left lands, added to the padding.
    float originX = 0.0f;
    float originY = 0.0f;
    Rgba8 background{0, 0, 0, 0};
    // Outline around every outline glyph, in pixels; 0 for none. Distance
    // fields reach SdfSpread() * size / SdfPixels() pixels, wider is cut there.
    float outlineWidth = 0.0f;
    Rgba8 outlineColor{0, 0, 0, 255};
};

// Draws a laid-out text on the CPU from the glyph atlases, the way the GPU
// text shader does: distance-field coverage with an optional outline, and
// colour glyphs as they are. For tests and screenshots of headless runs.
class TextRasterizer {
public:
    static constexpr int kMaxImageSide = 8192;

    // Image sides are clamped to 1..kMaxImageSide.
    static Image RasterizeToImage(const TextLayout& layout, GlyphCache& glyphs,
                                  const RasterizeOptions& options = {});
};

}  // namespace engine::text
