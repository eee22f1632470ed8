#include <map>
#include <random>

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "engine/ui/text/LineBreaker.h"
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

// Wrapped paragraphs in the scripts the game is translated into: each line
// stays within the width, starts where the line breaker allows (unless a word
// is wider than the line and had to be cut), never starts with a mark or a
// character that must not start a line, and is shaped as that line alone
// would be, so joining scripts keep their forms across a break.
TEST(LayoutTest, WrappedLinesBreakWhereTheirLanguageAllowsAndKeepTheirShaping) {
    const struct {
        const char* language;
        std::string text;
        float width;
        bool cutsWords;         // some word is wider than the line
        std::string firstLine;  // empty: not checked
    } cases[] = {
        {"th", "แตะถาดเพื่อปล่อยเหรียญ", 110.0f, false, "แตะถาดเพื่อ"},
        {"th", "ดันเหรียญให้ตกขอบเพื่อรับรางวัล", 90.0f, false, ""},
        {"th", "สวัสดีครับผมชื่อสมชายที่นี่", 40.0f, true, ""},
        {"ja", "トレイをタップしてコインを落とそう。端から押し出せば獲得！", 150.0f, false, ""},
        {"zh-Hans", "点击托盘投下金币。把它们推下边缘就能赢！", 110.0f, false, "点击托盘投"},
        {"ar", "المس الصينية لإسقاط العملات. ادفعها فوق الحافة لتربح!", 150.0f, false, ""},
        {"ar", "العملات الذهبية", 30.0f, true, ""},
        {"hi", "सिक्के गिराने के लिए ट्रे पर टैप करें। उन्हें किनारे से धकेलें", 150.0f, false, ""},
        {"fr", "Touchez le plateau : gagnez 50 % de pièces en plus !", 120.0f, false, ""},
        {"en", "https://example.com/rewards/daily/free-coins-and-cash", 100.0f, true, ""},
    };
    const std::string mustNotStart[] = {"。", "！", "、", "っ", "ょ", "%", "!", ":"};
    for (const auto& c : cases) {
        const std::string what = std::string(c.language) + ": " + c.text;
        auto p = Params(20.0f, c.language);
        p.maxWidth = c.width;
        const auto layout = SharedEngine().Layout(c.text, p);
        ASSERT_GE(layout->lines.size(), 2u) << what;
        ExpectLinesWithin(*layout, c.width, what);
        if (!c.firstLine.empty()) {
            EXPECT_EQ(LineText(*layout, layout->lines[0]), c.firstLine) << what;
        }
        const auto cps = Utf8::Decode(layout->plainText);
        const auto breaks = LineBreaker::Opportunities(cps, c.language);
        std::string joined;
        for (size_t i = 0; i < layout->lines.size(); ++i) {
            const auto& line = layout->lines[i];
            const std::string body = LineText(*layout, line);
            joined += layout->plainText.substr(i == 0 ? 0 : layout->lines[i - 1].end,
                                               line.end - (i == 0 ? 0 : layout->lines[i - 1].end));
            uint32_t length = 0;
            const char32_t first = Utf8::DecodeAt(layout->plainText, line.begin, length);
            EXPECT_FALSE(UnicodeInfo::IsMark(first)) << what << " line " << i;
            for (const auto& bad : mustNotStart) {
                EXPECT_NE(body.rfind(bad, 0), 0u) << what << " line " << i << ": " << body;
            }
            if (i > 0 && !c.cutsWords) {
                size_t cp = 0;
                while (cps[cp].byte < line.begin) {
                    ++cp;
                }
                EXPECT_TRUE(breaks[cp]) << what << " line " << i << ": " << body;
            }
            auto alone = Params(20.0f, c.language);
            const auto single = SharedEngine().Layout(body, alone);
            ASSERT_EQ(single->lines.size(), 1u) << what;
            ASSERT_EQ(single->glyphs.size(), line.glyphCount) << what << " line " << i;
            for (uint32_t g = 0; g < line.glyphCount; ++g) {
                EXPECT_EQ(single->glyphs[g].glyph, layout->glyphs[line.firstGlyph + g].glyph)
                    << what << " line " << i << " glyph " << g;
            }
        }
        EXPECT_EQ(joined, c.text) << what;
    }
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

// Arabic falls back from Noto Sans to Noto Sans Arabic, whose declared line
// box is 2.1 em: its lines are as tall as their ink needs, not that box, and
// every line of a paragraph is equally tall.
TEST(LayoutTest, FallbackArabicLinesAreAsTallAsTheirInkAndEvenlySpaced) {
    const float size = 24.0f;
    const auto latin = SharedEngine().Layout("Hxg", Params(size));
    ASSERT_EQ(latin->lines.size(), 1u);
    const float latinHeight = latin->lines[0].ascent + latin->lines[0].descent;
    auto p = Params(size, "ar");
    p.maxWidth = 160.0f;
    const auto layout = SharedEngine().Layout(
        "\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064E\u0647\u0650 "
        "\u0627\u062D\u0635\u0644 \u0639\u0644\u0649 \u0627\u0644\u0639\u0645\u0644\u0627\u062A "
        "\u0627\u0644\u0630\u0647\u0628\u064A\u0629 \u0643\u0644 \u064A\u0648\u0645",
        p);
    ASSERT_GE(layout->lines.size(), 2u);
    ASSERT_NE(FamilyOf(SharedEngine(), layout->glyphs.front()), "Noto Sans");
    const TextLine& first = layout->lines.front();
    for (const TextLine& line : layout->lines) {
        EXPECT_GE(line.ascent + line.descent, latinHeight - 0.01f);
        EXPECT_LT(line.ascent + line.descent, 1.8f * size);
        EXPECT_FLOAT_EQ(line.ascent, first.ascent);
        EXPECT_FLOAT_EQ(line.height, first.height);
    }
    EXPECT_LT(layout->height, 1.8f * size * static_cast<float>(layout->lines.size()));
}

// Brackets in Arabic text take their mirrored glyphs: the "(" that opens a
// right-to-left text is drawn at its right edge as ")" is in Latin text.
TEST(LayoutTest, BracketsInArabicAreMirrored) {
    const auto latin = SharedEngine().Layout("()", Params(24.0f));
    ASSERT_EQ(latin->glyphs.size(), 2u);
    const uint32_t open = latin->glyphs[0].glyph;
    const uint32_t close = latin->glyphs[1].glyph;
    ASSERT_NE(open, close);
    const std::string text = "(\u0627\u0644\u062A\u0630\u0627\u0643\u0631: 2)";
    for (const auto direction : {TextDirection::Auto, TextDirection::RightToLeft}) {
        auto p = Params(24.0f, "ar");
        p.direction = direction;
        const auto layout = SharedEngine().Layout(text, p);
        ASSERT_TRUE(layout->rightToLeft);
        const LaidOutGlyph* first = nullptr;
        const LaidOutGlyph* last = nullptr;
        for (const auto& g : layout->glyphs) {
            if (g.cluster == 0)
                first = &g;
            if (g.cluster == text.size() - 1)
                last = &g;
        }
        ASSERT_TRUE(first && last);
        EXPECT_EQ(first->glyph, close);
        EXPECT_EQ(last->glyph, open);
        EXPECT_GT(first->x, last->x);  // the opening bracket is on the right
    }
}

// An Arabic line with a number and a Latin word inside: the Arabic words run
// right to left, the number and the Latin word left to right in their places.
TEST(LayoutTest, NumbersAndLatinInsideAnArabicLineKeepTheirOrder) {
    const std::string words[] = {"اربح", "250", "XP", "الآن"};
    const std::string text = words[0] + " " + words[1] + " " + words[2] + " " + words[3];
    for (const auto direction : {TextDirection::Auto, TextDirection::RightToLeft}) {
        auto p = Params(24.0f, "ar");
        p.direction = direction;
        const auto layout = SharedEngine().Layout(text, p);
        ASSERT_EQ(layout->lines.size(), 1u);
        EXPECT_TRUE(layout->rightToLeft);
        // Left edge of each word, and the x of each of its glyphs by byte.
        std::map<uint32_t, float> xAt;
        for (const auto& g : layout->glyphs) {
            if (!xAt.count(g.cluster) || g.x < xAt[g.cluster]) {
                xAt[g.cluster] = g.x;
            }
        }
        const auto left = [&](size_t word) {
            const uint32_t begin = static_cast<uint32_t>(text.find(words[word]));
            float x = 1e9f;
            for (const auto& [cluster, gx] : xAt) {
                if (cluster >= begin && cluster < begin + words[word].size()) {
                    x = std::min(x, gx);
                }
            }
            return x;
        };
        EXPECT_GT(left(0), left(1));  // the first word is rightmost
        EXPECT_GT(left(1), left(2));  // "250 XP" reads on, to the left
        EXPECT_GT(left(2), left(3));  // the last word is leftmost
        const uint32_t number = static_cast<uint32_t>(text.find("250"));
        EXPECT_LT(xAt[number], xAt[number + 1]);
        EXPECT_LT(xAt[number + 1], xAt[number + 2]);
        const uint32_t latin = static_cast<uint32_t>(text.find("XP"));
        EXPECT_LT(xAt[latin], xAt[latin + 1]);
    }
    // A line that starts with Latin reads left to right unless told otherwise.
    auto p = Params(24.0f, "ar");
    EXPECT_FALSE(SharedEngine().Layout("XP " + words[0], p)->rightToLeft);
    p.direction = TextDirection::RightToLeft;
    EXPECT_TRUE(SharedEngine().Layout("XP " + words[0], p)->rightToLeft);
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

// The order best fit follows: wrap at break opportunities at the largest
// size that fits, shrink rather than cut a word, cut words only at the
// readable minimum, and never wrap a text that is not to wrap.
TEST(LayoutTest, BestFitWrapsAtBreaksThenShrinksAndCutsWordsOnlyAtTheMinimum) {
    const struct {
        const char* what;
        std::string text;
        float width, height, minSize;
        bool wrap;
        bool atNominal;  // keeps the asked size of 40
        bool atMinimum;
        size_t lines;
        bool cut, fits;
    } cases[] = {
        // A paragraph in a tall box wraps at its spaces, full size.
        {"paragraph", "Push the coins over the edge to win", 300.f, 200.f, 20.f, true, true, false,
         3, false, true},
        // A long word in a narrow, tall box shrinks whole rather than being cut.
        {"compound", "Tagesbelohnung", 200.f, 200.f, 10.f, true, false, false, 1, false, true},
        // It is cut only when even the minimum is too wide for it.
        {"compound at minimum", "Tagesbelohnung", 120.f, 200.f, 30.f, true, false, true, 2, true,
         true},
        // A text that is not to wrap keeps its lines and shrinks on them.
        {"no wrap", "Push the coins over the edge", 300.f, 200.f, 10.f, false, false, false, 1,
         false, true},
        {"no wrap at minimum", "Push the coins over the edge", 300.f, 200.f, 30.f, false, false,
         true, 1, false, false},
    };
    for (const auto& c : cases) {
        auto p = Params(40.0f, "de");
        p.maxWidth = c.width;
        p.boxHeight = c.height;
        p.bestFit = true;
        p.minSize = c.minSize;
        p.wrap = c.wrap;
        const auto layout = SharedEngine().Layout(c.text, p);
        EXPECT_EQ(layout->fontSize == 40.0f, c.atNominal) << c.what << " at " << layout->fontSize;
        EXPECT_EQ(layout->fontSize == c.minSize, c.atMinimum)
            << c.what << " at " << layout->fontSize;
        EXPECT_GE(layout->fontSize, c.minSize) << c.what;
        EXPECT_EQ(layout->lines.size(), c.lines) << c.what;
        EXPECT_EQ(layout->wordsCut, c.cut) << c.what;
        EXPECT_EQ(layout->fits, c.fits) << c.what;
        if (c.fits) {
            ExpectLinesWithin(*layout, c.width, c.what);
        }
    }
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
