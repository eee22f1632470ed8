/*
 * Renders a UI draw list to an image on the CPU and writes images out as PNG. `RenderDrawList`
 * lays down the background, then blends the commands in list order into a float buffer of
 * premultiplied colour, and finally converts it to straight 8-bit RGBA. Quads and glyphs share one
 * path: `ForQuad` finds the covered pixels, a callback works out the colour, and `Accum::Over`
 * clips and blends it. `WritePng` builds the whole file in memory with uncompressed deflate
 * blocks, so it needs no compression library.
 */
#include "screens/support/DrawListImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UITextEngine.h"
#include "engine/ui/text/GlyphRasterizer.h"

namespace screentest {
namespace {

using engine::ui::UIDrawCommand;

struct Accum {
    int w = 0, h = 0;
    std::vector<float> px;  // premultiplied rgba
    // The command's clip, as the renderer applies it to pixel centres.
    const engine::ui::Rect* clip = nullptr;
    // Takes straight colour and multiplies it by alpha while blending. Red at alpha 0.5 over
    // opaque white gives (1, 0.5, 0.5, 1). The coordinates are not checked against the buffer;
    // `ForQuad` limits them beforehand.
    void Over(int x, int y, glm::vec4 straight) {
        const float a = std::clamp(straight.a, 0.f, 1.f);
        if (a <= 0.f)
            return;
        if (clip && !clip->Contains({x + 0.5f, y + 0.5f}))
            return;
        float* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        const float keep = 1.f - a;
        p[0] = straight.r * a + p[0] * keep;
        p[1] = straight.g * a + p[1] * keep;
        p[2] = straight.b * a + p[2] * keep;
        p[3] = a + p[3] * keep;
    }
};

// Maps pixel centres inside the quad c0 (top-left), c1 (top-right), c3
// (bottom-left) to (u, v) in 0..1 and hands them to `fn`.
template <typename Fn>
void ForQuad(Accum& acc, const glm::vec2 c[4], Fn fn) {
    const glm::vec2 ex = c[1] - c[0];
    const glm::vec2 ey = c[3] - c[0];
    // The signed area spanned by the two edges. Near zero the quad has collapsed to a line or
    // point and the division below would be meaningless. The sign may be negative for a mirrored
    // quad, and the formulas still hold.
    const float det = ex.x * ey.y - ex.y * ey.x;
    if (std::fabs(det) < 1e-6f)
        return;
    // All four corners count here, so rotated quads are covered too. The mapping itself uses only
    // three of them and therefore assumes a parallelogram.
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, c[i].x);
        maxX = std::max(maxX, c[i].x);
        minY = std::min(minY, c[i].y);
        maxY = std::max(maxY, c[i].y);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int x1 = std::min(acc.w, static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(acc.h, static_cast<int>(std::ceil(maxY)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Solves p = u * ex + v * ey. For a quad at (10, 20), 4 wide and 2 high, pixel (11,
            // 20) gives p = (1.5, 0.5) and det = 8, so u = 3/8 and v = 2/8.
            const glm::vec2 p = glm::vec2(x + 0.5f, y + 0.5f) - c[0];
            const float u = (p.x * ey.y - p.y * ey.x) / det;
            const float v = (ex.x * p.y - ex.y * p.x) / det;
            // The upper ends are excluded, so a pixel centre on the edge shared by two adjoining
            // quads is not blended twice.
            if (u < 0.f || u >= 1.f || v < 0.f || v >= 1.f)
                continue;
            fn(x, y, u, v);
        }
}

void DrawQuad(Accum& acc, const UIDrawCommand& cmd) {
    const engine::ui::Sprite* sprite = cmd.sprite;
    // A missing or negative scale falls back to 1, which keeps both divisions by it valid.
    const float ppu = cmd.pixelsPerUnit > 0.f ? cmd.pixelsPerUnit : 1.f;
    const glm::vec2 box = cmd.shapePixels / ppu;
    ForQuad(acc, cmd.corners, [&](int x, int y, float u, float v) {
        // The command may cover only part of its shape, so the quad's own 0..1 range is first
        // mapped into the command's uv rectangle. The offset from the shape's centre is then taken
        // with y pointing up, while V runs down.
        const float U = cmd.uv.x + u * (cmd.uv.z - cmd.uv.x);
        const float V = cmd.uv.y + v * (cmd.uv.w - cmd.uv.y);
        const glm::vec2 fromCentre((U - 0.5f) * box.x, (0.5f - V) * box.y);
        if (cmd.fill == engine::ui::FillMethod::Radial360 &&
            !engine::ui::Image::RadialFillContains(fromCentre, cmd.fillAmount, cmd.fillClockwise))
            return;
        // Without a sprite the quad is plain white, which leaves just the command's colour.
        glm::vec4 c = sprite ? sprite->Sample(fromCentre, box, 1.f / ppu) : glm::vec4(1.f);
        acc.Over(x, y, c * cmd.color);
    });
}

// Reads one channel with bilinear filtering. Whole coordinates are texel centres: tx = 2.25 takes
// 75% of column 2 and 25% of column 3. Neighbours beyond the page repeat its edge texel.
float Texel(const engine::text::GlyphAtlas& atlas, int page, float tx, float ty, int ch) {
    const auto& pixels = atlas.PagePixels(page);
    const int size = atlas.PageSize();
    const int channels = atlas.Channels();
    auto at = [&](int ix, int iy) -> float {
        ix = std::clamp(ix, 0, size - 1);
        iy = std::clamp(iy, 0, size - 1);
        return pixels[(static_cast<size_t>(iy) * size + ix) * channels + ch] / 255.f;
    };
    // Rounds down even below zero, so -0.5 becomes column -1 with weight 0.5. A plain cast would
    // give 0 and a negative weight.
    const float fx = std::floor(tx), fy = std::floor(ty);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float ax = tx - fx, ay = ty - fy;
    const float top = at(ix, iy) * (1 - ax) + at(ix + 1, iy) * ax;
    const float bottom = at(ix, iy + 1) * (1 - ax) + at(ix + 1, iy + 1) * ax;
    return top * (1 - ay) + bottom * ay;
}

void DrawGlyphs(Accum& acc, const UIDrawCommand& cmd, const engine::ui::UIDrawList& list) {
    auto& cache = engine::ui::UITextEngine::Get().Glyphs();
    const float spread = engine::text::GlyphRasterizer::SdfSpread();
    const auto& glyphs = list.glyphs();
    // The outlines of the whole run are drawn before any fill, so a letter's outline cannot cover
    // the letter beside it.
    for (int pass = 0; pass < 2; ++pass) {
        const bool outline = pass == 0;
        if (outline && !(cmd.outlineWidth > 0.f && cmd.outlineColor.a > 0.f))
            continue;
        for (uint32_t i = cmd.firstGlyph; i < cmd.firstGlyph + cmd.glyphCount && i < glyphs.size();
             ++i) {
            const engine::ui::UIGlyphQuad& q = glyphs[i];
            const bool sdf = q.kind == engine::text::GlyphKind::Sdf;
            // Outlines need a distance field, so colour glyphs are drawn in the second pass alone.
            if (q.kind == engine::text::GlyphKind::Empty || (outline && !sdf))
                continue;
            const engine::text::GlyphAtlas& atlas = sdf ? cache.SdfAtlas() : cache.ColorAtlas();
            if (q.page < 0 || q.page >= atlas.PageCount())
                continue;
            const float size = static_cast<float>(atlas.PageSize());
            const float texW = (q.uv.u1 - q.uv.u0) * size;
            // Screen pixels per atlas texel, measured along the top edge, so it also holds for
            // rotated text.
            const float scale = texW > 0.f ? glm::length(q.corners[1] - q.corners[0]) / texW : 1.f;
            ForQuad(acc, q.corners, [&](int x, int y, float u, float v) {
                // The half texel moves from edge-based atlas positions to the centre-based ones
                // that `Texel` expects.
                const float tx = (q.uv.u0 + u * (q.uv.u1 - q.uv.u0)) * size - 0.5f;
                const float ty = (q.uv.v0 + v * (q.uv.v1 - q.uv.v0)) * size - 0.5f;
                if (sdf) {
                    const float value = Texel(atlas, q.page, tx, ty, 0);
                    // A stored 128 is the glyph's edge and higher values lie inside. The result is
                    // a signed distance in screen pixels.
                    const float distance = (value * 255.f - 128.f) / 128.f * spread * scale;
                    const float extra = outline ? cmd.outlineWidth : 0.f;
                    // Gives an edge one pixel wide: distance 0 is half covered. An outline of
                    // width 2 moves that half-covered point 2 pixels outwards.
                    const float coverage = std::clamp(distance + extra + 0.5f, 0.f, 1.f);
                    glm::vec4 c = outline ? cmd.outlineColor : q.color;
                    // The outline is also scaled by the glyph's own alpha, so fading text takes
                    // its outline with it.
                    c.a *= coverage * (outline ? q.color.a : 1.f);
                    acc.Over(x, y, c);
                } else {
                    glm::vec4 c(Texel(atlas, q.page, tx, ty, 0), Texel(atlas, q.page, tx, ty, 1),
                                Texel(atlas, q.page, tx, ty, 2), Texel(atlas, q.page, tx, ty, 3));
                    // The atlas colour is divided by its alpha because `Over` multiplies by alpha
                    // again. Only the alpha of the glyph's colour is applied, so the picture keeps
                    // its own hues.
                    if (c.a > 0.f)
                        c = glm::vec4(glm::vec3(c) / c.a, c.a);
                    c.a *= q.color.a;
                    acc.Over(x, y, c);
                }
            });
        }
    }
}

// Table-driven CRC-32 as PNG uses it, with the table built on the first call. The result is left
// without the final inversion, which `Chunk` applies.
uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0xffffffffu) {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        made = true;
    }
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return crc;
}

void Be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the checksum covers the four type letters and the data.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Be32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Be32(out, Crc(body.data(), body.size()) ^ 0xffffffffu);
}

}  // namespace

engine::text::Image RenderDrawList(const engine::ui::UIDrawList& list, int width, int height,
                                   glm::vec4 background) {
    Accum acc;
    acc.w = width;
    acc.h = height;
    acc.px.assign(static_cast<size_t>(width) * height * 4, 0.f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            acc.Over(x, y, background);
    for (const UIDrawCommand& cmd : list.commands()) {
        // Set for every command, so a clip never carries over to the next. It points into the
        // list's command, which must outlive the drawing.
        acc.clip = cmd.clipped ? &cmd.clip : nullptr;
        if (cmd.kind == engine::ui::UIDrawKind::Glyphs)
            DrawGlyphs(acc, cmd, list);
        else
            DrawQuad(acc, cmd);
    }
    engine::text::Image image(width, height);
    auto& out = image.Pixels();
    for (size_t i = 0; i < out.size(); i += 4) {
        // Divides the alpha back out. A stored 0.25 at alpha 0.5 becomes 0.5 and is written as
        // 128. Fully transparent pixels become black instead of dividing by zero.
        const float a = std::clamp(acc.px[i + 3], 0.f, 1.f);
        for (int c = 0; c < 3; ++c) {
            const float v = a > 0.f ? acc.px[i + c] / a : 0.f;
            out[i + c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
        }
        out[i + 3] = static_cast<uint8_t>(std::lround(a * 255.f));
    }
    return image;
}

bool WritePng(const engine::text::Image& image, const std::string& path) {
    const int w = image.Width(), h = image.Height();
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(h) * (w * 4 + 1));
    for (int y = 0; y < h; ++y) {
        // Each PNG row starts with a filter byte; 0 means the row is stored unfiltered.
        raw.push_back(0);
        const uint8_t* row = image.Pixels().data() + static_cast<size_t>(y) * w * 4;
        raw.insert(raw.end(), row, row + static_cast<size_t>(w) * 4);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // The Adler-32 checksum that ends a zlib stream, taken over the uncompressed bytes. Reducing
    // at every step keeps both sums small.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block holds at most 65535 bytes. For 70000 bytes the second block has 4465, written
    // as 71 11 with the complement 8E EE. The test for `at == 0` gives empty input its one final
    // block.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n & 0xff));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n & 0xff));
        z.push_back(static_cast<uint8_t>((~n >> 8) & 0xff));
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        at += n;
        if (last)
            break;
    }
    // Big-endian, unlike the block lengths above.
    Be32(z, (b << 16) | a);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    Be32(ihdr, static_cast<uint32_t>(w));
    Be32(ihdr, static_cast<uint32_t>(h));
    // Eight bits per channel, colour type RGBA, standard compression and filtering, no
    // interlacing. This must match the four bytes per pixel gathered above.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}  // namespace screentest
