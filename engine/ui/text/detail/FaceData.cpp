/*
 * Switches a shared FreeType face between its shaping size and its raster size, and measures glyph
 * ink. A face has one active size at a time, so each user must activate its own before loading
 * glyphs. InkOf needs neither, as it reads unscaled outlines.
 */
#include "engine/ui/text/detail/FaceData.h"

#include FT_SIZES_H

#include <cmath>

namespace engine::text::detail {

void FaceData::UseShapeSize() {
    if (face && shapeSize && face->size != shapeSize) {
        FT_Activate_Size(shapeSize);
    }
}

// On success the raster size stays active, so shaping has to call UseShapeSize again.
bool FaceData::UseRasterSize(float pixels) {
    if (!face || !scalable) {
        return false;
    }
    if (!rasterSize && FT_New_Size(face, &rasterSize) != 0) {
        rasterSize = nullptr;
        return false;
    }
    if (FT_Activate_Size(rasterSize) != 0) {
        return false;
    }
    if (rasterPixels != pixels) {
        const auto size26 = static_cast<FT_F26Dot6>(std::lround(pixels * 64.0f));
        // Acts on the active size, hence the activation above. At 72 dpi a point is a pixel, so
        // 12.5 pixels are passed as 800.
        if (FT_Set_Char_Size(face, 0, size26, 72, 72) != 0) {
            rasterPixels = 0.0f;
            return false;
        }
        rasterPixels = pixels;
    }
    return true;
}

FaceData::Ink FaceData::InkOf(unsigned glyph) {
    if (const auto found = inks.find(glyph); found != inks.end()) {
        return found->second;
    }
    Ink ink;
    // Unscaled outlines leave the face's active size (shaping's) alone.
    if (face && scalable && face->units_per_EM > 0 &&
        FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0) {
        const float upem = static_cast<float>(face->units_per_EM);
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        ink.top = static_cast<float>(m.horiBearingY) / upem;
        // Positive below the baseline: height 900 and bearing 700 at 1000 units per em give top
        // 0.7, bottom 0.2.
        ink.bottom = static_cast<float>(m.height - m.horiBearingY) / upem;
    }
    // Failed loads are cached too, and not retried.
    inks.emplace(glyph, ink);
    return ink;
}

}  // namespace engine::text::detail
