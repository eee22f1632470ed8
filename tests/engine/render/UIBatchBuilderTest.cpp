#include <vector>

#include <gtest/gtest.h>

#include "engine/render/UIBatchBuilder.h"
#include "engine/render/Window.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/text/Image.h"

namespace {

using engine::UIBatchBuilder;
using engine::UIShape;
using engine::ui::UIDrawCommand;
using engine::ui::UIDrawKind;
using engine::ui::UIGlyphQuad;

// A 100 x 50 pixel box at half a pixel per canvas unit, so it measures 200 x 100 units. The
// command keeps a bare sprite pointer, so the caller's sprite must outlive Build.
UIDrawCommand Quad(const engine::ui::Sprite* sprite, float x = 0.f) {
    UIDrawCommand c;
    c.corners[0] = {x, 0.f};
    c.corners[1] = {x + 100.f, 0.f};
    c.corners[2] = {x + 100.f, 50.f};
    c.corners[3] = {x, 50.f};
    c.shapePixels = {100.f, 50.f};
    c.pixelsPerUnit = 0.5f;
    c.sprite = sprite;
    return c;
}

// Draws the glyphs from first up to first + count in the array handed to Build, so the ranges must
// match that array's order.
UIDrawCommand Glyphs(uint32_t first, uint32_t count) {
    UIDrawCommand c = Quad(nullptr);
    c.kind = UIDrawKind::Glyphs;
    c.firstGlyph = first;
    c.glyphCount = count;
    c.outlineWidth = 3.f;
    return c;
}

// The uv width is 10 texels of a 1024-wide page, which is why the tests pass 1024 to Build.
UIGlyphQuad Glyph(int page, engine::text::GlyphKind kind) {
    UIGlyphQuad g;
    g.corners[1] = {20.f, 0.f};
    g.uv = {0.f, 0.f, 10.f / 1024.f, 0.02f};
    g.page = page;
    g.kind = kind;
    return g;
}

TEST(UIBatchBuilderTest, ShapesAndTextOfOnePageAreOneBatch) {
    auto panel = engine::ui::Sprite::RoundedRect({200.f, 100.f}, 24.f);
    auto star = engine::ui::Sprite::Star(100.f, 5, 0.4f);
    std::vector<UIDrawCommand> cmds = {Quad(panel.get()), Glyphs(0, 3), Quad(star.get()),
                                       Quad(nullptr), Glyphs(3, 1)};
    std::vector<UIGlyphQuad> glyphs = {
        Glyph(0, engine::text::GlyphKind::Sdf), Glyph(0, engine::text::GlyphKind::Sdf),
        Glyph(0, engine::text::GlyphKind::Empty), Glyph(0, engine::text::GlyphKind::Color)};
    UIBatchBuilder b;
    b.Build(cmds, glyphs, 1024, 8.f);
    ASSERT_EQ(b.batches().size(), 1u);
    // One panel, two of the first three glyphs, the star, the plain box and the colour glyph.
    EXPECT_EQ(b.QuadCount(), 6u);  // the empty glyph is skipped
    EXPECT_EQ(b.batches()[0].sdfPage, 0);
    EXPECT_EQ(b.batches()[0].colorPage, 0);

    const auto& v = b.vertices();
    // The panel: its shape, its size in canvas units (pixels / ppu), radius.
    EXPECT_FLOAT_EQ(v[0].mode.x, static_cast<float>(UIShape::RoundedRect));
    EXPECT_FLOAT_EQ(v[0].shape.x, 200.f);
    EXPECT_FLOAT_EQ(v[0].shape.z, 24.f);
    EXPECT_FLOAT_EQ(v[0].mode.w, 2.f);
    // A glyph: 20 px over 10 field texels, spread 8: 16 px per unit of field.
    EXPECT_FLOAT_EQ(v[4].mode.x, static_cast<float>(UIShape::SdfGlyph));
    EXPECT_FLOAT_EQ(v[4].extra.x, 3.f);
    EXPECT_FLOAT_EQ(v[4].extra.y, 16.f);
    // Quads 0 to 2 are the panel and two visible glyphs, so the star is quad 3 and starts at
    // vertex 12. The colour glyph is quad 5, at vertex 20.
    EXPECT_FLOAT_EQ(v[12].mode.x, static_cast<float>(UIShape::Star));
    EXPECT_FLOAT_EQ(v[12].shape.z, 5.f);
    EXPECT_FLOAT_EQ(v[20].mode.x, static_cast<float>(UIShape::ColorGlyph));
}

TEST(UIBatchBuilderTest, ADifferentTextureInAUsedSlotStartsANewBatch) {
    engine::text::Image px(2, 2);
    // Both sprites hold the same pixels but are separate objects: batches are split by sprite
    // identity, not by content.
    auto a = engine::ui::Sprite::Bitmap(px).value();
    auto b2 = engine::ui::Sprite::Bitmap(px).value();
    std::vector<UIGlyphQuad> glyphs = {Glyph(0, engine::text::GlyphKind::Sdf),
                                       Glyph(1, engine::text::GlyphKind::Sdf)};
    uint8_t mask[4] = {255, 0, 255, 0};
    UIDrawCommand scratch = Quad(nullptr);
    scratch.kind = UIDrawKind::Scratch;
    scratch.mask = mask;
    scratch.maskWidth = 2;
    scratch.maskHeight = 2;
    // a, a, b, glyph page 0, glyph page 1, scratch.
    std::vector<UIDrawCommand> cmds = {Quad(a.get()), Quad(a.get()), Quad(b2.get()),
                                       Glyphs(0, 1),  Glyphs(1, 1),  scratch};
    UIBatchBuilder b;
    b.Build(cmds, glyphs, 1024, 8.f);
    // The second bitmap finds the image slot taken and opens batch 1, where glyph page 0 fills the
    // still free field slot. Page 1 then clashes with page 0 and opens batch 2, which the scratch
    // mask joins.
    ASSERT_EQ(b.batches().size(), 3u);
    EXPECT_EQ(b.batches()[0].quadCount, 2u);
    EXPECT_EQ(b.batches()[1].image, b2.get());
    EXPECT_EQ(b.batches()[1].sdfPage, 0);
    EXPECT_EQ(b.batches()[2].sdfPage, 1);
    EXPECT_EQ(b.batches()[2].mask, mask);
    EXPECT_GT(b.vertices().back().mode.x, 31.f);  // cut by the mask
}

TEST(UIBatchBuilderTest, FillsCarryTheirAmountAndDirection) {
    auto ring = engine::ui::Sprite::Ring(100.f, 10.f);
    UIDrawCommand radial = Quad(ring.get());
    radial.fill = engine::ui::FillMethod::Radial360;
    radial.fillAmount = 0.25f;
    radial.fillClockwise = false;
    UIDrawCommand bar = Quad(nullptr);
    bar.uv = {0.f, 0.f, 0.4f, 1.f};  // a horizontal fill covers 40 % of the box
    UIBatchBuilder b;
    b.Build({radial, bar}, {}, 1024, 8.f);
    const auto& v = b.vertices();
    EXPECT_FLOAT_EQ(v[0].mode.y, static_cast<float>(engine::ui::FillMethod::Radial360));
    // The sign carries the direction: a quarter fill turning anticlockwise is stored as -0.25.
    EXPECT_FLOAT_EQ(v[0].mode.z, -0.25f);
    // The radial quad takes vertices 0 to 3, so the bar's corners are 4 to 7.
    EXPECT_FLOAT_EQ(v[5].local.x, 0.4f);  // top-right corner of the bar
    EXPECT_FLOAT_EQ(v[6].local.y, 1.f);
}

TEST(WindowLayoutTest, TheGameKeepsAPortraitViewport) {
    struct Case {
        int w, h;
        engine::GameViewport want;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},       // exactly 9:16
        {1080, 2400, {0, 0, 1080, 2400}},   // a taller phone: all of it
        {412, 960, {0, 0, 412, 960}},       // 9:21
        {720, 960, {0, 0, 720, 960}},       // a 3:4 tablet: all of it
        {1920, 1080, {555, 0, 810, 1080}},  // landscape: pillar-boxed to 3:4
        {1000, 1000, {125, 0, 750, 1000}}, {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const engine::GameViewport v = engine::Window::FitPortrait(c.w, c.h);
        EXPECT_EQ(v.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.width, c.want.width) << c.w << "x" << c.h;
        EXPECT_EQ(v.height, c.want.height) << c.w << "x" << c.h;
    }
}

}  // namespace
