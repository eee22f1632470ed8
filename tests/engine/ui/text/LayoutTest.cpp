#include <random>

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "engine/ui/text/UnicodeInfo.h"
#include "engine/ui/text/Utf8.h"

namespace engine::text {
namespace {

using texttest::FamilyOf;
using texttest::Params;
using texttest::SharedEngine;

std::string LineText(const TextLayout& layout, const TextLine& line) {
    return layout.plainText.substr(line.begin, line.end - line.begin);
}

void ExpectLinesWithin(const TextLayout& layout, float maxWidth, const std::string& what) {
    for (const auto& line : layout.lines) {
        EXPECT_LE(line.width, maxWidth + 0.01f) << what << ": " << LineText(layout, line);
        for (uint32_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
            if (layout.glyphs[i].advance == 0.0f) {
                continue;  // marks may hang off their base by an offset
            }
            EXPECT_GE(layout.glyphs[i].x, line.x - 0.01f) << what;
            EXPECT_LE(layout.glyphs[i].x + layout.glyphs[i].advance, line.x + line.width + 0.01f)
                << what;
        }
    }
}

TEST(LayoutTest, WrapsAtSpacesWithinTheWidth) {
    auto p = Params(24.0f);
    p.maxWidth = 200.0f;
    const std::string text =
        "Tap the tray to drop a coin; every piece pushed over the front edge is yours to keep.";
    const auto layout = SharedEngine().Layout(text, p);
    ASSERT_GE(layout->lines.size(), 3u);
    ExpectLinesWithin(*layout, 200.0f, "latin");
    std::string joined;
    for (size_t i = 0; i < layout->lines.size(); ++i) {
        const auto& line = layout->lines[i];
        const std::string body = LineText(*layout, line);
        EXPECT_NE(body.front(), ' ');
        EXPECT_NE(body.back(), ' ');
        if (i > 0) {
            EXPECT_EQ(text[line.begin - 1], ' ') << body;  // each line starts after a space
            joined += ' ';
        }
        joined += body;
    }
    EXPECT_EQ(joined, text);
    EXPECT_LE(layout->width, 200.0f);
    EXPECT_FLOAT_EQ(layout->boxWidth, 200.0f);
}

TEST(LayoutTest, CjkWrapsBetweenCharactersButNotBeforeClosingPunctuation) {
    auto p = Params(20.0f, "zh-Hans");
    p.maxWidth = 80.0f;  // four ideographs
    const auto layout = SharedEngine().Layout("一二三四。五六七八九十", p);
    ASSERT_GE(layout->lines.size(), 3u);
    ExpectLinesWithin(*layout, 80.0f, "cjk");
    EXPECT_EQ(LineText(*layout, layout->lines[0]), "一二三");
    EXPECT_EQ(LineText(*layout, layout->lines[1]), "四。五六");
    for (const auto& line : layout->lines) {
        EXPECT_NE(LineText(*layout, line).rfind("。", 0), 0u);
    }
}

TEST(LayoutTest, LongThaiWordIsCutAtClusterBoundaries) {
    auto p = Params(24.0f, "th");
    p.maxWidth = 70.0f;
    const auto layout = SharedEngine().Layout("สวัสดีครับผมชื่อสมชายที่นี่", p);
    ASSERT_GE(layout->lines.size(), 2u);
    ExpectLinesWithin(*layout, 70.0f, "thai");
    for (const auto& line : layout->lines) {
        uint32_t length = 0;
        const char32_t first = Utf8::DecodeAt(layout->plainText, line.begin, length);
        EXPECT_FALSE(UnicodeInfo::IsMark(first)) << LineText(*layout, line);
    }
    // Thai with spaces breaks at the spaces.
    p.maxWidth = 150.0f;
    const auto spaced = SharedEngine().Layout("สวัสดีครับ ผมชื่อสมชาย", p);
    ASSERT_EQ(spaced->lines.size(), 2u);
    EXPECT_EQ(LineText(*spaced, spaced->lines[1]), "ผมชื่อสมชาย");
}

TEST(LayoutTest, ArabicParagraphWrapsRightToLeftWithinTheWidth) {
    auto p = Params(24.0f, "ar");
    p.maxWidth = 160.0f;
    p.align = HorizontalAlign::Start;
    const auto layout =
        SharedEngine().Layout("احصل على العملات الذهبية كل يوم واربح جوائز كبيرة", p);
    ASSERT_GE(layout->lines.size(), 2u);
    ExpectLinesWithin(*layout, 160.0f, "arabic");
    for (size_t i = 0; i < layout->lines.size(); ++i) {
        const auto& line = layout->lines[i];
        EXPECT_TRUE(line.rightToLeft);
        EXPECT_NEAR(line.x + line.width, 160.0f, 0.01f);  // start is the right edge
        if (i > 0) {
            EXPECT_GT(line.begin, layout->lines[i - 1].begin);
        }
    }
}

TEST(LayoutTest, WordLongerThanTheLineIsCut) {
    auto p = Params(20.0f);
    p.maxWidth = 50.0f;
    const auto layout = SharedEngine().Layout("Supercalifragilistic", p);
    ASSERT_GE(layout->lines.size(), 3u);
    ExpectLinesWithin(*layout, 50.0f, "long word");
    p.maxWidth = 1.0f;  // narrower than any letter: one letter per line, never none
    const auto narrow = SharedEngine().Layout("abc", p);
    EXPECT_EQ(narrow->lines.size(), 3u);
    EXPECT_FALSE(narrow->fits);
}

TEST(LayoutTest, ExplicitNewlinesStartParagraphs) {
    const auto layout = SharedEngine().Layout("one\ntwo\r\nthree\n\nfive", Params(20.0f));
    ASSERT_EQ(layout->lines.size(), 5u);
    EXPECT_EQ(LineText(*layout, layout->lines[0]), "one");
    EXPECT_EQ(LineText(*layout, layout->lines[1]), "two");
    EXPECT_EQ(LineText(*layout, layout->lines[2]), "three");
    EXPECT_EQ(layout->lines[3].glyphCount, 0u);
    EXPECT_GT(layout->lines[3].height, 0.0f);
    EXPECT_EQ(LineText(*layout, layout->lines[4]), "five");
    for (size_t i = 1; i < layout->lines.size(); ++i) {
        EXPECT_NEAR(layout->lines[i].top, layout->lines[i - 1].top + layout->lines[i - 1].height,
                    0.01f);
    }
    for (const auto& g : layout->glyphs)
        EXPECT_NE(g.glyph, 0u);
}

TEST(LayoutTest, LineSpacingScalesTheDistanceBetweenBaselines) {
    auto p = Params(20.0f);
    const auto single = SharedEngine().Layout("a\nb", p);
    p.lineSpacing = 2.0f;
    const auto doubled = SharedEngine().Layout("a\nb", p);
    const float one = single->lines[1].baseline - single->lines[0].baseline;
    const float two = doubled->lines[1].baseline - doubled->lines[0].baseline;
    EXPECT_NEAR(two, 2.0f * one, 0.01f);
    EXPECT_GT(doubled->height, single->height);
}

TEST(LayoutTest, HorizontalAndVerticalAlignmentOffsetLines) {
    const struct {
        HorizontalAlign align;
        VerticalAlign vertical;
        float xFactor;  // share of the free width left of the line
        float yFactor;  // share of the free height above the text
    } cases[] = {
        {HorizontalAlign::Left, VerticalAlign::Top, 0.0f, 0.0f},
        {HorizontalAlign::Center, VerticalAlign::Middle, 0.5f, 0.5f},
        {HorizontalAlign::Right, VerticalAlign::Bottom, 1.0f, 1.0f},
        {HorizontalAlign::Start, VerticalAlign::Top, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        auto p = Params(24.0f);
        p.maxWidth = 300.0f;
        p.boxHeight = 200.0f;
        p.align = c.align;
        p.verticalAlign = c.vertical;
        const auto layout = SharedEngine().Layout("Coins\nwide line", p);
        ASSERT_EQ(layout->lines.size(), 2u);
        for (const auto& line : layout->lines) {
            EXPECT_NEAR(line.x, (300.0f - line.width) * c.xFactor, 0.01f);
            const auto& first = layout->glyphs[line.firstGlyph];
            EXPECT_NEAR(first.x, line.x, 0.5f);  // left side bearing is in the glyph, not the pen
            EXPECT_NEAR(first.y, line.baseline, 0.01f);
        }
        EXPECT_NEAR(layout->lines[0].top, (200.0f - layout->height) * c.yFactor, 0.01f);
        EXPECT_FLOAT_EQ(layout->boxHeight, 200.0f);
    }
}

TEST(LayoutTest, MeasuresTextWithoutABox) {
    const auto layout = SharedEngine().Layout("Hello", Params(32.0f));
    ASSERT_EQ(layout->lines.size(), 1u);
    EXPECT_FLOAT_EQ(layout->width, layout->lines[0].width);
    EXPECT_FLOAT_EQ(layout->boxWidth, layout->width);
    EXPECT_GT(layout->height, 32.0f);
    EXPECT_LT(layout->height, 64.0f);
    float sum = 0;
    for (const auto& g : layout->glyphs)
        sum += g.advance;
    EXPECT_NEAR(sum, layout->width, 0.01f);
    const auto twice = SharedEngine().Layout("Hello", Params(64.0f));
    EXPECT_NEAR(twice->width, 2.0f * layout->width, 0.05f);
}

TEST(LayoutTest, BestFitShrinksUntilTheTextFits) {
    auto p = Params(40.0f);
    p.maxWidth = 200.0f;
    p.boxHeight = 60.0f;
    p.bestFit = true;
    p.minSize = 6.0f;
    const std::string text = "Collect five stars to open the next prize box today";
    const auto fitted = SharedEngine().Layout(text, p);
    EXPECT_TRUE(fitted->fits);
    EXPECT_LT(fitted->fontSize, 40.0f);
    EXPECT_LE(fitted->height, 60.0f);
    ExpectLinesWithin(*fitted, 200.0f, "fit");
    for (const auto& g : fitted->glyphs)
        EXPECT_FLOAT_EQ(g.size, fitted->fontSize);
    // One pixel larger would not fit.
    auto larger = p;
    larger.bestFit = false;
    larger.size = fitted->fontSize + 1.0f;
    EXPECT_FALSE(SharedEngine().Layout(text, larger)->fits);
    // Text that already fits keeps its size.
    EXPECT_FLOAT_EQ(SharedEngine().Layout("Go", p)->fontSize, 40.0f);
    // Text that cannot fit even at the minimum stops there.
    p.minSize = 30.0f;
    const auto floor = SharedEngine().Layout(text, p);
    EXPECT_FLOAT_EQ(floor->fontSize, 30.0f);
    EXPECT_FALSE(floor->fits);
}

TEST(LayoutTest, RichTextColoursAndSizesEachGlyph) {
    auto p = Params(20.0f);
    p.color = {1, 2, 3, 255};
    const auto layout = SharedEngine().Layout(
        "<color=#ff0000>R</color>G<color=#00ff0080>B</color><size=40>S</size>", p);
    ASSERT_EQ(layout->plainText, "RGBS");
    ASSERT_EQ(layout->glyphs.size(), 4u);
    EXPECT_EQ(layout->glyphs[0].color, (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(layout->glyphs[1].color, (Rgba8{1, 2, 3, 255}));
    EXPECT_EQ(layout->glyphs[2].color, (Rgba8{0, 255, 0, 128}));
    EXPECT_FLOAT_EQ(layout->glyphs[2].size, 20.0f);
    EXPECT_FLOAT_EQ(layout->glyphs[3].size, 40.0f);
    EXPECT_GT(layout->glyphs[3].advance, layout->glyphs[1].advance);
    EXPECT_GT(layout->lines[0].ascent, 40.0f);  // the line grows with its largest glyph
}

TEST(LayoutTest, BadTagsShowAsWrittenAndRichTextCanBeOff) {
    for (const char* text : {"<color=#zz>x</color>", "<blink>x", "a<b"}) {
        const auto layout = SharedEngine().Layout(text, Params());
        EXPECT_EQ(layout->plainText, text);
        EXPECT_EQ(layout->glyphs.size(), std::string(text).size()) << text;
        for (const auto& g : layout->glyphs)
            EXPECT_NE(g.glyph, 0u);
    }
    auto p = Params();
    p.richText = false;
    EXPECT_EQ(SharedEngine().Layout("<b>x</b>", p)->plainText, "<b>x</b>");
}

TEST(LayoutTest, InvalidUtf8ShowsReplacementMarks) {
    const auto layout = SharedEngine().Layout(
        "A\xFF\xFE"
        "B\xE2\x82",
        Params());
    EXPECT_EQ(layout->plainText,
              "A\xEF\xBF\xBD\xEF\xBF\xBD"
              "B\xEF\xBF\xBD");
    ASSERT_EQ(layout->glyphs.size(), 5u);
    const uint32_t replacement = layout->glyphs[1].glyph;
    EXPECT_NE(replacement, 0u);
    EXPECT_EQ(layout->glyphs[2].glyph, replacement);
    EXPECT_EQ(layout->glyphs[4].glyph, replacement);
    EXPECT_EQ(FamilyOf(SharedEngine(), layout->glyphs[1]), "Noto Sans");
}

TEST(LayoutTest, ArbitraryBytesNeverBreakLayoutOrDrawing) {
    TextEngine engine;
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 40);
    const std::string pieces[] = {
        "<color=#ff0000>", "</color>", "<b>",    "</i>",       "\n",     " ",
        "\u0E35",          "\u0301",   "\u200D", "\U0001F4A3", "\u0644", "漢"};
    for (int i = 0; i < 200; ++i) {
        std::string text;
        const int n = length(random);
        for (int k = 0; k < n; ++k) {
            const int b = byte(random);
            if (b < 40) {
                text += pieces[b % std::size(pieces)];
            } else {
                text.push_back(static_cast<char>(b));
            }
        }
        auto p = Params(16.0f);
        p.maxWidth = static_cast<float>(i % 3) * 40.0f;
        const auto layout = engine.Layout(text, p);
        EXPECT_EQ(Utf8::Sanitize(layout->plainText), layout->plainText);
        for (const auto& g : layout->glyphs) {
            EXPECT_LE(g.cluster, layout->plainText.size());
        }
        if (i % 20 == 0) {
            EXPECT_FALSE(engine.RasterizeToImage(*layout).Empty());
        }
    }
}

}  // namespace
}  // namespace engine::text
