#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Result.h"
#include "engine/ui/text/FontLibrary.h"

namespace engine::text {

// A rendered glyph. (left, top) is the bitmap's top-left corner relative to
// the pen position on the baseline, in pixels, top measured upward.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int channels = 1;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> pixels;
};

// Renders glyphs with FreeType. Main thread only.
class GlyphRasterizer {
public:
    // One em of a distance-field glyph, in pixels, and how far the field
    // reaches either side of the outline. 128 is the outline, larger is inside;
    // one step is SdfSpread() / 128 pixels at SdfPixels().
    static float SdfPixels();
    static float SdfSpread();

    explicit GlyphRasterizer(FontLibrary& fonts) : fonts_(fonts) {}

    // A signed distance field of an outline glyph. Whitespace gives an empty
    // bitmap. Fails for a face without outlines or a glyph FreeType rejects.
    Result<GlyphBitmap> Sdf(FaceId face, uint32_t glyph, bool embolden, bool slant);

    // A colour (emoji) glyph as premultiplied RGBA, scaled so one em is
    // `emPixels` pixels (its strike scaled, area-filtered when smaller).
    Result<GlyphBitmap> Color(FaceId face, uint32_t glyph, float emPixels);

    // Resamples premultiplied or single-channel pixels with an area filter.
    static std::vector<uint8_t> Resample(const std::vector<uint8_t>& src, int srcWidth,
                                         int srcHeight, int channels, int dstWidth, int dstHeight);

private:
    FontLibrary& fonts_;
};

}  // namespace engine::text
