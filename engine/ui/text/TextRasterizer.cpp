#include "engine/ui/text/TextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::text {
namespace {

// Over's indexing relies on rgba holding width * height * 4 floats, row by row from the top, so
// the sizes must be set and the vector resized before any drawing.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<float> rgba;  // premultiplied, 0..1

    // Composites premultiplied colour (r, g, b, a) over pixel (x, y).
    void Over(int x, int y, float r, float g, float b, float a) {
        // Clipping here lets DrawBox pass coordinates that lie outside the canvas.
        if (x < 0 || y < 0 || x >= width || y >= height || a <= 0.0f) {
            return;
        }
        float* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        // With a = 0.25, three quarters of the old pixel remains. The new r, g and b are added
        // unscaled because they already carry their alpha.
        const float keep = 1.0f - a;
        p[0] = r + p[0] * keep;
        p[1] = g + p[1] * keep;
        p[2] = b + p[2] * keep;
        p[3] = a + p[3] * keep;
    }
};

// Bilinear sample of channel `c` of a glyph's rectangle; outside reads 0.
float Sample(const GlyphAtlas& atlas, const GlyphEntry& e, float x, float y, int c) {
    const std::vector<uint8_t>& page = atlas.PagePixels(e.page);
    const int channels = atlas.Channels();
    const int pitch = atlas.PageSize() * channels;
    // The bounds are the glyph's own rectangle, not the page, so edges fade to 0 instead of
    // picking up whatever is packed next to it.
    const auto texel = [&](int tx, int ty) -> float {
        if (tx < 0 || ty < 0 || tx >= e.rect.width || ty >= e.rect.height) {
            return 0.0f;
        }
        return page[static_cast<size_t>(e.rect.y + ty) * pitch +
                    static_cast<size_t>(e.rect.x + tx) * channels + c];
    };
    // Coordinates go below zero at the left and top edges, where a plain cast would round the
    // wrong way. For x = -0.25, floor gives texel -1 with weight 0.25 and texel 0 with weight
    // 0.75.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float tx = x - fx;
    const float ty = y - fy;
    const float top = texel(x0, y0) * (1 - tx) + texel(x0 + 1, y0) * tx;
    const float bottom = texel(x0, y0 + 1) * (1 - tx) + texel(x0 + 1, y0 + 1) * tx;
    return (top * (1 - ty) + bottom * ty) / 255.0f;
}

// Fill uses the glyph's colour at its true edge; Outline uses the option's colour with the edge
// pushed out by outlineWidth.
enum class Pass { Outline, Fill };

void DrawSdf(Canvas& canvas, const GlyphAtlas& atlas, const GlyphEntry& e, const LaidOutGlyph& g,
             float ox, float oy, Pass pass, const RasterizeOptions& options) {
    const float scale = g.size / e.baseSize;
    // Written as a negation so that NaN, which 0 / 0 gives, is refused too; the loops below divide
    // by scale.
    if (!(scale > 0.0f)) {
        return;
    }
    const float x0 = ox + g.x + e.left * scale;
    // top counts upwards from the baseline while canvas y grows downwards, hence the minus.
    const float y0 = oy + g.y - e.top * scale;
    const float x1 = x0 + static_cast<float>(e.rect.width) * scale;
    const float y1 = y0 + static_cast<float>(e.rect.height) * scale;
    const Rgba8 color = pass == Pass::Fill ? g.color : options.outlineColor;
    const float extra = pass == Pass::Fill ? 0.0f : options.outlineWidth;
    const float spread = GlyphRasterizer::SdfSpread();
    const int px0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int py0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int px1 = std::min(canvas.width, static_cast<int>(std::ceil(x1)));
    const int py1 = std::min(canvas.height, static_cast<int>(std::ceil(y1)));
    const float alpha = static_cast<float>(color.a) / 255.0f;
    for (int py = py0; py < py1; ++py) {
        // Maps the pixel's centre into texel space, where whole numbers are texel centres. With y0
        // = 10 and scale 0.5, pixel 10 gives 0.5 / 0.5 - 0.5 = 0.5, midway between texels 0 and 1.
        const float ly = (static_cast<float>(py) + 0.5f - y0) / scale - 0.5f;
        for (int px = px0; px < px1; ++px) {
            const float lx = (static_cast<float>(px) + 0.5f - x0) / scale - 0.5f;
            const float v = Sample(atlas, e, lx, ly, 0);
            // Byte 128 is the glyph's edge and larger values lie inside. Multiplying by scale
            // turns the distance from atlas texels into canvas pixels, so the ramp below is one
            // pixel wide at any text size.
            const float distance = (v * 255.0f - 128.0f) / 128.0f * spread * scale;
            // A pixel on the edge gets 0.5, half a pixel inside gets 1 and half a pixel outside
            // gets 0. An outline of 2 moves the 0.5 point to distance -2.
            const float coverage = std::clamp(distance + extra + 0.5f, 0.0f, 1.0f) * alpha;
            canvas.Over(px, py, color.r / 255.0f * coverage, color.g / 255.0f * coverage,
                        color.b / 255.0f * coverage, coverage);
        }
    }
}

// Places the glyph as DrawSdf does, but hands the four sampled channels straight to Over, so the
// atlas must hold premultiplied colour with alpha last. Of the glyph's colour only alpha counts,
// and it scales all four channels to keep them premultiplied.
void DrawColor(Canvas& canvas, const GlyphAtlas& atlas, const GlyphEntry& e, const LaidOutGlyph& g,
               float ox, float oy) {
    const float scale = g.size / e.baseSize;
    if (!(scale > 0.0f)) {
        return;
    }
    const float x0 = ox + g.x + e.left * scale;
    const float y0 = oy + g.y - e.top * scale;
    const int px0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int py0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int px1 = std::min(canvas.width, static_cast<int>(std::ceil(x0 + e.rect.width * scale)));
    const int py1 =
        std::min(canvas.height, static_cast<int>(std::ceil(y0 + e.rect.height * scale)));
    const float alpha = static_cast<float>(g.color.a) / 255.0f;
    for (int py = py0; py < py1; ++py) {
        const float ly = (static_cast<float>(py) + 0.5f - y0) / scale - 0.5f;
        for (int px = px0; px < px1; ++px) {
            const float lx = (static_cast<float>(px) + 0.5f - x0) / scale - 0.5f;
            canvas.Over(px, py, Sample(atlas, e, lx, ly, 0) * alpha,
                        Sample(atlas, e, lx, ly, 1) * alpha, Sample(atlas, e, lx, ly, 2) * alpha,
                        Sample(atlas, e, lx, ly, 3) * alpha);
        }
    }
}

// A hollow rectangle standing in for a character no font can draw.
void DrawBox(Canvas& canvas, const LaidOutGlyph& g, float ox, float oy) {
    // Skips the zero-advance boxes that stand for marks and ignorable characters.
    if (g.advance <= 1.0f) {
        return;
    }
    // The box stands on the baseline, inset at both sides so neighbours don't touch. Size 20 and
    // advance 10 at x = 0 give columns 1 to 9 and a top 14 pixels above the baseline.
    const int x0 = static_cast<int>(std::lround(ox + g.x + g.size * 0.06f));
    const int x1 = static_cast<int>(std::lround(ox + g.x + g.advance - g.size * 0.06f));
    const int y0 = static_cast<int>(std::lround(oy + g.y - g.size * 0.7f));
    const int y1 = static_cast<int>(std::lround(oy + g.y));
    const float a = static_cast<float>(g.color.a) / 255.0f;
    const float r = g.color.r / 255.0f * a;
    const float gr = g.color.g / 255.0f * a;
    const float b = g.color.b / 255.0f * a;
    for (int x = x0; x <= x1; ++x) {
        canvas.Over(x, y0, r, gr, b, a);
        canvas.Over(x, y1, r, gr, b, a);
    }
    // Starts and ends one row in, because the rows above already painted the corners; blending
    // them twice would darken a translucent box's corners.
    for (int y = y0 + 1; y < y1; ++y) {
        canvas.Over(x0, y, r, gr, b, a);
        canvas.Over(x1, y, r, gr, b, a);
    }
}

// A requested size is taken as it is, without padding; otherwise a box of 100.2 with padding 2
// gives 101 + 4 = 105. The negated comparison sends NaN to 1 before the cast to int.
int Side(int requested, float box, int padding) {
    const float side = requested > 0 ? static_cast<float>(requested)
                                     : std::ceil(std::max(box, 0.0f)) + 2.0f * padding;
    if (!(side >= 1.0f)) {
        return 1;
    }
    return static_cast<int>(std::min(side, static_cast<float>(TextRasterizer::kMaxImageSide)));
}

}  // namespace

Image TextRasterizer::RasterizeToImage(const TextLayout& layout, GlyphCache& glyphs,
                                       const RasterizeOptions& options) {
    const int padding = std::max(options.padding, 0);
    Canvas canvas;
    canvas.width = Side(options.width, layout.boxWidth, padding);
    canvas.height = Side(options.height, layout.boxHeight, padding);
    const float ba = options.background.a / 255.0f;
    const float bg[4] = {options.background.r / 255.0f * ba, options.background.g / 255.0f * ba,
                         options.background.b / 255.0f * ba, ba};
    canvas.rgba.resize(static_cast<size_t>(canvas.width) * canvas.height * 4);
    for (size_t i = 0; i < canvas.rgba.size(); ++i) {
        canvas.rgba[i] = bg[i % 4];
    }
    const float ox = static_cast<float>(padding) + options.originX;
    const float oy = static_cast<float>(padding) + options.originY;

    // Each glyph is looked up right before it is drawn: a lookup can empty an
    // atlas page, so an entry fetched earlier may point at another glyph.
    const auto entryOf = [&](const LaidOutGlyph& g) {
        return (g.flags & kGlyphBox) ? GlyphEntry{} : glyphs.Get(g.face, g.glyph, g.flags);
    };
    // All outlines first, so no outline covers a neighbour's fill.
    if (options.outlineWidth > 0.0f && options.outlineColor.a > 0) {
        for (const LaidOutGlyph& g : layout.glyphs) {
            const GlyphEntry e = entryOf(g);
            if (e.kind == GlyphKind::Sdf) {
                DrawSdf(canvas, glyphs.SdfAtlas(), e, g, ox, oy, Pass::Outline, options);
            }
        }
    }
    for (const LaidOutGlyph& g : layout.glyphs) {
        const GlyphEntry e = entryOf(g);
        if (g.flags & kGlyphBox) {
            DrawBox(canvas, g, ox, oy);
        } else if (e.kind == GlyphKind::Sdf) {
            DrawSdf(canvas, glyphs.SdfAtlas(), e, g, ox, oy, Pass::Fill, options);
        } else if (e.kind == GlyphKind::Color) {
            DrawColor(canvas, glyphs.ColorAtlas(), e, g, ox, oy);
        }
    }

    Image image(canvas.width, canvas.height);
    std::vector<uint8_t>& out = image.Pixels();
    for (size_t i = 0; i < out.size(); i += 4) {
        const float a = std::clamp(canvas.rgba[i + 3], 0.0f, 1.0f);
        for (int c = 0; c < 3; ++c) {
            const float v = a > 0.0f ? canvas.rgba[i + c] / a : 0.0f;
            out[i + c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        }
        out[i + 3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
    return image;
}

}  // namespace engine::text
