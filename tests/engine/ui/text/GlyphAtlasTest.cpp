#include "engine/ui/text/GlyphAtlas.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace engine::text {
namespace {

// Rectangles that merely share an edge do not overlap: with x 0 and width 10 beside x 10, the test
// 10 < 10 fails.
bool Overlap(const AtlasRect& a, const AtlasRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(GlyphAtlasTest, PacksWithoutOverlapAcrossPagesUntilFull) {
    GlyphAtlas atlas(1, 64, 2, 1);
    std::vector<AtlasSlot> slots;
    // Runs until Add() reports a full atlas; the limit of 1000 stops the test if it never does.
    for (int i = 0;; ++i) {
        const int w = 10 + (i % 3) * 3;
        const int h = 12 - (i % 2) * 4;
        // Each image is filled with its own number. Two 64 x 64 pages hold at most 102 images of
        // the smallest size, 10 x 8, so the numbers stay below 256 and none is 0.
        std::vector<uint8_t> pixels(static_cast<size_t>(w * h), static_cast<uint8_t>(i + 1));
        auto slot = atlas.Add(w, h, pixels);
        if (!slot.ok()) {
            EXPECT_NE(slot.error().message.find("full"), std::string::npos);
            break;
        }
        slots.push_back(slot.value());
        ASSERT_LT(i, 1000);
    }
    EXPECT_EQ(atlas.PageCount(), 2);
    EXPECT_GT(slots.size(), 20u);
    for (size_t i = 0; i < slots.size(); ++i) {
        const AtlasSlot& s = slots[i];
        EXPECT_LE(s.rect.x + s.rect.width, 64);
        EXPECT_LE(s.rect.y + s.rect.height, 64);
        EXPECT_FLOAT_EQ(s.uv.u0, s.rect.x / 64.0f);
        EXPECT_FLOAT_EQ(s.uv.v1, (s.rect.y + s.rect.height) / 64.0f);
        const auto& page = atlas.PagePixels(s.page);
        // The first and last pixel of the slot must both carry its number, which shows that the
        // copy used the right row stride and was not overwritten by a later image.
        EXPECT_EQ(page[static_cast<size_t>(s.rect.y * 64 + s.rect.x)], static_cast<uint8_t>(i + 1));
        EXPECT_EQ(page[static_cast<size_t>((s.rect.y + s.rect.height - 1) * 64 + s.rect.x +
                                           s.rect.width - 1)],
                  static_cast<uint8_t>(i + 1));
        for (size_t j = 0; j < i; ++j) {
            if (slots[j].page == s.page) {
                EXPECT_FALSE(Overlap(slots[j].rect, s.rect)) << i << " and " << j;
            }
        }
    }
}

TEST(GlyphAtlasTest, DirtyRectangleCoversWritesSinceLastUpload) {
    GlyphAtlas atlas(4, 128, 1);
    // No page exists until an image needs one.
    EXPECT_EQ(atlas.PageCount(), 0);
    const std::vector<uint8_t> pixels(8 * 8 * 4, 200);
    const auto a = atlas.Add(8, 8, pixels).value();
    const auto b = atlas.Add(8, 8, pixels).value();
    auto dirty = atlas.DirtyRect(0);
    ASSERT_TRUE(dirty.has_value());
    // The rectangle may be larger than the two images together but must contain both.
    for (const auto& s : {a, b}) {
        EXPECT_LE(dirty->x, s.rect.x);
        EXPECT_LE(dirty->y, s.rect.y);
        EXPECT_GE(dirty->x + dirty->width, s.rect.x + s.rect.width);
        EXPECT_GE(dirty->y + dirty->height, s.rect.y + s.rect.height);
    }
    atlas.MarkClean(0);
    EXPECT_FALSE(atlas.DirtyRect(0).has_value());
    const auto c = atlas.Add(8, 8, pixels).value();
    dirty = atlas.DirtyRect(0);
    ASSERT_TRUE(dirty.has_value());
    // After MarkClean() the area starts afresh: it fits the new image's 8 columns and no longer
    // takes in the earlier two.
    EXPECT_EQ(dirty->x, c.rect.x);
    EXPECT_EQ(dirty->width, 8);
    EXPECT_EQ(atlas.PagePixels(0).size(), 128u * 128u * 4u);
}

TEST(GlyphAtlasTest, ClearedPageIsZeroedWhollyDirtyAndFilledAgain) {
    GlyphAtlas atlas(1, 32, 2, 1);
    std::vector<AtlasSlot> slots;
    for (int i = 0; i < 100; ++i) {
        const std::vector<uint8_t> pixels(10 * 10, static_cast<uint8_t>(i + 1));
        auto slot = atlas.Add(10, 10, pixels);
        if (!slot.ok()) {
            break;
        }
        slots.push_back(slot.value());
    }
    ASSERT_EQ(atlas.PageCount(), 2);
    const size_t onFirstPage = static_cast<size_t>(
        std::count_if(slots.begin(), slots.end(), [](const AtlasSlot& s) { return s.page == 0; }));
    ASSERT_GT(onFirstPage, 0u);
    atlas.MarkClean(0);
    atlas.MarkClean(1);
    const std::vector<uint8_t> secondPage = atlas.PagePixels(1);

    atlas.ClearPage(0);
    EXPECT_EQ(std::count(atlas.PagePixels(0).begin(), atlas.PagePixels(0).end(), 0), 32 * 32);
    const auto dirty = atlas.DirtyRect(0);
    ASSERT_TRUE(dirty.has_value());
    EXPECT_EQ(dirty->x, 0);
    EXPECT_EQ(dirty->y, 0);
    EXPECT_EQ(dirty->width, 32);
    EXPECT_EQ(dirty->height, 32);
    EXPECT_FALSE(atlas.DirtyRect(1).has_value());
    EXPECT_EQ(atlas.PagePixels(1), secondPage);

    // The emptied page takes as many images as before, then the atlas is full again.
    const std::vector<uint8_t> pixels(10 * 10, 77);
    for (size_t i = 0; i < onFirstPage; ++i) {
        auto slot = atlas.Add(10, 10, pixels);
        ASSERT_TRUE(slot.ok()) << i;
        EXPECT_EQ(slot.value().page, 0);
    }
    EXPECT_FALSE(atlas.Add(10, 10, pixels).ok());
    atlas.ClearPage(2);  // no such page: nothing happens
    atlas.ClearPage(-1);
    EXPECT_EQ(atlas.PagePixels(1), secondPage);
}

TEST(GlyphAtlasTest, RejectsImagesItCannotHold) {
    GlyphAtlas atlas(1, 32, 1);
    const std::vector<uint8_t> big(40 * 40, 1);
    EXPECT_FALSE(atlas.Add(40, 40, big).ok());
    const std::vector<uint8_t> shortData(10, 1);
    EXPECT_FALSE(atlas.Add(8, 8, shortData).ok());
    EXPECT_FALSE(atlas.Add(0, 8, shortData).ok());
    EXPECT_EQ(atlas.PageCount(), 0);
    EXPECT_TRUE(atlas.CanHold(31, 31));  // a pixel of padding
    EXPECT_FALSE(atlas.CanHold(32, 8));
    EXPECT_FALSE(atlas.CanHold(0, 8));
}

}  // namespace
}  // namespace engine::text
