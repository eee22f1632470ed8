/*
 * Converts UI draw commands, in order, into four-corner quads and groups them into batches that
 * share textures. Build expands a glyph command into one quad per visible glyph and turns any
 * other command into a single shape quad. For each quad it calls BatchFor first, to extend the
 * last batch or open a new one, and then Quad, which appends the vertices and counts them on that
 * last batch; swapping the two would give a new batch a wrong first quad.
 */
#include "engine/render/UIBatchBuilder.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/ui/Sprite.h"

namespace engine {
namespace {

// No sprite, or a kind not listed, gives Plain, which the shader fills as a rectangle.
UIShape ShapeOf(const ui::Sprite* sprite) {
    if (!sprite)
        return UIShape::Plain;
    switch (sprite->kind()) {
        case ui::SpriteKind::RoundedRect:
            return UIShape::RoundedRect;
        case ui::SpriteKind::Circle:
            return UIShape::Circle;
        case ui::SpriteKind::Ring:
            return UIShape::Ring;
        case ui::SpriteKind::Capsule:
            return UIShape::Capsule;
        case ui::SpriteKind::Star:
            return UIShape::Star;
        case ui::SpriteKind::Glow:
            return UIShape::Glow;
        case ui::SpriteKind::Bitmap:
            return UIShape::Bitmap;
    }
    return UIShape::Plain;
}

// The two values end up in UIVertex::shape.zw, and their meaning depends on the shape: a 5-point
// star with inner ratio 0.4 gives (5, 0.4).
glm::vec2 ShapeParams(const ui::Sprite* sprite) {
    if (!sprite)
        return glm::vec2(0.f);
    switch (sprite->kind()) {
        case ui::SpriteKind::RoundedRect:
            return {sprite->cornerRadius(), 0.f};
        case ui::SpriteKind::Ring:
            return {sprite->thickness(), 0.f};
        case ui::SpriteKind::Star:
            return {static_cast<float>(sprite->points()), sprite->innerRatio()};
        case ui::SpriteKind::Glow:
            return {sprite->softness(), 0.f};
        default:
            return glm::vec2(0.f);
    }
}

}  // namespace

// Only the last batch is tried, since joining an earlier one would change the drawing order. An
// unused slot (-1 or null) matches anything and can be filled in later: after a glyph on page 0, a
// plain shape joins the batch, but a glyph on page 1 opens a new one. The returned reference lasts
// until the next batch is added.
UIBatch& UIBatchBuilder::BatchFor(int sdfPage, int colorPage, const ui::Sprite* image,
                                  const uint8_t* mask, int maskWidth, int maskHeight,
                                  uint64_t maskVersion) {
    const uint32_t quad = static_cast<uint32_t>(QuadCount());
    if (!batches_.empty()) {
        UIBatch& b = batches_.back();
        const bool sdfOk = sdfPage < 0 || b.sdfPage < 0 || b.sdfPage == sdfPage;
        const bool colorOk = colorPage < 0 || b.colorPage < 0 || b.colorPage == colorPage;
        const bool imageOk = !image || !b.image || b.image == image;
        // A mask edited in place keeps its address, so the version has to match too.
        const bool maskOk = !mask || !b.mask || (b.mask == mask && b.maskVersion == maskVersion);
        if (sdfOk && colorOk && imageOk && maskOk) {
            if (sdfPage >= 0)
                b.sdfPage = sdfPage;
            if (colorPage >= 0)
                b.colorPage = colorPage;
            if (image)
                b.image = image;
            if (mask) {
                b.mask = mask;
                b.maskWidth = maskWidth;
                b.maskHeight = maskHeight;
                b.maskVersion = maskVersion;
            }
            return b;
        }
    }
    UIBatch b;
    b.firstQuad = quad;
    b.sdfPage = sdfPage;
    b.colorPage = colorPage;
    b.image = image;
    b.mask = mask;
    b.maskWidth = maskWidth;
    b.maskHeight = maskHeight;
    b.maskVersion = maskVersion;
    batches_.push_back(b);
    return batches_.back();
}

void UIBatchBuilder::Quad(const UIVertex (&corners)[4]) {
    for (const UIVertex& v : corners)
        vertices_.push_back(v);
    ++batches_.back().quadCount;
}

void UIBatchBuilder::Build(const std::vector<ui::UIDrawCommand>& commands,
                           const std::vector<ui::UIGlyphQuad>& glyphs, int sdfPageSize,
                           float sdfSpread) {
    vertices_.clear();
    batches_.clear();
    for (const ui::UIDrawCommand& c : commands) {
        // Guards the divisions below against a zero or negative scale.
        const float ppu = c.pixelsPerUnit > 0.f ? c.pixelsPerUnit : 1.f;
        const glm::vec4 clip =
            c.clipped ? glm::vec4(c.clip.xMin(), c.clip.yMin(), c.clip.xMax(), c.clip.yMax())
                      : kNoClip;
        if (c.kind == ui::UIDrawKind::Glyphs) {
            const uint32_t end = std::min<uint32_t>(c.firstGlyph + c.glyphCount,
                                                    static_cast<uint32_t>(glyphs.size()));
            for (uint32_t i = c.firstGlyph; i < end; ++i) {
                const ui::UIGlyphQuad& g = glyphs[i];
                const bool sdf = g.kind == text::GlyphKind::Sdf;
                // Skipped before BatchFor, so an empty glyph cannot split a batch.
                if (g.kind == text::GlyphKind::Empty)
                    continue;
                BatchFor(sdf ? g.page : -1, sdf ? -1 : g.page, nullptr, nullptr, 0, 0, 0);
                // Texels across the glyph: a uv width of 1/32 on a 1024-pixel page is 32 texels.
                // Drawn 64 pixels wide, that is 2 pixels per texel, and with a spread of 8 the
                // field reaches 16 screen pixels.
                const float texels = (g.uv.u1 - g.uv.u0) * static_cast<float>(sdfPageSize);
                const float width = glm::length(g.corners[1] - g.corners[0]);
                const float pxPerTexel = texels > 0.f ? width / texels : 1.f;
                const glm::vec2 uvs[4] = {
                    {g.uv.u0, g.uv.v0}, {g.uv.u1, g.uv.v0}, {g.uv.u1, g.uv.v1}, {g.uv.u0, g.uv.v1}};
                UIVertex q[4];
                for (int k = 0; k < 4; ++k) {
                    q[k].position = g.corners[k];
                    q[k].uv = uvs[k];
                    q[k].local = uvs[k];
                    q[k].color = g.color;
                    q[k].mode = {static_cast<float>(sdf ? UIShape::SdfGlyph : UIShape::ColorGlyph),
                                 0.f, 1.f, 1.f / ppu};
                    q[k].outline = c.outlineColor;
                    // One distance-field step is sdfSpread / 128 field pixels.
                    q[k].extra = {c.outlineWidth, pxPerTexel * sdfSpread};
                    q[k].clip = clip;
                }
                Quad(q);
            }
            continue;
        }
        // A scratch command without a usable mask is drawn as an ordinary shape.
        const bool scratch =
            c.kind == ui::UIDrawKind::Scratch && c.mask && c.maskWidth > 0 && c.maskHeight > 0;
        const UIShape shape = ShapeOf(c.sprite);
        const ui::Sprite* image = shape == UIShape::Bitmap ? c.sprite : nullptr;
        BatchFor(-1, -1, image, scratch ? c.mask : nullptr, c.maskWidth, c.maskHeight,
                 c.maskVersion);
        const glm::vec2 params = ShapeParams(c.sprite);
        // Shapes are measured in canvas units: 200 pixels at 2 pixels per unit make a box 100
        // units wide, and 1 / ppu below tells the shader that a pixel spans 0.5 units.
        const glm::vec2 boxUnits = c.shapePixels / ppu;
        const float amount = c.fillClockwise ? c.fillAmount : -c.fillAmount;
        const glm::vec2 locals[4] = {
            {c.uv.x, c.uv.y}, {c.uv.z, c.uv.y}, {c.uv.z, c.uv.w}, {c.uv.x, c.uv.w}};
        UIVertex q[4];
        for (int k = 0; k < 4; ++k) {
            q[k].position = c.corners[k];
            q[k].uv = locals[k];
            q[k].local = locals[k];
            q[k].color = c.color;
            q[k].shape = {boxUnits.x, boxUnits.y, params.x, params.y};
            // The shader takes the 32 off again, so a masked RoundedRect travels as 33.
            q[k].mode = {static_cast<float>(shape) + (scratch ? 32.f : 0.f),
                         static_cast<float>(c.fill), amount, 1.f / ppu};
            q[k].clip = clip;
        }
        Quad(q);
    }
}

}  // namespace engine
