/*
 * Turns an emoji sequence into a square picture with straight alpha. The text is cleaned and
 * shaped as one run in the family's colour face, and the glyph bitmaps are blended, with
 * premultiplied alpha, onto a canvas that encloses them at the font's strike size. That canvas is
 * resampled once, centred in the icon and divided by its alpha. Every check that can fail comes
 * before the canvas is allocated.
 */
#include "engine/ui/text/EmojiIcons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/text/GlyphRasterizer.h"
#include "engine/ui/text/Utf8.h"
#include "engine/ui/text/detail/FaceData.h"

namespace engine::text {

Result<Image> EmojiIcons::Render(std::u32string_view codePoints, int size) {
    return Render(Utf8::Encode(codePoints), size);
}

Result<Image> EmojiIcons::Render(std::string_view sequence, int size) {
    if (size < 1 || size > kMaxSize) {
        return Error{"EmojiIcons: size " + std::to_string(size) + " is outside 1.." +
                     std::to_string(kMaxSize)};
    }
    const std::string text = Utf8::Sanitize(sequence);
    if (text.empty()) {
        return Error{"EmojiIcons: empty sequence"};
    }
    const FontChain& chain = fonts_.Chain(family_, FontStyle::Regular, "");
    if (chain.colorFace < 0) {
        return Error{"EmojiIcons: no colour emoji font is loaded"};
    }
    const FaceId face = chain.faces[chain.colorFace].face;
    const detail::FaceData* data = fonts_.Data(face);
    // One run names the colour face for every byte, so no other face of the chain is consulted for
    // parts of the sequence.
    const FaceRun run{0, static_cast<uint32_t>(text.size()), face};
    const std::vector<ShapedGlyph> glyphs = shaper_.Shape(text, {&run, 1}, false, "");
    if (glyphs.empty()) {
        return Error{"EmojiIcons: nothing to draw"};
    }
    // Glyph 0 is a font's missing-glyph box; one such part rejects the whole sequence instead of
    // drawing a box in the icon.
    for (const ShapedGlyph& g : glyphs) {
        if (g.glyph == 0 || !g.face.valid()) {
            return Error{"EmojiIcons: the emoji font has no glyph for the sequence"};
        }
    }

    // Compose at the font's own strike size, then scale once to the icon.
    GlyphRasterizer rasterizer(fonts_);
    // Shaped offsets and advances are in ems, so multiplying by the strike's size gives bitmap
    // pixels.
    const float em = data->shapePpem;
    struct Placed {
        GlyphBitmap bitmap;
        float x;
    };
    std::vector<Placed> placed;
    float pen = 0.0f;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    // Makes the first visible glyph replace the zero bounds, which would otherwise stretch the box
    // to the pen origin.
    bool any = false;
    for (const ShapedGlyph& g : glyphs) {
        Result<GlyphBitmap> bitmap = rasterizer.Color(face, g.glyph, em);
        if (!bitmap.ok()) {
            return bitmap.error();
        }
        const GlyphBitmap& b = bitmap.value();
        const float x = pen + g.xOffset * em + static_cast<float>(b.left);
        if (b.width > 0 && b.height > 0) {
            // Canvas y grows downwards while the bearing grows upwards: a bitmap reaching 100 px
            // above the baseline starts at -100.
            const float top = -static_cast<float>(b.top) - g.yOffset * em;
            minX = any ? std::min(minX, x) : x;
            maxX = any ? std::max(maxX, x + b.width) : x + b.width;
            minY = any ? std::min(minY, top) : top;
            maxY = any ? std::max(maxY, top + b.height) : top + b.height;
            any = true;
            // Empties the bitmap that b refers to, so b must not be read after this.
            placed.push_back({std::move(bitmap).value(), x});
        }
        // Glyphs without pixels still move the pen, which keeps later ones in place.
        pen += g.advance * em;
    }
    if (!any) {
        return Error{"EmojiIcons: the sequence draws nothing"};
    }
    const int cw = static_cast<int>(std::ceil(maxX - minX));
    const int ch = static_cast<int>(std::ceil(maxY - minY));
    std::vector<uint8_t> canvas(static_cast<size_t>(cw) * ch * 4, 0);
    for (const Placed& p : placed) {
        const int ox = static_cast<int>(std::lround(p.x - minX));
        const int oy = static_cast<int>(std::lround(-static_cast<float>(p.bitmap.top) - minY));
        for (int y = 0; y < p.bitmap.height; ++y) {
            for (int x = 0; x < p.bitmap.width; ++x) {
                const int tx = ox + x;
                const int ty = oy + y;
                if (tx < 0 || ty < 0 || tx >= cw || ty >= ch) {
                    continue;
                }
                const uint8_t* s =
                    &p.bitmap.pixels[(static_cast<size_t>(y) * p.bitmap.width + x) * 4];
                uint8_t* d = &canvas[(static_cast<size_t>(ty) * cw + tx) * 4];
                // Source-over for premultiplied colour, with +127 to round. Colour 100 at alpha
                // 128 over 200 keeps 127/255 of the old value: 100 + 100 = 200. The cap stops an
                // overflow from wrapping in a byte.
                const int keep = 255 - s[3];
                for (int c = 0; c < 4; ++c) {
                    d[c] = static_cast<uint8_t>(std::min(255, s[c] + (d[c] * keep + 127) / 255));
                }
            }
        }
    }

    // The smaller ratio fits both sides and keeps the proportions: a 136x128 canvas in a 64 px
    // icon becomes 64x60, with two empty rows above and below. The clamp keeps a very thin shape
    // at least one pixel wide.
    const float scale = std::min(static_cast<float>(size) / cw, static_cast<float>(size) / ch);
    const int dw = std::clamp(static_cast<int>(std::lround(cw * scale)), 1, size);
    const int dh = std::clamp(static_cast<int>(std::lround(ch * scale)), 1, size);
    const std::vector<uint8_t> scaled = GlyphRasterizer::Resample(canvas, cw, ch, 4, dw, dh);
    Image image(size, size);
    const int x0 = (size - dw) / 2;
    const int y0 = (size - dh) / 2;
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            const uint8_t* s = &scaled[(static_cast<size_t>(y) * dw + x) * 4];
            Rgba8 out{0, 0, 0, s[3]};
            // Undoes the premultiplication, rounding to nearest: 64 at alpha 128 becomes 128.
            // Clear pixels stay black, as dividing by their alpha would be a division by zero.
            if (s[3] > 0) {
                const auto straight = [&](uint8_t v) {
                    return static_cast<uint8_t>(std::min(255, (v * 255 + s[3] / 2) / s[3]));
                };
                out.r = straight(s[0]);
                out.g = straight(s[1]);
                out.b = straight(s[2]);
            }
            image.Set(x0 + x, y0 + y, out);
        }
    }
    return image;
}

}  // namespace engine::text
