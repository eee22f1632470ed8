#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextTestSupport.h"

namespace engine::text {
namespace {

using texttest::Params;

constexpr const char* kManyGlyphs =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Page 128 holds a handful of distance-field glyphs, so two pages fill fast.
TextEngine SmallAtlasEngine(int maxPages = 2) {
    return TextEngine(FontLibrary::DefaultConfig(), 64, 128, maxPages);
}

// Whether the atlas under `e` holds exactly a fresh rendering of `g`.
::testing::AssertionResult HoldsGlyph(TextEngine& engine, const LaidOutGlyph& g,
                                      const GlyphEntry& e) {
    if (e.kind != GlyphKind::Sdf) {
        return ::testing::AssertionFailure() << "glyph " << g.glyph << " is not in the atlas";
    }
    GlyphRasterizer rasterizer(engine.Fonts());
    const auto bitmap = rasterizer.Sdf(g.face, g.glyph, false, false);
    if (!bitmap.ok()) {
        return ::testing::AssertionFailure() << bitmap.error().message;
    }
    const GlyphBitmap& b = bitmap.value();
    if (b.width != e.rect.width || b.height != e.rect.height) {
        return ::testing::AssertionFailure() << "glyph " << g.glyph << " slot has another size";
    }
    const GlyphAtlas& atlas = engine.Glyphs().SdfAtlas();
    const std::vector<uint8_t>& page = atlas.PagePixels(e.page);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            const size_t at = static_cast<size_t>(e.rect.y + y) * atlas.PageSize() +
                              static_cast<size_t>(e.rect.x + x);
            if (page[at] != b.pixels[static_cast<size_t>(y * b.width + x)]) {
                return ::testing::AssertionFailure()
                       << "glyph " << g.glyph << " slot holds other pixels";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(GlyphCacheTest, FullAtlasMakesRoomSoNewAndOldGlyphsStillDraw) {
    TextEngine engine = SmallAtlasEngine();
    GlyphCache& cache = engine.Glyphs();
    const auto layout = engine.Layout(kManyGlyphs, Params());
    ASSERT_EQ(layout->glyphs.size(), std::string(kManyGlyphs).size());
    const uint64_t startEpoch = cache.Epoch();
    for (const LaidOutGlyph& g : layout->glyphs) {
        EXPECT_TRUE(HoldsGlyph(engine, g, cache.Get(g.face, g.glyph, g.flags)));
    }
    EXPECT_NE(cache.Epoch(), startEpoch);  // the atlas did fill up
    EXPECT_EQ(cache.SdfAtlas().PageCount(), 2);
    // Glyphs pushed out earlier come back when drawn again.
    for (size_t i = 0; i < 6; ++i) {
        const LaidOutGlyph& g = layout->glyphs[i];
        EXPECT_TRUE(HoldsGlyph(engine, g, cache.Get(g.face, g.glyph, g.flags)));
    }
    // A glyph still held is a plain lookup: same slot, same epoch.
    const LaidOutGlyph& last = layout->glyphs[5];
    const GlyphEntry before = cache.Get(last.face, last.glyph, last.flags);
    const uint64_t epoch = cache.Epoch();
    const size_t size = cache.Size();
    const GlyphEntry again = cache.Get(last.face, last.glyph, last.flags);
    EXPECT_EQ(cache.Epoch(), epoch);
    EXPECT_EQ(cache.Size(), size);
    EXPECT_EQ(again.page, before.page);
    EXPECT_EQ(again.rect.x, before.rect.x);
    EXPECT_EQ(again.rect.y, before.rect.y);
}

TEST(GlyphCacheTest, TheLeastRecentlyUsedPageMakesRoom) {
    TextEngine engine = SmallAtlasEngine();
    GlyphCache& cache = engine.Glyphs();
    const auto layout = engine.Layout(kManyGlyphs, Params());
    const LaidOutGlyph& kept = layout->glyphs[0];
    const GlyphEntry keptEntry = cache.Get(kept.face, kept.glyph, kept.flags);
    ASSERT_EQ(keptEntry.page, 0);
    std::vector<LaidOutGlyph> onOtherPage;
    bool evicted = false;
    for (size_t i = 1; i < layout->glyphs.size() && !evicted; ++i) {
        const LaidOutGlyph& g = layout->glyphs[i];
        // The kept glyph is drawn every "frame", the others once.
        const GlyphEntry k = cache.Get(kept.face, kept.glyph, kept.flags);
        EXPECT_EQ(k.page, keptEntry.page);
        EXPECT_EQ(k.rect.x, keptEntry.rect.x);
        EXPECT_EQ(k.rect.y, keptEntry.rect.y);
        const uint64_t epoch = cache.Epoch();
        const GlyphEntry e = cache.Get(g.face, g.glyph, g.flags);
        evicted = cache.Epoch() != epoch;
        if (!evicted && e.page == 1) {
            onOtherPage.push_back(g);
        }
    }
    ASSERT_TRUE(evicted);
    ASSERT_FALSE(onOtherPage.empty());
    // Page 1 made room; the kept glyph stays where it was, untouched.
    const GlyphEntry k = cache.Get(kept.face, kept.glyph, kept.flags);
    EXPECT_EQ(k.page, keptEntry.page);
    EXPECT_EQ(k.rect.x, keptEntry.rect.x);
    EXPECT_EQ(k.rect.y, keptEntry.rect.y);
    EXPECT_TRUE(HoldsGlyph(engine, kept, k));
    for (const LaidOutGlyph& g : onOtherPage) {
        EXPECT_TRUE(HoldsGlyph(engine, g, cache.Get(g.face, g.glyph, g.flags)));
    }
}

TEST(GlyphCacheTest, OnlyGlyphsWithNothingToDrawAreRememberedAsEmpty) {
    TextEngine engine = SmallAtlasEngine(1);
    GlyphCache& cache = engine.Glyphs();
    const auto spaced = engine.Layout("a b", Params());
    ASSERT_EQ(spaced->glyphs.size(), 3u);
    const LaidOutGlyph& space = spaced->glyphs[1];
    EXPECT_EQ(cache.Get(space.face, space.glyph, 0).kind, GlyphKind::Empty);
    const size_t size = cache.Size();
    EXPECT_EQ(cache.Get(space.face, space.glyph, 0).kind, GlyphKind::Empty);
    EXPECT_EQ(cache.Size(), size);

    // A glyph the font cannot render is not remembered, so a later request
    // tries it again.
    constexpr uint32_t kNoSuchGlyph = 0xFFFFFF;
    EXPECT_EQ(cache.Get(space.face, kNoSuchGlyph, 0).kind, GlyphKind::Empty);
    EXPECT_EQ(cache.Get(space.face, kNoSuchGlyph, 0).kind, GlyphKind::Empty);
    EXPECT_EQ(cache.Size(), size);

    // A space outlives the page it never used being emptied.
    const auto many = engine.Layout(kManyGlyphs, Params());
    const uint64_t epoch = cache.Epoch();
    for (const LaidOutGlyph& g : many->glyphs) {
        cache.Get(g.face, g.glyph, g.flags);
    }
    EXPECT_NE(cache.Epoch(), epoch);
    const size_t afterFill = cache.Size();
    EXPECT_EQ(cache.Get(space.face, space.glyph, 0).kind, GlyphKind::Empty);
    EXPECT_EQ(cache.Size(), afterFill);
}

TEST(GlyphCacheTest, ClearGivesANewEpochAndEpochsDifferAcrossCaches) {
    TextEngine a = SmallAtlasEngine();
    TextEngine b = SmallAtlasEngine();
    EXPECT_NE(a.Glyphs().Epoch(), b.Glyphs().Epoch());
    const uint64_t before = a.Glyphs().Epoch();
    a.Glyphs().Clear();
    EXPECT_NE(a.Glyphs().Epoch(), before);
}

size_t DifferingBytes(const Image& a, const Image& b) {
    if (a.Pixels().size() != b.Pixels().size()) {
        return std::max(a.Pixels().size(), b.Pixels().size());
    }
    size_t n = 0;
    for (size_t i = 0; i < a.Pixels().size(); ++i) {
        n += a.Pixels()[i] != b.Pixels()[i];
    }
    return n;
}

// A text with more glyphs than the atlas holds at once still draws whole,
// and drawing other texts in between changes nothing.
TEST(GlyphCacheTest, ImageFromAFullAtlasMatchesOneWithRoomToSpare) {
    TextEngine& roomy = texttest::SharedEngine();
    TextEngine small = SmallAtlasEngine();
    const std::string text = "The quick brown fox jumps over the lazy dog 0123456789";
    RasterizeOptions options;
    options.outlineWidth = 2.0f;
    auto p = Params(24.0f);
    p.color = {250, 220, 40, 255};
    const Image expected = roomy.RasterizeToImage(*roomy.Layout(text, p), options);
    const auto layout = small.Layout(text, p);
    const Image first = small.RasterizeToImage(*layout, options);
    ASSERT_EQ(first.Width(), expected.Width());
    ASSERT_EQ(first.Height(), expected.Height());
    EXPECT_EQ(DifferingBytes(first, expected), 0u);

    (void)small.RasterizeToImage(*small.Layout("ZYXWVUTSRQ", p), options);
    EXPECT_EQ(DifferingBytes(small.RasterizeToImage(*layout, options), expected), 0u);
}

}  // namespace
}  // namespace engine::text
