/*
 * Checks what the text engine draws, from single glyphs in the atlases up to whole images of
 * laid-out text and emoji icons. Text is laid out first; a test then fetches the glyphs through
 * Glyphs().Get or turns the layout into an image, and judges the image by counting pixels or
 * reading a few of them. Tests that assert page counts or cache sizes build their own TextEngine,
 * because the shared one may already hold glyphs drawn by other tests.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "TextTestSupport.h"

namespace engine::text {
namespace {

using texttest::Params;

// Saturation is taken as the spread between the strongest and weakest channel: {200, 120, 40} has
// a spread of 160 and passes, while a grey such as {90, 90, 90} has 0 and fails at any brightness.
bool Colourful(Rgba8 c) {
    const int hi = std::max({c.r, c.g, c.b});
    const int lo = std::min({c.r, c.g, c.b});
    return c.a > 128 && hi - lo > 60;
}

struct Counts {
    int opaque = 0;
    int colourful = 0;
    int matching = 0;
};

// The tallies are independent, so one pixel can raise all three. The target's alpha is not
// compared, and callers that pass {} read just the other two tallies.
Counts Count(const Image& image, Rgba8 target) {
    Counts counts;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba8 c = image.At(x, y);
            counts.opaque += c.a > 200;
            counts.colourful += Colourful(c);
            // A channel may differ by at most 7: for a target green of 40, 47 matches and 48 does
            // not. Soft edge pixels with alpha 200 or less are left out.
            counts.matching += c.a > 200 && std::abs(c.r - target.r) < 8 &&
                               std::abs(c.g - target.g) < 8 && std::abs(c.b - target.b) < 8;
        }
    }
    return counts;
}

TEST(RasterizeTest, OutlineGlyphsGoToTheDistanceFieldAtlas) {
    TextEngine engine;
    const auto layout = engine.Layout("Hi", Params(32.0f));
    GlyphAtlas& sdf = engine.Glyphs().SdfAtlas();
    // Layout alone puts nothing in the atlas; the first page appears once Get is called for a
    // glyph with an outline.
    EXPECT_EQ(sdf.PageCount(), 0);
    for (const auto& g : layout->glyphs) {
        const GlyphEntry e = engine.Glyphs().Get(g.face, g.glyph, g.flags);
        ASSERT_EQ(e.kind, GlyphKind::Sdf);
        // The base size is the rasterizer's own field size, not the 32 asked of the layout.
        EXPECT_FLOAT_EQ(e.baseSize, GlyphRasterizer::SdfPixels());
        EXPECT_GT(e.rect.width, 0);
        EXPECT_GE(e.uv.u0, 0.0f);
        EXPECT_LE(e.uv.u1, 1.0f);
        EXPECT_LT(e.uv.v0, e.uv.v1);
        // The field is inside (>128) somewhere and outside (<128) at the border.
        const auto& page = sdf.PagePixels(e.page);
        int inside = 0;
        for (int y = 0; y < e.rect.height; ++y) {
            for (int x = 0; x < e.rect.width; ++x) {
                // Pages are stored row by row with one value per pixel, so the glyph's rect is
                // offset by its y times the page size plus its x.
                inside +=
                    page[static_cast<size_t>((e.rect.y + y) * sdf.PageSize() + e.rect.x + x)] > 128;
            }
        }
        EXPECT_GT(inside, 0);
        EXPECT_LT(page[static_cast<size_t>(e.rect.y * sdf.PageSize() + e.rect.x)], 128);
    }
    EXPECT_EQ(sdf.PageCount(), 1);
    EXPECT_TRUE(sdf.DirtyRect(0).has_value());
    // Asking again for the same face, glyph and flags must find the cached entry, so the size may
    // not grow.
    const size_t cached = engine.Glyphs().Size();
    engine.Glyphs().Get(layout->glyphs[0].face, layout->glyphs[0].glyph, layout->glyphs[0].flags);
    EXPECT_EQ(engine.Glyphs().Size(), cached);
    // A space has nothing to draw.
    const auto spaced = engine.Layout("a b", Params());
    // The space still takes a place in the layout, so the glyph at index 1 is the one to look up.
    ASSERT_EQ(spaced->glyphs.size(), 3u);
    EXPECT_EQ(engine.Glyphs().Get(spaced->glyphs[1].face, spaced->glyphs[1].glyph, 0).kind,
              GlyphKind::Empty);
}

TEST(RasterizeTest, ImageShowsTextInItsColourAndOutline) {
    TextEngine& engine = texttest::SharedEngine();
    auto p = Params(40.0f);
    p.color = {255, 40, 40, 255};
    const auto layout = engine.Layout("Coin", p);
    const Image plain = engine.RasterizeToImage(*layout);
    // No maximum width was set, so the box is as wide as the text. It is rounded up to whole
    // pixels before the margin is added: 83.2 gives 84 + 4 = 88.
    EXPECT_EQ(plain.Width(), static_cast<int>(std::ceil(layout->boxWidth)) + 4);
    const Counts fill = Count(plain, p.color);
    EXPECT_GT(fill.matching, 100);
    EXPECT_EQ(plain.At(0, 0).a, 0);

    RasterizeOptions options;
    options.outlineWidth = 3.0f;
    options.outlineColor = {0, 0, 255, 255};
    // The padding exceeds the outline width, which leaves room for the ring around the outermost
    // letters.
    options.padding = 6;
    const Image outlined = engine.RasterizeToImage(*layout, options);
    const Counts blue = Count(outlined, options.outlineColor);
    const Counts red = Count(outlined, p.color);
    EXPECT_GT(blue.matching, 100);
    EXPECT_GT(red.matching, fill.matching / 2);  // the outline rings the fill, not covers it
    EXPECT_GT(blue.opaque, fill.opaque);
}

TEST(RasterizeTest, DifferentRichColoursShowInTheImage) {
    TextEngine& engine = texttest::SharedEngine();
    const auto layout =
        engine.Layout("<color=#ff0000>II</color><color=#00ff00>II</color>", Params(40.0f));
    RasterizeOptions options;
    options.background = {0, 0, 0, 255};
    const Image image = engine.RasterizeToImage(*layout, options);
    EXPECT_GT(Count(image, {255, 0, 0, 255}).matching, 20);
    EXPECT_GT(Count(image, {0, 255, 0, 255}).matching, 20);
    // Red stays left of green.
    int lastRed = 0;
    // Both start at the far end of their search. Without any green pixel this would stay at the
    // image width and the order check would pass by itself, which is why the counts above matter.
    int firstGreen = image.Width();
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba8 c = image.At(x, y);
            if (c.r > 200 && c.g < 50)
                lastRed = std::max(lastRed, x);
            if (c.g > 200 && c.r < 50)
                firstGreen = std::min(firstGreen, x);
        }
    }
    EXPECT_LT(lastRed, firstGreen);
}

TEST(RasterizeTest, EmojiInTextAreColourBitmaps) {
    TextEngine engine;
    const auto layout = engine.Layout("\U0001F4A3", Params(48.0f));
    ASSERT_EQ(layout->glyphs.size(), 1u);
    const Image image = engine.RasterizeToImage(*layout);
    EXPECT_GT(Count(image, {}).colourful, 50);
    // Colour bitmaps have their own atlas with four channels, and drawing one must not open a
    // distance field page.
    EXPECT_EQ(engine.Glyphs().ColorAtlas().PageCount(), 1);
    EXPECT_EQ(engine.Glyphs().SdfAtlas().PageCount(), 0);
    EXPECT_EQ(engine.Glyphs().ColorAtlas().Channels(), 4);
}

TEST(RasterizeTest, EmojiIconsRenderInColourAtTheRequestedSize) {
    TextEngine& engine = texttest::SharedEngine();
    // Shares scale with the icon's area: 0.5 at size 16 demands more than 128 opaque pixels. A
    // colour share of 0 lets the bomb's spark vanish at 16, but from 64 up some colour must
    // remain.
    const struct {
        const char* sequence;
        float opaqueShare;                     // least share of the icon that is opaque
        float colourShare;                     // least share in saturated colour
    } cases[] = {{"\U0001FA99", 0.5f, 0.3f},   // gold coin
                 {"\U0001F528", 0.1f, 0.05f},  // hammer, brown handle
                 {"\U0001F4A3", 0.3f, 0.0f},   // a dark grey bomb with a small spark
                 {"\U0001F469\u200D\U0001F692", 0.3f, 0.1f}};  // woman firefighter (ZWJ)
    for (const auto& c : cases) {
        for (int size : {16, 64, 200}) {
            auto icon = engine.RenderEmoji(c.sequence, size);
            // This must stop the test on failure, since value() is read right after.
            ASSERT_TRUE(icon.ok()) << icon.error().message;
            EXPECT_EQ(icon.value().Width(), size);
            EXPECT_EQ(icon.value().Height(), size);
            const Counts counts = Count(icon.value(), {});
            EXPECT_GT(counts.opaque, static_cast<int>(c.opaqueShare * size * size))
                << c.sequence << " at " << size;
            EXPECT_GE(counts.colourful, static_cast<int>(c.colourShare * size * size))
                << c.sequence << " at " << size;
            if (size >= 64) {
                EXPECT_GT(counts.colourful, 0) << c.sequence;
            }
        }
    }
    // The coin is gold in the middle and transparent in the corner.
    const Image coin = engine.RenderEmoji("\U0001FA99", 64).value();
    const Rgba8 middle = coin.At(32, 32);
    EXPECT_GT(middle.r, 200);
    EXPECT_GT(middle.g, 120);
    EXPECT_LT(middle.b, 100);
    EXPECT_EQ(coin.At(0, 0).a, 0);
}

TEST(RasterizeTest, EmojiIconsRefuseWhatTheyCannotDraw) {
    TextEngine& engine = texttest::SharedEngine();
    // In order: a letter that is no emoji, an empty sequence, sizes of zero, below zero and too
    // large, and a byte that is not valid UTF-8.
    const struct {
        const char* sequence;
        int size;
    } cases[] = {{"A", 32},   {"", 32}, {"\U0001FA99", 0}, {"\U0001FA99", -5}, {"\U0001FA99", 5000},
                 {"\xFF", 32}};
    for (const auto& c : cases) {
        EXPECT_FALSE(engine.RenderEmoji(c.sequence, c.size).ok()) << c.sequence << " " << c.size;
    }
}

TEST(RasterizeTest, SyntheticStylesChangeTheRenderedShape) {
    TextEngine engine;
    auto p = Params(40.0f);
    p.family = "heading";
    const auto regular = engine.Layout("H", p);
    p.bold = true;
    const auto bold = engine.Layout("H", p);
    // Bold is switched off again so that the slanted glyph differs from the regular one by its
    // slant alone.
    p.bold = false;
    p.italic = true;
    const auto slanted = engine.Layout("H", p);
    const auto r = engine.Glyphs().Get(regular->glyphs[0].face, regular->glyphs[0].glyph,
                                       regular->glyphs[0].flags);
    const auto b =
        engine.Glyphs().Get(bold->glyphs[0].face, bold->glyphs[0].glyph, bold->glyphs[0].flags);
    const auto s = engine.Glyphs().Get(slanted->glyphs[0].face, slanted->glyphs[0].glyph,
                                       slanted->glyphs[0].flags);
    EXPECT_GT(b.rect.width, r.rect.width);
    // A slant shifts rows sideways, so the glyph gets wider while its height stays the same.
    EXPECT_GT(s.rect.width, r.rect.width);
    EXPECT_EQ(s.rect.height, r.rect.height);
}

}  // namespace
}  // namespace engine::text

namespace engine::text {
namespace {

// Cherry Bomb draws letters from overlapping contours; the field must still
// be solid where the contours overlap.
TEST(RasterizeTest, OverlappingContoursRenderSolid) {
    TextEngine& engine = texttest::SharedEngine();
    auto p = Params(96.0f);
    p.family = "heading";
    // These glyphs have no gap within a row. A letter such as "o" would have its open middle
    // counted as holes.
    for (const char* text : {"I", "1", "l"}) {
        const auto layout = engine.Layout(text, p);
        const Image image = engine.RasterizeToImage(*layout);
        int holes = 0;
        for (int y = 0; y < image.Height(); ++y) {
            // Stays -1 in a row without solid pixels, and the scan for holes then skips that row.
            int first = -1;
            int last = -1;
            for (int x = 0; x < image.Width(); ++x) {
                if (image.At(x, y).a > 250) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
            // Between the outer edges of a row no pixel of these glyphs is see-through.
            for (int x = first + 1; first >= 0 && x < last; ++x) {
                // For alphas 0, 255, 255, 60, 255, 0 the solid edges are at 1 and 4, so pixels 2
                // and 3 are tested and the 60 counts as one hole.
                holes += image.At(x, y).a < 128;
            }
        }
        EXPECT_EQ(holes, 0) << text;
    }
}

}  // namespace
}  // namespace engine::text
