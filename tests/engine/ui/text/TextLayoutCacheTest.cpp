/*
 * Checks when a TextEngine hands back a stored layout and when it shapes the text again. A reused
 * layout shows as the same pointer with an unchanged ShapeCalls() count, a new one as another
 * pointer with a higher count. Each test builds its own engine, so hit counts, capacity and font
 * changes stay inside it.
 */
#include "engine/ui/text/TextLayoutCache.h"

#include <functional>

#include <gtest/gtest.h>

#include "TextTestSupport.h"

namespace engine::text {
namespace {

using texttest::Params;

TEST(TextLayoutCacheTest, SameTextAndParamsReuseTheLayoutWithoutShaping) {
    TextEngine engine;
    const auto first = engine.Layout("1234567", Params(48.0f));
    const uint64_t calls = engine.ShapeCalls();
    EXPECT_GT(calls, 0u);
    const auto again = engine.Layout("1234567", Params(48.0f));
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(engine.ShapeCalls(), calls);
    // The first call missed and the second one hit, so the count is exactly 1.
    EXPECT_EQ(engine.Cache().Hits(), 1u);
}

TEST(TextLayoutCacheTest, AnyChangeThatShapesDifferentlyLaysOutAgain) {
    const std::function<void(TextParams&)> changes[] = {
        [](TextParams& p) { p.size = 20; },
        [](TextParams& p) { p.family = "heading"; },
        [](TextParams& p) { p.bold = true; },
        [](TextParams& p) { p.italic = true; },
        [](TextParams& p) { p.maxWidth = 50; },
        [](TextParams& p) { p.align = HorizontalAlign::Center; },
        [](TextParams& p) { p.language = "ja"; },
        [](TextParams& p) { p.color = {1, 2, 3, 4}; },
    };
    TextEngine engine;
    const auto base = engine.Layout("Coins 12", Params());
    // Each change starts from fresh parameters, so one field at a time differs from the base.
    // Colour is among them: it too leads to a new layout.
    for (const auto& change : changes) {
        TextParams p = Params();
        change(p);
        const uint64_t calls = engine.ShapeCalls();
        const auto other = engine.Layout("Coins 12", p);
        EXPECT_NE(other.get(), base.get());
        EXPECT_GT(engine.ShapeCalls(), calls);
        // The changed layout was stored under its own key, so asking again finds it.
        EXPECT_EQ(engine.Layout("Coins 12", p).get(), other.get());
    }
    const uint64_t calls = engine.ShapeCalls();
    EXPECT_NE(engine.Layout("Coins 13", Params()).get(), base.get());
    EXPECT_GT(engine.ShapeCalls(), calls);
}

TEST(TextLayoutCacheTest, LeastRecentlyUsedEntryIsDroppedWhenFull) {
    // The second argument is the number of layouts the cache may hold.
    TextEngine engine(FontLibrary::DefaultConfig(), 2);
    const auto a = engine.Layout("a", Params());
    const auto b = engine.Layout("b", Params());
    EXPECT_EQ(engine.Layout("a", Params()).get(), a.get());  // a is now the most recent
    engine.Layout("c", Params());
    EXPECT_EQ(engine.Cache().Size(), 2u);
    EXPECT_EQ(engine.Layout("a", Params()).get(), a.get());
    const uint64_t calls = engine.ShapeCalls();
    // The variable b still owns the old layout, so its address can't be reused and a different
    // pointer proves a new layout.
    EXPECT_NE(engine.Layout("b", Params()).get(), b.get());
    EXPECT_GT(engine.ShapeCalls(), calls);
    // A layout handed out stays usable after its entry is dropped.
    EXPECT_EQ(b->plainText, "b");
}

TEST(TextLayoutCacheTest, RedefiningAFamilyInvalidatesCachedLayouts) {
    TextEngine engine;
    const auto before = engine.Layout("x", Params());
    // The text and parameters stay the same, so only the font change can make the old entry stale.
    engine.Fonts().SetFamily("body", {FontSource{"NotoSans-Bold.ttf"}});
    const auto after = engine.Layout("x", Params());
    EXPECT_NE(after.get(), before.get());
    EXPECT_EQ(engine.Fonts().Info(after->glyphs[0].face)->styleName, "Bold");
}

}  // namespace
}  // namespace engine::text
