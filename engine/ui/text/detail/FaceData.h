#pragma once

// Private to engine/ui/text: the FreeType side of a loaded face.

#include <string>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine::text::detail {

// Pixel size at which every scalable face is shaped; layouts scale from it.
inline constexpr float kShapePixels = 64.0f;
// Distance fields are rendered with the em at kSdfPixels; values span
// kSdfSpread pixels either side of the outline.
inline constexpr float kSdfPixels = 48.0f;
inline constexpr unsigned kSdfSpread = 8;

struct FaceData {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Size shapeSize = nullptr;   // kShapePixels, or the strike of a bitmap face
    FT_Size rasterSize = nullptr;  // whatever size rasterisation last asked for
    float rasterPixels = 0.0f;
    float shapePpem = kShapePixels;
    bool color = false;
    bool scalable = true;
    float ascent = 0.8f;  // in ems
    float descent = 0.2f;
    std::string path;
    int index = 0;

    // Makes the shaping size current; shaping reads the face's active size.
    void UseShapeSize();
    // Makes `pixels` current for rendering outlines. False if FreeType refuses.
    bool UseRasterSize(float pixels);

    // How far `glyph`'s outline reaches above and below the baseline, in ems
    // (zero for an empty glyph or one FreeType cannot load). Scalable faces only.
    struct Ink {
        float top = 0.0f;
        float bottom = 0.0f;
    };
    Ink InkOf(unsigned glyph);
    std::unordered_map<unsigned, Ink> inks;
};

}  // namespace engine::text::detail
