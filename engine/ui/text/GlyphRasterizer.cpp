/*
 * Turns single glyphs into tightly packed pixel bitmaps through FreeType, along two paths. Outline
 * glyphs are loaded at one fixed size, optionally thickened and slanted, then rendered to coverage
 * and from that to a distance field. Colour glyphs are loaded as BGRA bitmaps, reordered to RGBA
 * and resampled to the requested em size. Both paths select the face's size before loading, and
 * copy the pixels out of the face's glyph slot because the next load on that face overwrites it.
 */
#include "engine/ui/text/GlyphRasterizer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "engine/ui/text/detail/FaceData.h"

namespace engine::text {
namespace {

// Slant of synthetic italics (about 11 degrees), 16.16 fixed point.
constexpr FT_Fixed kSlant = 0x3333;

std::string FtError(const char* what, FT_Error error) {
    return std::string("GlyphRasterizer: ") + what + " failed (FreeType error " +
           std::to_string(error) + ")";
}

// Weights of the source cells [0, srcSize) covering each destination cell.
struct Tap {
    int index;
    float weight;
};

// Each destination cell spans srcSize / dstSize source cells, and a source cell counts by how much
// of it lies in that span. Shrinking 3 cells to 2, cell 0 spans 0 to 1.5 with overlaps 1 and 0.5,
// so its weights become 2/3 and 1/3. Needs both sizes above 0, which Resample checks first.
std::vector<std::vector<Tap>> AreaTaps(int srcSize, int dstSize) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(dstSize));
    const float scale = static_cast<float>(srcSize) / static_cast<float>(dstSize);
    for (int d = 0; d < dstSize; ++d) {
        float start = static_cast<float>(d) * scale;
        float end = start + scale;
        if (scale < 1.0f) {
            // Enlarging: sample the one source cell under the centre.
            const int s = std::clamp(static_cast<int>((start + end) * 0.5f), 0, srcSize - 1);
            taps[d].push_back({s, 1.0f});
            continue;
        }
        float total = 0.0f;
        for (int s = static_cast<int>(std::floor(start)); s < static_cast<int>(std::ceil(end));
             ++s) {
            const float overlap =
                std::min(end, static_cast<float>(s + 1)) - std::max(start, static_cast<float>(s));
            // Float rounding can push the end of the span just past the last source cell, so the
            // index is checked before it is stored.
            if (overlap > 0.0f && s >= 0 && s < srcSize) {
                taps[d].push_back({s, overlap});
                total += overlap;
            }
        }
        // Weights that add up to 1 keep flat areas unchanged: a run of 200s stays 200.
        for (Tap& t : taps[d]) {
            t.weight /= total > 0.0f ? total : 1.0f;
        }
    }
    return taps;
}

}  // namespace

float GlyphRasterizer::SdfPixels() {
    return detail::kSdfPixels;
}
float GlyphRasterizer::SdfSpread() {
    return static_cast<float>(detail::kSdfSpread);
}

// Filters across first, then down. Channels are averaged independently, which is why colour must
// come premultiplied: with straight alpha, the hidden colour of transparent pixels would bleed
// into the edges.
std::vector<uint8_t> GlyphRasterizer::Resample(const std::vector<uint8_t>& src, int srcWidth,
                                               int srcHeight, int channels, int dstWidth,
                                               int dstHeight) {
    std::vector<uint8_t> out(static_cast<size_t>(dstWidth) * dstHeight * channels, 0);
    if (srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0) {
        return out;
    }
    const auto xs = AreaTaps(srcWidth, dstWidth);
    const auto ys = AreaTaps(srcHeight, dstHeight);
    // Destination width by source height, kept as floats so that rounding happens once, at the
    // end.
    std::vector<float> rows(static_cast<size_t>(dstWidth) * srcHeight * channels, 0.0f);
    for (int y = 0; y < srcHeight; ++y) {
        for (int x = 0; x < dstWidth; ++x) {
            for (const Tap& t : xs[x]) {
                for (int c = 0; c < channels; ++c) {
                    rows[(static_cast<size_t>(y) * dstWidth + x) * channels + c] +=
                        t.weight *
                        src[(static_cast<size_t>(y) * srcWidth + t.index) * channels + c];
                }
            }
        }
    }
    for (int y = 0; y < dstHeight; ++y) {
        for (int x = 0; x < dstWidth; ++x) {
            for (int c = 0; c < channels; ++c) {
                float v = 0.0f;
                for (const Tap& t : ys[y]) {
                    v += t.weight *
                         rows[(static_cast<size_t>(t.index) * dstWidth + x) * channels + c];
                }
                out[(static_cast<size_t>(y) * dstWidth + x) * channels + c] =
                    static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    }
    return out;
}

Result<GlyphBitmap> GlyphRasterizer::Sdf(FaceId face, uint32_t glyph, bool embolden, bool slant) {
    detail::FaceData* data = fonts_.Data(face);
    if (!data) {
        return Error{"GlyphRasterizer: no such face"};
    }
    if (!data->UseRasterSize(detail::kSdfPixels)) {
        return Error{"GlyphRasterizer: face has no outlines: " + data->path};
    }
    // Unhinted, since the field is drawn at many sizes, and without embedded bitmaps, since the
    // steps below need an outline.
    FT_Error error = FT_Load_Glyph(data->face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    if (error != 0) {
        return Error{FtError("loading glyph", error)};
    }
    FT_GlyphSlot slot = data->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        return Error{"GlyphRasterizer: glyph is not an outline"};
    }
    GlyphBitmap out;
    // Success with zero width, which GlyphCache takes as nothing to draw and doesn't log.
    if (slot->outline.n_points == 0) {
        return out;
    }
    if (embolden) {
        // In 26.6 fixed point, 64 units to a pixel; the strength comes to 1/24 of an em.
        const FT_Pos strength = static_cast<FT_Pos>(detail::kSdfPixels * 64.0f / 24.0f);
        FT_Outline_Embolden(&slot->outline, strength);
        // Grow into the extra advance synthetic bold adds, keeping the left side bearing.
        FT_Outline_Translate(&slot->outline, strength / 2, 0);
    }
    if (slant) {
        // x becomes x + 0.2 * y, so the baseline stays put and a point 50 pixels above it moves
        // about 10 to the right.
        FT_Matrix shear{0x10000, kSlant, 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
    }
    // Coverage first, then the distance field from that bitmap: the outline
    // distance renderer breaks on overlapping contours, which fonts such as
    // Cherry Bomb are full of.
    error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
    if (error != 0) {
        return Error{FtError("rendering coverage", error)};
    }
    error = FT_Render_Glyph(slot, FT_RENDER_MODE_SDF);
    if (error != 0) {
        return Error{FtError("rendering distance field", error)};
    }
    // Size and offsets are read only now, because the distance field pads the coverage bitmap on
    // every side and moves its corner.
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Rows go out top first and without padding. A negative pitch means the bottom row comes
        // first in memory, so with 10 rows, output row 0 reads memory row 9.
        const unsigned char* row = bitmap.pitch >= 0
                                       ? bitmap.buffer + y * bitmap.pitch
                                       : bitmap.buffer + (out.height - 1 - y) * -bitmap.pitch;
        std::copy(row, row + out.width, out.pixels.begin() + static_cast<size_t>(y) * out.width);
    }
    return out;
}

Result<GlyphBitmap> GlyphRasterizer::Color(FaceId face, uint32_t glyph, float emPixels) {
    detail::FaceData* data = fonts_.Data(face);
    if (!data) {
        return Error{"GlyphRasterizer: no such face"};
    }
    // Written as a negation so that NaN is rejected too.
    if (!(emPixels > 0.0f) || emPixels > 4096.0f) {
        return Error{"GlyphRasterizer: colour glyph size out of range"};
    }
    data->UseShapeSize();
    const FT_Error error = FT_Load_Glyph(data->face, glyph, FT_LOAD_COLOR);
    if (error != 0) {
        return Error{FtError("loading colour glyph", error)};
    }
    const FT_GlyphSlot slot = data->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) {
        return Error{"GlyphRasterizer: glyph has no colour bitmap"};
    }
    const int sw = static_cast<int>(bitmap.width);
    const int sh = static_cast<int>(bitmap.rows);
    GlyphBitmap out;
    out.channels = 4;
    if (sw == 0 || sh == 0) {
        return out;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(sw) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
        for (int x = 0; x < sw; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * sw + x) * 4];
            // FreeType's BGRA is already premultiplied, so only red and blue trade places.
            p[0] = row[x * 4 + 2];
            p[1] = row[x * 4 + 1];
            p[2] = row[x * 4 + 0];
            p[3] = row[x * 4 + 3];
        }
    }
    // Converts from shapePpem pixels per em to emPixels. At 128 and 64 the scale is 0.5, so a 136
    // x 128 bitmap becomes 68 x 64 and its offsets halve too.
    const float scale = emPixels / data->shapePpem;
    out.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(sw) * scale)));
    out.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(sh) * scale)));
    out.left = static_cast<int>(std::lround(static_cast<float>(slot->bitmap_left) * scale));
    out.top = static_cast<int>(std::lround(static_cast<float>(slot->bitmap_top) * scale));
    out.pixels = Resample(rgba, sw, sh, 4, out.width, out.height);
    return out;
}

}  // namespace engine::text
